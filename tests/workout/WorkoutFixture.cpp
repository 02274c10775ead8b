#include "WorkoutFixture.h"

#include "TestSupport.h"
#include "WorkoutInterfaces.h"

#include "WorkoutState.h"

#include "Window.h"

namespace testsupport {

void WorkoutTest::SetUp() {
    resetWorkoutState();
    m_delegate = workout::makeApplicationDelegate();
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

} // namespace testsupport
