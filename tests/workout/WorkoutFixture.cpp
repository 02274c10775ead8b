#include "WorkoutFixture.h"

#include "TestSupport.h"
#include "app/AppAssembly.h"

#include "core/Database.h"
#include "core/WorkoutState.h"

#include "platform/Bundle.h"
#include "platform/Window.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

void WorkoutTest::SetUp() {
    launch();
}

void WorkoutTest::launch() {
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

ChangedBundle::ChangedBundle(const std::function<void(const QString&)>& change)
    : m_path(homePath() + "/changed-bundle") {
    const QString shipped = platform::Bundle::main().bundlePath();
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = m_path + "/" + QDir(shipped).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        if (QFileInfo(file).fileName() == "Exercise.sql") {
            QFile::copy(file, target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            QFile::link(file, target);
        }
    }
    change(databasePath());
    platform::Bundle::setMainPath(m_path);
}

ChangedBundle::~ChangedBundle() {
    platform::Bundle::setMainPath({});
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
