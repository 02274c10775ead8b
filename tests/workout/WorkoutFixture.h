#pragma once

#include "core/ExercisesAppDelegate.h"

#include "platform/Application.h"
#include "platform/NavigationController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testsupport {

// The trainer launched and active, as a user finds it after starting it.
class WorkoutTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ExercisesAppDelegate& delegate() { return *m_delegate; }
    platform::NavigationController& navigation() { return *m_delegate->navigationController; }
    platform::ViewController* top() { return navigation().topViewController(); }
    template <typename T> T* topAs() { return dynamic_cast<T*>(top()); }
    // The window, for finding what is visible.
    QWidget* window();

private:
    std::shared_ptr<ExercisesAppDelegate> m_delegate;
    std::unique_ptr<platform::Application> m_application;
};

// The six exercise ids of a session (1-based) of the shipped male plan.
std::vector<int> shippedMalePlan(int sessionNumber);

} // namespace testsupport
