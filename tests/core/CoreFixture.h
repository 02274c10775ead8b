#pragma once

#include "core/ExercisesAppDelegate.h"

#include "platform/foundation/Application.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// A tiny resource bundle in the test's home with an Exercise.sql of three exercises and two sessions
// per plan; the main bundle points at it while the fixture lives.
class FixtureBundle {
public:
    FixtureBundle();
    ~FixtureBundle();
    QString path() const { return m_path; }
    QString databasePath() const;

private:
    QString m_path;
};

// A launched trainer application whose home screen is a plain screen.
class LaunchedApp {
public:
    LaunchedApp();
    ~LaunchedApp();
    ExercisesAppDelegate& delegate() { return *m_delegate; }
    platform::Application& application() { return *m_application; }

private:
    std::shared_ptr<ExercisesAppDelegate> m_delegate;
    std::unique_ptr<platform::Application> m_application;
};

} // namespace testsupport
