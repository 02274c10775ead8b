#pragma once

#include "core/ExercisesAppDelegate.h"

#include "platform/Application.h"
#include "platform/NavigationController.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

// The trainer launched and active, as a user finds it after starting it.
class WorkoutTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // What SetUp does: the launch, the activation and the first second.
    void launch();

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
