/*
 * Tests the builder that adds the indexes of results to a user database that lacks them, while the
 * program keeps reading and saving. Most tests first write an older database without indexes, then
 * launch the app or run a builder on the file, and look at the outcome through connections of
 * their own. The builder works beside the calling thread: start() comes first, isRunning() and
 * hasLookupIndex() can be polled meanwhile, and wait() ends the build and tells whether it
 * succeeded. Tests that count indexes after a full build have to call wait() before counting.
 */
#include "CoreFixture.h"
#include "TestSupport.h"

#include "core/AchievementIndex.h"
#include "core/Database.h"

#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <vector>

using testsupport::execSql;
using testsupport::userDatabase;

namespace {

// How many of the trainer's indexes of results the file has.
int indexCount(const QString& path) {
    // Looks for the builder's own names, joined into a quoted list, so other indexes in the file
    // do not count. The result is -1 when the query gives no row, which keeps a failure apart from
    // zero indexes.
    db::Connection connection(path);
    db::Statement statement =
        connection.prepare(QString("select count(*) from sqlite_master where type='index' and name in ('%1')")
                               .arg(AchievementIndexBuilder::indexNames().join("', '")));
    return statement.step() ? statement.columnInt(0) : -1;
}

// All of them.
const int kAll = static_cast<int>(AchievementIndexBuilder::indexNames().size());

int rowCount(const QString& path) {
    db::Connection connection(path);
    db::Statement statement = connection.prepare("select count(*) from Achievement");
    return statement.step() ? statement.columnInt(0) : -1;
}

// The user database of a version before the index, with `rows` results of the fixture's three
// exercises over ten years, several on a day.
void writeOlderDatabase(int rows) {
    // SQLite creates a missing file but not its folder.
    QDir().mkpath(QFileInfo(userDatabase()).path());
    // Row i = 1 becomes exercise 4 on 2016-01-01 at 07:00 with 8 achieved. The values depend on i
    // alone, so each run gets the same data. arg() replaces the lowest-numbered marker, %1, and
    // leaves the %02d and %04d of SQLite's printf alone.
    execSql(
        userDatabase(),
        {"CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, ExerciseId INTEGER, ExerciseDate "
         "TEXT, ExerciseTime TEXT, Achieved INTEGER, CalorieBurnt DOUBLE)",
         QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO Achievement (ExerciseId, ExerciseDate, ExerciseTime, Achieved, CalorieBurnt) "
                 "SELECT CASE i % 3 WHEN 0 THEN 0 WHEN 1 THEN 4 ELSE 7 END, "
                 "printf('%04d-%02d-%02d', 2015 + i % 10, 1 + i / 7 % 12, 1 + i / 3 % 28), "
                 "printf('%02d:%02d', 6 + i % 16, i / 5 % 60), 1 + i * 7 % 50, 0.5 FROM n")
             .arg(rows)});
}

class AchievementIndex : public ::testing::Test {
protected:
    std::vector<int> targets(ExercisesAppDelegate& delegate) {
        std::vector<int> found;
        // The same three ids that writeOlderDatabase() gives its rows.
        for (int id : {0, 4, 7}) {
            found.push_back(delegate.getExerciseTarget(id));
        }
        return found;
    }

    // A fixture member, so it exists before a test body launches the app and outlives it.
    testsupport::FixtureBundle bundle;
};

TEST_F(AchievementIndex, ANewDatabaseHasItFromTheStart) {
    testsupport::LaunchedApp app;
    EXPECT_EQ(indexCount(userDatabase()), kAll);
    EXPECT_EQ(rowCount(userDatabase()), 0);
    // Nothing left to build.
    EXPECT_EQ(app.delegate().m_indexBuilder, nullptr);
}

TEST_F(AchievementIndex, AnOlderDatabaseGetsItAfterTheFirstPaintNotBefore) {
    // Written before the launch; with no file there, the app would make a new database that
    // already has the indexes.
    writeOlderDatabase(3000);
    testsupport::LaunchedApp app;
    ExercisesAppDelegate& delegate = app.delegate();
    EXPECT_EQ(indexCount(userDatabase()), 0);
    // Time passing alone must not start the build as long as nothing has been painted.
    testsupport::advance(1);
    EXPECT_EQ(delegate.m_indexBuilder, nullptr);

    // The window shows and paints.
    QCoreApplication::processEvents();
    delegate.window->repaint();
    EXPECT_TRUE(delegate.window->hasPainted());
    // The paint does not create the builder on the spot; it appears once the pending work has run.
    testsupport::advance(0);
    ASSERT_NE(delegate.m_indexBuilder, nullptr);
    // The counts below hold only after the build has ended, so this has to come first.
    EXPECT_TRUE(delegate.m_indexBuilder->wait());
    EXPECT_EQ(indexCount(userDatabase()), kAll);
    EXPECT_EQ(rowCount(userDatabase()), 3000);
}

TEST_F(AchievementIndex, ResultsReadWhileItIsBuiltAreTheSame) {
    writeOlderDatabase(200000);
    testsupport::LaunchedApp app;
    // Taken before the builder exists, so these are the results without any index, the reference
    // for the reads below.
    const std::vector<int> scanned = targets(app.delegate());
    EXPECT_NE(scanned, std::vector<int>({10, 10, 10}));

    AchievementIndexBuilder builder(userDatabase());
    builder.start();
    int readsWhileBuilding = 0;
    // The build has to last for at least one pass, or the count checked below stays 0; hence the
    // large table.
    while (builder.isRunning()) {
        ++readsWhileBuilding;
        EXPECT_EQ(targets(app.delegate()), scanned) << "read " << readsWhileBuilding;
    }
    EXPECT_GE(readsWhileBuilding, 1);
    EXPECT_TRUE(builder.wait());
    EXPECT_EQ(indexCount(userDatabase()), kAll);
    EXPECT_EQ(targets(app.delegate()), scanned);
}

