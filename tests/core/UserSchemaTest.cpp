/*
 * Checks that user databases of older forms are brought to the current schema with their results
 * unchanged, and that a missing or damaged script is logged without costing a row. Helpers write
 * old files with plain SQL and read schema, version and rows back over connections of their own.
 * An upgrade is either one step run by hand or a whole launch that waits for the index builder.
 * Most tests remember the rows, upgrade, and compare. The script folder is a setting shared by the
 * process, so it has to be reset after use.
 */
#include "CoreFixture.h"
#include "TestSupport.h"

#include "core/AchievementIndex.h"
#include "core/AchievementTotal.h"
#include "core/Database.h"
#include "core/UserSchema.h"

#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using testsupport::execSql;
using testsupport::userDatabase;

namespace {

// What the file is made of: every table, index and trigger with the table it belongs to.
QStringList schemaOf(const QString& path) {
    db::Connection connection(path);
    // SQLite's internal entries are left out. Sorting by type and then name puts indexes before
    // tables before triggers, so whole lists can be compared with the constants below.
    db::Statement statement = connection.prepare(
        "SELECT type || ' ' || name || ' on ' || tbl_name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
        "ORDER BY type, name");
    QStringList found;
    while (statement.step()) {
        found << statement.columnText(0);
    }
    return found;
}

int userVersion(const QString& path) {
    db::Connection connection(path);
    db::Statement statement = connection.prepare("PRAGMA user_version");
    return statement.step() ? statement.columnInt(0) : -1;
}

// What the program takes the file to be, which can differ from the bare number: a file that says 0
// is read as version 1, 2 or 3 by what it contains.
int versionOf(const QString& path) {
    db::Connection connection(path);
    return UserSchema::version(connection.handle());
}

// Every saved result as text, in the table's order; a missing calories column reads as NULL.
QStringList rowsOf(const QString& path) {
    db::Connection connection(path);
    // Preparing a query on a column that does not exist fails, which tells the two table forms
    // apart. quote() gives a NULL as the text NULL, so a first-version row reads
    // "1,4,2023-11-30,07:15,12,NULL" both before and after the column is added.
    const bool calories = connection.prepare("SELECT CalorieBurnt FROM Achievement").isValid();
    db::Statement statement = connection.prepare(
        QString("SELECT AchievementId, ExerciseId, ExerciseDate, ExerciseTime, Achieved, %1 FROM Achievement "
                "ORDER BY AchievementId")
            .arg(calories ? "quote(CalorieBurnt)" : "'NULL'"));
    QStringList rows;
    while (statement.step()) {
        QStringList row;
        for (int column = 0; column < 6; ++column) {
            row << statement.columnText(column);
        }
        rows << row.join(",");
    }
    return rows;
}

// A file of the first versions: results without their calories, user_version 0.
void writeVersion1() {
    // SQLite can create a missing file but not the folder it belongs in.
    QDir().mkpath(QFileInfo(userDatabase()).path());
    execSql(userDatabase(),
            {"CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, ExerciseId INTEGER, "
             "ExerciseDate TEXT, ExerciseTime TEXT, Achieved INTEGER)",
             "INSERT INTO Achievement VALUES (NULL, 4, '2023-11-30', '07:15', 12)",
             "INSERT INTO Achievement VALUES (NULL, 7, '2024-03-05', '19:05', 30)"});
}

// A file of the versions with calories and no indexes, user_version 0, with one result of each kind.
void writeVersion2() {
    QDir().mkpath(QFileInfo(userDatabase()).path());
    execSql(userDatabase(),
            {"CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, ExerciseId INTEGER, "
             "ExerciseDate TEXT, ExerciseTime TEXT, Achieved INTEGER, CalorieBurnt DOUBLE)",
             "INSERT INTO Achievement VALUES (NULL, 4, '2023-11-30', '07:15', 12, NULL)",
             "INSERT INTO Achievement VALUES (NULL, 7, '2024-03-05', '19:05', 30, 4.688)",
             "INSERT INTO Achievement VALUES (NULL, 0, '2024-03-06', '06:00', 45, 13.5)"});
}

// One step's script as the program runs it, with the version it reaches.
bool runStep(int version) {
    db::Connection connection(userDatabase());
    connection.addRunningSum();
    const QStringList statements = UserSchema::step(version);
    // A step without statements counts as failed. Each part runs only if the one before it
    // succeeded, so the version is recorded only once the script has been committed.
    return !statements.isEmpty() &&
           connection.exec(QString("BEGIN; %1; COMMIT").arg(statements.join("; "))) &&
           UserSchema::recordVersion(connection.handle(), version);
}

// nullopt means the file keeps no total, as before step 4. A new file does keep one, and it is 0.
std::optional<double> keptTotal() {
    db::Connection connection(userDatabase());
    return AchievementTotal::read(connection.handle());
}

// Listed in the order schemaOf returns, by name, so no sorting is needed. The current schema is
// built from this list and must be defined after it.
const QStringList kIndexes{
    "index AchievementByExerciseAchieved on Achievement",
    "index AchievementByExerciseDateTime on Achievement", "index AchievementCaloriesByDate on Achievement",
    "index AchievementCaloriesByExercise on Achievement", "index AchievementDaySums on Achievement"};

// Today's file, as the code before the schema scripts made it.
const QStringList kCurrentSchema = QStringList(kIndexes) << "table Achievement on Achievement"
                                                         << "table AchievementTotal on AchievementTotal"
                                                         << "trigger AchievementTotalInsert on Achievement"
                                                         << "trigger AchievementTotalUpdate on Achievement";

class UserSchemaTest : public ::testing::Test {
protected:
    // Runs even when an assertion ends the test early; otherwise the folder of one test would stay
    // in force for those after it.
    ~UserSchemaTest() override { UserSchema::setScriptFolder({}); }

