/*
 * Builds the resource bundle and the launched application that the core tests run on.
 * FixtureBundle writes a small Exercise.sql and makes its folder the main bundle path; LaunchedApp
 * then creates a delegate and an application and launches at once. A test that needs the fixture's
 * resources must therefore create the bundle before the app.
 */
#include "CoreFixture.h"

#include "TestSupport.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/ViewController.h"

#include <QDir>

namespace testsupport {

// The rows include NULL texts on purpose-built spots, Plank's detail and Squat's description, so
// reading them can be tested.
FixtureBundle::FixtureBundle() : m_path(homePath() + "/bundle") {
    QDir().mkpath(m_path);
    execSql(
        databasePath(),
        {"CREATE TABLE exercise (exercise_id INTEGER PRIMARY KEY, name TEXT, description TEXT, picture1 "
         "TEXT, "
         "picture2 TEXT, unit TEXT, detail TEXT, Calories REAL)",
         "INSERT INTO exercise VALUES (0, 'Plank', 'Hold.', 'plank_1.png', 'plank_2.png', 'sec', NULL, 0.3)",
         "INSERT INTO exercise VALUES (4, 'Push-up', 'Press.', 'pushup_1.png', 'pushup_2.png', 'reps', '', "
         "0.5)",
         "INSERT INTO exercise VALUES (7, 'Squat', NULL, 'squat_1.png', 'squat_2.png', 'reps', '', 1.25)",
         "CREATE TABLE session (session_id INTEGER, e1 INTEGER, e2 INTEGER, e3 INTEGER, e4 INTEGER, e5 "
         "INTEGER, e6 INTEGER, popup INTEGER)",
         "INSERT INTO session VALUES (1, 4, 7, 0, 4, 7, 0, 0)",
         "INSERT INTO session VALUES (2, 7, 4, 0, 7, 4, 0, 3)",
         "CREATE TABLE sessionf (session_id INTEGER, e1 INTEGER, e2 INTEGER, e3 INTEGER, e4 INTEGER, e5 "
         "INTEGER, e6 INTEGER, popup INTEGER)",
         "INSERT INTO sessionf VALUES (1, 0, 4, 7, 0, 4, 7, 0)",
         "INSERT INTO sessionf VALUES (2, 0, 7, 4, 0, 7, 4, 0)",
         "CREATE TABLE List (id INTEGER, Icon TEXT)"});
    platform::Bundle::setMainPath(m_path);
}

// Empties the main path and does not restore an earlier one, so two bundles should not overlap in
// lifetime.
FixtureBundle::~FixtureBundle() {
    platform::Bundle::setMainPath({});
}

QString FixtureBundle::databasePath() const {
    return m_path + "/Exercise.sql";
}

// The delegate is declared first and so exists when the application receives it. The factory
// supplies a plain view controller as the home screen.
LaunchedApp::LaunchedApp()
    : m_delegate(std::make_shared<ExercisesAppDelegate>(
          [] { return std::make_shared<platform::ViewController>(); })),
      m_application(std::make_unique<platform::Application>(m_delegate)) {
    m_application->launch();
}

// The application goes first, while this object still holds the delegate.
LaunchedApp::~LaunchedApp() {
    m_application.reset();
    m_delegate.reset();
}

} // namespace testsupport
