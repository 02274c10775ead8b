/*
 * Launches the trainer against different stored settings and user database files, then checks what
 * the launch leaves on disk, in the defaults and in the delegate. A test prepares its files and
 * defaults first, because constructing LaunchedApp already performs the launch, and then looks at
 * the result through UserDefaults, the log and direct SQLite reads. The tests work on process-wide
 * state: the standard defaults, the log and g_iStartSession. Where several launches follow each
 * other, the earlier app is confined to a scope or a loop turn, so it is gone before the next one
 * starts.
 */
#include "CoreFixture.h"
#include "Fakes.h"
#include "TestSupport.h"

#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

using testsupport::LaunchedApp;
using testsupport::userDatabase;

namespace {

QStringList achievementColumns(const QString& path) {
    QStringList columns;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(Achievement)", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // table_info yields one row per column, with the name at position 1; position 0 holds
            // the column's number.
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return columns;
}

} // namespace

TEST(AppDelegate, FirstLaunchCreatesDatabaseAndWritesFirstRunWeight) {
    // The counter is compared by difference, so writes made before this launch do not matter.
    const int writesBefore = platform::UserDefaults::standard().writeCount();
    LaunchedApp app;
    // The three first-run settings and the launch count in one write, so one disk sync.
    EXPECT_EQ(platform::UserDefaults::standard().writeCount(), writesBefore + 1);
    auto& d = app.delegate();
    EXPECT_EQ(d.userDataDBPath, userDatabase());
    EXPECT_EQ(d.databasePath, platform::Bundle::main().pathForResource("Exercise.sql"));
    EXPECT_FALSE(d.databasePath.isEmpty());
    EXPECT_EQ(achievementColumns(userDatabase()), QStringList({"AchievementId", "ExerciseId", "ExerciseDate",
                                                               "ExerciseTime", "Achieved", "CalorieBurnt"}));
    // This log line belongs to the upgrade of an older table, so a count of 0 shows that
    // CalorieBurnt came with the newly created table.
    EXPECT_EQ(testsupport::logCount("Adding CalorieBurnt to Database"), 0);
    EXPECT_EQ(Utility::getFromDefault("YOUR_BODY_WEIGHT"), "150.0");
    EXPECT_EQ(Utility::getFromDefault("YOUR_WEIGHT_UNIT"), "1");
    EXPECT_EQ(Utility::getFromDefault("INITIAL_WEIGHT_VALUES_SET"), "YES");
    EXPECT_EQ(g_iStartSession, 0);
    EXPECT_TRUE(d.m_arrSessionResult.empty());
    EXPECT_TRUE(app.application().isIdleTimerDisabled());
    EXPECT_TRUE(d.navigationController->isNavigationBarHidden());
    EXPECT_EQ(d.window->rootViewController(),
              static_cast<platform::ViewController*>(d.navigationController.get()));
    EXPECT_TRUE(d.window->isVisible());
}

// The flag decides, not the presence of a weight: 72.5 with unit 0 survives under YES, while NO
// brings back 150.0 and unit 1. In both cases the flag reads YES afterwards.
TEST(AppDelegate, LaterLaunchKeepsChangedWeightUnlessTheFlagIsNotYes) {
    struct Case {
        const char* flag;
        const char* weightAfter;
        const char* unitAfter;
    } cases[] = {{"YES", "72.5", "0"}, {"NO", "150.0", "1"}};
    for (const auto& c : cases) {
        auto& defaults = platform::UserDefaults::standard();
        // These must be stored before LaunchedApp is built. In the second turn they also replace
        // what the first launch left behind.
        defaults.setString("YOUR_BODY_WEIGHT", "72.5");
        defaults.setString("YOUR_WEIGHT_UNIT", "0");
        defaults.setString("INITIAL_WEIGHT_VALUES_SET", c.flag);
        LaunchedApp app;
        EXPECT_EQ(Utility::getFromDefault("YOUR_BODY_WEIGHT"), c.weightAfter) << c.flag;
        EXPECT_EQ(Utility::getFromDefault("YOUR_WEIGHT_UNIT"), c.unitAfter) << c.flag;
        EXPECT_EQ(Utility::getFromDefault("INITIAL_WEIGHT_VALUES_SET"), "YES");
    }
}