    // Launches, paints the first frame and lets the launch's builder end.
    void launchAndBuild() {
        testsupport::LaunchedApp app;
        ExercisesAppDelegate& delegate = app.delegate();
        // The builder is started by the launch only after the first frame, so events, the repaint
        // and the timers now due are run in this order before the pointer is looked at. It can be
        // null when no builder was started.
        QCoreApplication::processEvents();
        delegate.window->repaint();
        testsupport::advance(0);
        if (delegate.m_indexBuilder) {
            // The caller opens the file right after this method, so the building has to be over by
            // then.
            delegate.m_indexBuilder->wait();
        }
        // The builder's log lines come through the main thread.
        QCoreApplication::processEvents();
    }

    // The scripts copied into a folder of the test's, `name` replaced by `content` (none: missing).
    void useScripts(const QString& name, const std::optional<QByteArray>& content) {
        const QString folder = testsupport::homePath() + "/schema";
        QDir().mkpath(folder);
        for (const char* script : {"schema.sql", "schema-2.sql", "schema-3.sql", "schema-4.sql"}) {
            // QFile::copy does not overwrite, so a script left by the case before must go first or
            // the copy fails.
            QFile::remove(folder + "/" + script);
            ASSERT_TRUE(QFile::copy(QString(":/userdata/") + script, folder + "/" + script)) << script;
        }
        // A copy of a Qt resource is read-only, so the script is removed and written anew instead
        // of being overwritten. Without content it simply stays away.
        QFile::remove(folder + "/" + name);
        if (content) {
            QFile file(folder + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*content);
        }
        UserSchema::setScriptFolder(folder);
    }

