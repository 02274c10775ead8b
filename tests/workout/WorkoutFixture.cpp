#include "WorkoutFixture.h"

#include "TestSupport.h"
#include "WorkoutInterfaces.h"

#include "WorkoutState.h"

#include "Window.h"

namespace testsupport {

void WorkoutTest::SetUp() {
    g_iStartSession = 0;
    g_iExerciseIndex = 0;
    g_iGender = 0;
    g_iCurrentExerciseId = 0;
    g_strNextExerciseName.clear();
    g_bSessionFinished = false;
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