// Starts from a table with five columns and one row, then launches twice. The first launch has to
// add the sixth column in place, and the second has to notice that it is already there.
TEST(AppDelegate, OldDatabaseGainsCalorieColumnOnceAndKeepsItsRows) {
    const QString path = userDatabase();
    // SQLite creates a missing file but not a missing folder, and no launch has made the folder
    // yet.
    QDir().mkpath(QFileInfo(path).path());
    testsupport::execSql(path,
                         {"CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, ExerciseId INTEGER, "
                          "ExerciseDate TEXT, ExerciseTime TEXT, Achieved INTEGER)",
                          "INSERT INTO Achievement VALUES (NULL, 4, '2024-03-05', '19:05', 12)"});
    { LaunchedApp first; }
    { LaunchedApp second; }
    // One line after two launches: a second attempt to add the column would have raised the count
    // to 2.
    EXPECT_EQ(testsupport::logCount("Adding CalorieBurnt to Database"), 1);
    EXPECT_TRUE(achievementColumns(path).contains("CalorieBurnt"));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* stmt = nullptr;
    // The null test is done in SQL because sqlite3_column_int turns NULL into 0, which would look
    // the same as a stored 0.
    sqlite3_prepare_v2(db, "SELECT Achieved, CalorieBurnt IS NULL FROM Achievement", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 12);
    EXPECT_EQ(sqlite3_column_int(stmt, 1), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The first launch creates the file and the insert gives it a row, so the second launch starts
// after a used database has vanished, not on a fresh home.
TEST(AppDelegate, DeletedDatabaseIsCreatedAgainEmpty) {
    { LaunchedApp first; }
    // The insert names no columns, so it needs exactly six of them in the table and relies on the
    // first launch having created it.
    testsupport::execSql(userDatabase(),
                         {"INSERT INTO Achievement VALUES (NULL, 4, '2024-03-05', '19:05', 12, 1.0)"});
    ASSERT_TRUE(QFile::remove(userDatabase()));
    LaunchedApp second;
    EXPECT_TRUE(QFileInfo::exists(userDatabase()));
    EXPECT_EQ(achievementColumns(userDatabase()).size(), 6);
}

TEST(AppDelegate, DatabaseThatCannotBeCreatedIsNoFailure) {
    // A file where the folder should be: nothing can be created, yet the launch goes on.
    QFile blocker(testsupport::dataHome() + "/org.workouttrainer.WorkoutTrainer");
    // Opening for writing creates the empty file, and its name then blocks a folder of the same
    // name.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LaunchedApp app;
    EXPECT_FALSE(QFileInfo::exists(userDatabase()));
    // With no history to read the target falls back to 10, and the first-run settings are still
    // written because they do not depend on the database.
    EXPECT_EQ(app.delegate().getExerciseTarget(4), 10);
    EXPECT_EQ(Utility::getFromDefault("INITIAL_WEIGHT_VALUES_SET"), "YES");
}

// Covers both directions: the launch reads StartSession into the global, with 0 for a missing or
// non-numeric value, and both entering the background and terminating write the global back.
TEST(AppDelegate, StartSessionIsRestoredAndSavedWhenLeavingTheForeground) {
    struct Case {
        QVariant stored;
        int restored;
    } cases[] = {{QVariant(), 0}, {QVariant::fromValue<qlonglong>(2), 2}, {QVariant("abc"), 0}};
    for (const auto& c : cases) {
        if (c.stored.isValid()) {
            platform::UserDefaults::standard().setObject("StartSession", c.stored);
        } else {
            // Removing the key makes the case independent of a value saved earlier under the same
            // name.
            platform::UserDefaults::standard().removeObject("StartSession");
        }
        LaunchedApp app;
        EXPECT_EQ(g_iStartSession, c.restored);
    }

    LaunchedApp app;
    app.application().becomeActive();
    g_iStartSession = 2;
    app.application().enterBackground();
    // Compared as a whole number object here, while the check after terminate reads the same key
    // as text.
    EXPECT_EQ(platform::UserDefaults::standard().object("StartSession"), QVariant::fromValue<qlonglong>(2));
    g_iStartSession = 5;
    app.application().terminate();
    EXPECT_EQ(Utility::getFromDefault("StartSession"), "5");
    // The global outlives the app, so it is put back to 0 for the tests that follow in this
    // process.
    g_iStartSession = 0;
}

TEST(AppDelegate, BecomingActiveWritesItsLogLine) {
    LaunchedApp app;
    app.application().becomeActive();
    EXPECT_EQ(testsupport::logCount("applicationDidBecomeActive"), 1);
}

// The timer fires every 5 seconds and each firing sets the flag to false and then to true. 4.9 s
// gives no call, 5.0 s gives the first pair, and 600 s more give 120 further firings, so 121 pairs
// or 242 calls in all. The flag must end as true, or the screen could dim.
TEST(AppDelegate, ScreenDimTimerTogglesTheIdleFlagEveryFiveSeconds) {
    LaunchedApp app;
    auto& fake = testsupport::screenSaver();
    // Drops calls recorded up to this point, so the counts below cover the timer alone.
    fake.calls.clear();
    testsupport::advance(4.9);
    EXPECT_TRUE(fake.calls.empty());
    testsupport::advance(0.1);
    EXPECT_EQ(fake.calls, (std::vector<bool>{false, true}));
    testsupport::advance(600);
    EXPECT_EQ(fake.calls.size(), 2u * 121u);
    EXPECT_TRUE(app.application().isIdleTimerDisabled());
}

TEST(AppDelegate, DamagedUserDatabaseIsKeptAsideUntouchedAndANewOneGivesDefaults) {
    const QString path = userDatabase();
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray garbage("this is not a database, but it may be the user's only copy\n");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    LaunchedApp app;
    EXPECT_EQ(app.delegate().getExerciseTarget(1), 10);
    EXPECT_EQ(testsupport::logCount("Adding CalorieBurnt to Database"), 0);
    // The part of the name after the dash is not fixed, so the copy is found by pattern.
    const QStringList aside = QDir(QFileInfo(path).path()).entryList({"UserData.sql.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile file(QFileInfo(path).path() + "/" + aside[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

namespace {

// Gives -1 when the rows cannot be counted, for instance without the table, which keeps that apart
// from 0 for an empty table.
int achievementRows(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Achievement", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        rows = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Returns bare file names, so a caller has to put the folder in front before opening one.
QStringList damagedCopies() {
    return QDir(QFileInfo(userDatabase()).path()).entryList({"UserData.sql.damaged-*"}, QDir::Files);
}

} // namespace

// What a kill during the first launch, or an outside hand, can leave where the user database belongs.
TEST(AppDelegate, UserDatabaseThatIsEmptyDamagedOrTablelessIsRepaired) {
    // The content is written first and the statements then run on that file, which works because
    // SQLite takes a zero-length file as a new database. The third content needs its explicit
    // length of 16 to keep the closing zero byte; with 40 more bytes it is 56 long, short of
    // SQLite's 100-byte header. Only unreadable content is expected to be moved aside, while an
    // empty or tableless file is completed in place.
    struct Case {
        const char* name;
        QByteArray content;
        QStringList sql;
        bool movedAside;
        int rowsKept;
    } cases[] = {
        {"empty file", QByteArray(), {}, false, 0},
        {"garbage", QByteArray("this is not a database, only some text\n").repeated(200), {}, true, 0},
        {"half a header", QByteArray("SQLite format 3\0", 16) + QByteArray(40, '\x7f'), {}, true, 0},
        {"no Achievement table",
         QByteArray(),
         {"CREATE TABLE Other (a INTEGER)", "INSERT INTO Other VALUES (1)"},
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = userDatabase();
        // Clears the previous turn's database and moved copies, otherwise the count of damaged
        // copies would add up across the cases.
        QDir(QFileInfo(path).path()).removeRecursively();
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        if (!c.sql.isEmpty()) {
            testsupport::execSql(path, c.sql);
        }
        // The log is emptied just before the launch because exactly one "User database" line is
        // expected per case.
        testsupport::clearLog();

        LaunchedApp app;
        EXPECT_EQ(achievementColumns(path).size(), 6);
        EXPECT_EQ(achievementRows(path), c.rowsKept);
        EXPECT_EQ(damagedCopies().size(), c.movedAside ? 1 : 0);
        if (c.movedAside) {
            // The damaged file is kept beside the new one, byte for byte.
            QFile aside(QFileInfo(path).path() + "/" + damagedCopies().value(0));
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), c.content);
        }
        EXPECT_EQ(testsupport::logLines().filter("User database").size(), 1)
            << testsupport::logLines().join("|").toStdString();
        // And the next save lands.
        testsupport::execSql(path,
                             {"INSERT INTO Achievement VALUES (NULL, 4, '2024-03-05', '19:05', 12, 1.0)"});
        // The row just inserted is the sole result for exercise 4, so its 12 is also the average.
        EXPECT_EQ(app.delegate().getExerciseTarget(4), 12);
    }
}