    testsupport::FixtureBundle bundle;
};

TEST_F(UserSchemaTest, ANewFileIsMadeWholeAtTheCurrentVersion) {
    testsupport::LaunchedApp app;
    // Looked at straight after the launch, without waiting for the builder: a new file has its
    // indexes, total and triggers from the start.
    EXPECT_EQ(schemaOf(userDatabase()), kCurrentSchema);
    EXPECT_EQ(userVersion(userDatabase()), UserSchema::kVersion);
    EXPECT_EQ(keptTotal(), 0.0);
    // The table as every version makes it, verbatim.
    db::Connection connection(userDatabase());
    db::Statement statement = connection.prepare("SELECT sql FROM sqlite_master WHERE name = 'Achievement'");
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(
        statement.columnText(0),
        "CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, ExerciseId INTEGER, ExerciseDate TEXT, "
        "ExerciseTime TEXT, Achieved INTEGER, CalorieBurnt DOUBLE)");
}

TEST_F(UserSchemaTest, Step2AddsTheCaloriesColumnAndKeepsTheRows) {
    writeVersion1();
    const QStringList before = rowsOf(userDatabase());
    ASSERT_EQ(versionOf(userDatabase()), 1);
    UserSchema::addCalorieColumn(userDatabase());
    // The second call finds the column in place and must do nothing, which is why the log line is
    // expected once.
    UserSchema::addCalorieColumn(userDatabase());
    EXPECT_EQ(testsupport::logCount("Adding CalorieBurnt to Database"), 1);
    EXPECT_EQ(userVersion(userDatabase()), 2);
    EXPECT_EQ(versionOf(userDatabase()), 2);
    EXPECT_EQ(schemaOf(userDatabase()), QStringList{"table Achievement on Achievement"});
    // The older rows keep no calories.
    EXPECT_EQ(rowsOf(userDatabase()), before);
}

TEST_F(UserSchemaTest, Step3AddsTheIndexesAndKeepsTheRows) {
    writeVersion2();
    const QStringList before = rowsOf(userDatabase());
    ASSERT_EQ(versionOf(userDatabase()), 2);
    ASSERT_TRUE(runStep(3));
    EXPECT_EQ(userVersion(userDatabase()), 3);
    EXPECT_EQ(schemaOf(userDatabase()), QStringList(kIndexes) << "table Achievement on Achievement");
    EXPECT_EQ(rowsOf(userDatabase()), before);
    // Step 3 brings only the indexes. The total has no table yet.
    EXPECT_EQ(keptTotal(), std::nullopt);
}

TEST_F(UserSchemaTest, Step4KeepsTheTotalAndKeepsTheRows) {
    writeVersion2();
    ASSERT_TRUE(runStep(3));
    const QStringList before = rowsOf(userDatabase());
    // A file of version 3 from before versions reads as such.
    execSql(userDatabase(), {"PRAGMA user_version=0"});
    // The number was just set back to 0, so the 3 has to come from what the file contains.
    ASSERT_EQ(versionOf(userDatabase()), 3);
    ASSERT_TRUE(runStep(4));
    EXPECT_EQ(userVersion(userDatabase()), 4);
    EXPECT_EQ(versionOf(userDatabase()), 4);
    EXPECT_EQ(schemaOf(userDatabase()), kCurrentSchema);
    EXPECT_EQ(rowsOf(userDatabase()), before);
    // The result without calories adds nothing, which leaves 4.688 + 13.5 = 18.188. The expected
    // value is written as the same sum, so the two doubles match exactly.
    EXPECT_EQ(keptTotal(), 4.688 + 13.5);
}

TEST_F(UserSchemaTest, AFileOfEveryOlderFormEndsLikeANewOne) {
    // The extra statements bring a file into a state between versions. In the last case one of the
    // five indexes is already there, and the upgrade must add the others without failing on it.
    struct Case {
        const char* name;
        void (*write)();
        QStringList extra;
    } cases[] = {
        {"first versions", writeVersion1, {}},
        {"with calories", writeVersion2, {}},
        {"killed after the first index",
         writeVersion2,
         {"CREATE INDEX AchievementByExerciseDateTime ON Achievement (ExerciseId, ExerciseDate, ExerciseTime "
          "DESC)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The writers create the table with plain SQL, which would fail on the file the previous
        // case left behind.
        QFile::remove(userDatabase());
        c.write();
        if (!c.extra.isEmpty()) {
            execSql(userDatabase(), c.extra);
        }
        const QStringList before = rowsOf(userDatabase());
        launchAndBuild();
        EXPECT_EQ(schemaOf(userDatabase()), kCurrentSchema);
        EXPECT_EQ(userVersion(userDatabase()), UserSchema::kVersion);
        EXPECT_EQ(rowsOf(userDatabase()), before);
        EXPECT_TRUE(keptTotal().has_value());
        // A newer trainer's version is never lowered.
        execSql(userDatabase(), {"PRAGMA user_version=9"});
        launchAndBuild();
        // 9 is above kVersion. The launch must leave both the number and the rows as they are.
        EXPECT_EQ(userVersion(userDatabase()), 9);
        EXPECT_EQ(rowsOf(userDatabase()), before);
    }
}

TEST_F(UserSchemaTest, AMissingOrDamagedScriptIsLoggedAndLosesNothing) {
    struct Case {
        const char* script;
        std::optional<QByteArray> content;
        const char* logged;
        // What a new file gets: the table (and so saves), and the version it is at.
        bool newTable;
        // The table made by schema.sql already has the calories, which is version 2, so a damaged
        // schema-2.sql does not keep a new file from reaching 4. Without step 3 it stays at 2, and
        // with a broken step 4 it also stays at 2, not 3. The -1 is never compared, as those cases
        // have no table.
        int newVersion;
    } cases[] = {
        {"schema.sql", std::nullopt, "User database schema schema.sql is missing", false, -1},
        {"schema.sql", QByteArray("CREATE TABLE Achievement (AchievementId"), "is damaged", false, -1},
        {"schema-2.sql", QByteArray("\xff\xfe not text"), "User database schema schema-2.sql is damaged",
         true, 4},
        {"schema-3.sql", std::nullopt, "User database schema schema-3.sql is missing", true, 2},
        {"schema-4.sql", QByteArray("-- only a comment\n"), "User database schema schema-4.sql is damaged",
         true, 2},
        {"schema-4.sql", QByteArray("CREATE NONSENSE;"), "could not be made whole", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SCOPED_TRACE(c.logged);
        useScripts(c.script, c.content);

        // A new file.
        QDir(QFileInfo(userDatabase()).path()).removeRecursively();
        testsupport::clearLog();
        launchAndBuild();
        // Existence is asked first, because opening a connection to look for the table can itself
        // create the file.
        EXPECT_EQ(QFileInfo::exists(userDatabase()) && schemaOf(userDatabase())
                                                           .contains("table Achievement on "
                                                                     "Achievement"),
                  c.newTable);
        if (c.newTable) {
            EXPECT_EQ(userVersion(userDatabase()), c.newVersion);
            // Saving has to work without the later steps. The six values also need the calories
            // column, so the insert fails on a table of the first form.
            execSql(userDatabase(),
                    {"INSERT INTO Achievement VALUES (NULL, 4, '2024-03-05', '19:05', 12, 1.0)"});
        }

        // An older file with results: every one of them stays, in the file where it was.
        QDir(QFileInfo(userDatabase()).path()).removeRecursively();
        // A first-version file has every step still ahead of it, so a bad script among them is met
        // on the way.
        writeVersion1();
        const QStringList before = rowsOf(userDatabase());
        launchAndBuild();
        EXPECT_EQ(rowsOf(userDatabase()), before);
        // A bad script must not be taken for a bad database, so no file may have been set aside
        // under a damaged name.
        EXPECT_TRUE(QDir(QFileInfo(userDatabase()).path()).entryList({"*.damaged-*"}, QDir::Files).isEmpty());
        // Said in the log, once.
        EXPECT_EQ(testsupport::logLines().filter(c.logged).size(), 1)
            << testsupport::logLines().join("|").toStdString();
        UserSchema::setScriptFolder({});
    }
}

} // namespace
