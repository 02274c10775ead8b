#pragma once

#include "core/ExercisesAppDelegate.h"

#include "platform/foundation/Application.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ExerciseViewController;

namespace testsupport {

// One launch of the trainer, as one process would make it: launched and active while it lives, ended
// when it goes.
class LaunchedTrainer {
public:
    LaunchedTrainer();
    ~LaunchedTrainer();
    ExercisesAppDelegate& delegate() { return *m_delegate; }

private:
    std::shared_ptr<ExercisesAppDelegate> m_delegate;
    std::unique_ptr<platform::Application> m_application;
};

// The trainer launched and active, as a user finds it after starting it.
class WorkoutTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // What SetUp does: the launch, the activation and the first second.
    void launch();

    ExercisesAppDelegate& delegate() { return m_launch->delegate(); }
    platform::NavigationController& navigation() { return *delegate().navigationController; }
    platform::ViewController* top() { return navigation().topViewController(); }
    template <typename T> T* topAs() { return dynamic_cast<T*>(top()); }
    // The window, for finding what is visible.
    QWidget* window();
    // START on the home screen, with the gender known, through the start preview to the exercise screen,
    // its hint answered; nullptr (and a failed test) when a step does not come.
    ExerciseViewController* startWorkoutFromHome();

private:
    std::unique_ptr<LaunchedTrainer> m_launch;
};

// A copy of the shipped bundle in the test's home whose Exercise.sql `change` may rewrite, damage or
// remove (it gets the file's path); every other resource is linked, file by file, since the bundle does
// not follow linked folders. The main bundle while it lives.
class ChangedBundle {
public:
    explicit ChangedBundle(const std::function<void(const QString& exerciseDatabase)>& change);
    ~ChangedBundle();
    ChangedBundle(const ChangedBundle&) = delete;
    ChangedBundle& operator=(const ChangedBundle&) = delete;

    QString databasePath() const { return m_path + "/Exercise.sql"; }

private:
    QString m_path;
};

// The six exercise ids of a session (1-based) of the shipped male plan.
std::vector<int> shippedMalePlan(int sessionNumber);

} // namespace testsupport
