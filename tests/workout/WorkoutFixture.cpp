#include "WorkoutFixture.h"

#include "TestSupport.h"
#include "app/AppAssembly.h"

#include "core/Database.h"
#include "core/WorkoutState.h"

#include "platform/Bundle.h"
#include "platform/Window.h"

namespace testsupport {

void WorkoutTest::SetUp() {
    resetWorkoutState();
    m_delegate = app::makeApplicationDelegate();
    m_application = std::make_unique<platform::Application>(m_delegate);
    m_application->launch();
    m_application->becomeActive();
    advance(1);
}

void WorkoutTest::TearDown() {
    m_application.reset();
    m_delegate.reset();
    clock().runPending();
}

QWidget* WorkoutTest::window() {
    return m_delegate->window.get();
}

std::vector<int> shippedMalePlan(int sessionNumber) {
    std::vector<int> ids;
    db::Connection connection(platform::Bundle::main().pathForResource("Exercise.sql"),
                              db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare("select * from session where session_id=?");
    statement.bindInt(1, sessionNumber);
    if (statement.step()) {
        for (int column = 1; column <= 6; ++column) {
            ids.push_back(statement.columnInt(column));
        }
    }
    return ids;
}

} // namespace testsupport