// The file's journal mode as another version opens it.
QString journalMode(const QString& path) {
    db::Connection connection(path);
    db::Statement statement = connection.prepare("PRAGMA journal_mode");
    return statement.step() ? statement.columnText(0) : QString();
}

TEST_F(AchievementIndex, AQuitDuringTheBuildKeepsWhatIsBuiltAndTheNextLaunchBuildsTheRest) {
    writeOlderDatabase(200000);
    {
        // The inner block ends the builder's life while it may still be working; its destructor
        // has to leave the file in order.
        AchievementIndexBuilder builder(userDatabase());
        builder.start();
        // Stopped while the first or a later index is under way.
        while (builder.isRunning() && !builder.hasLookupIndex()) {
        }
    }
    EXPECT_EQ(rowCount(userDatabase()), 200000);
    // How many indexes are finished depends on timing, so this only rules out the -1 of a failed
    // query.
    EXPECT_GE(indexCount(userDatabase()), 0);
    // Back in the journal every version writes with, the log folded in.
    EXPECT_EQ(journalMode(userDatabase()), "delete");
    EXPECT_FALSE(QFileInfo::exists(userDatabase() + "-wal"));
    // A second builder on the same file stands for the next launch and must reach the full set
    // from whatever was left.
    AchievementIndexBuilder again(userDatabase());
    again.start();
    EXPECT_TRUE(again.wait());
    EXPECT_EQ(indexCount(userDatabase()), kAll);
    EXPECT_EQ(journalMode(userDatabase()), "delete");
    EXPECT_TRUE(testsupport::logLines().filter("Index of results").isEmpty());
}

TEST_F(AchievementIndex, ReadersNeverFindItLockedAndASaveWaitsForOneIndexAtMost) {
    writeOlderDatabase(200000);
    AchievementIndexBuilder builder(userDatabase());
    builder.start();
    int reads = 0;
    int locked = 0;
    bool saved = false;
    // Until a result has been saved beside the build.
    while (builder.isRunning() && !saved) {
        // Another program's reader that waits a few frames at most, as for any commit.
        sqlite3* reader = nullptr;
        if (sqlite3_open_v2(userDatabase().toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            // In milliseconds: a reader held up for longer than this counts as locked.
            sqlite3_busy_timeout(reader, 100);
            const int rc = sqlite3_exec(reader, "SELECT count(*) FROM Achievement WHERE ExerciseId = 4",
                                        nullptr, nullptr, nullptr);
            ++reads;
            // The low byte is the primary result code, so extended forms count too: 517,
            // SQLITE_BUSY_SNAPSHOT, masked with 0xff gives 5, SQLITE_BUSY.
            locked += (rc & 0xff) == SQLITE_BUSY ? 1 : 0;
        }
        sqlite3_close(reader);
        // No save is tried before the first index is there. One that fails leaves saved false and
        // is tried again on the next pass.
        if (builder.hasLookupIndex()) {
            // A result saved as the rest page saves it, while the next index is built.
            db::Connection connection(userDatabase());
            saved = connection.exec("INSERT into Achievement(AchievementId, ExerciseId, ExerciseDate, "
                                    "ExerciseTime, Achieved, CalorieBurnt) values (NULL, 4, '2025-01-02', "
                                    "'08:00', 12, 1.000)");
        }
    }
    EXPECT_TRUE(builder.wait());
    EXPECT_GE(reads, 1);
    EXPECT_EQ(locked, 0) << "of " << reads;
    EXPECT_TRUE(saved);
    // Exactly one row more, because the loop stops at the first successful save.
    EXPECT_EQ(rowCount(userDatabase()), 200001);
    EXPECT_EQ(indexCount(userDatabase()), kAll);
    EXPECT_EQ(journalMode(userDatabase()), "delete");
    EXPECT_FALSE(QFileInfo::exists(userDatabase() + "-wal"));
}

TEST_F(AchievementIndex, ADatabaseWithTheFirstIndexOnlyGetsTheOthers) {
    writeOlderDatabase(3000);
    // The name has to be one the builder knows, or it would not count as present; the assertion
    // below confirms that before the build starts.
    execSql(userDatabase(), {"CREATE INDEX AchievementByExerciseDateTime ON Achievement (ExerciseId, "
                             "ExerciseDate, ExerciseTime DESC)"});
    ASSERT_EQ(indexCount(userDatabase()), 1);
    AchievementIndexBuilder builder(userDatabase());
    builder.start();
    EXPECT_TRUE(builder.wait());
    EXPECT_EQ(indexCount(userDatabase()), kAll);
}

// Nothing is launched or written here, so the file does not exist. The builder has to report
// failure and not leave an empty database behind.
TEST_F(AchievementIndex, AMissingDatabaseIsNotMadeByTheBuilder) {
    AchievementIndexBuilder builder(userDatabase());
    builder.start();
    EXPECT_FALSE(builder.wait());
    EXPECT_FALSE(QFileInfo::exists(userDatabase()));
}

} // namespace
