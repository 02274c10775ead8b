/*
 * Exercises the SQLite wrapper: reading columns, failing quietly, releasing connections and
 * waiting for a lock. Connections hand out statements, and a failure shows up as an invalid
 * statement or a false result, which callers have to check. The lock test uses a raw SQLite handle
 * as the competing holder.
 */
#include "CoreFixture.h"
#include "TestSupport.h"

#include "core/Database.h"
#include "core/Utility.h"

#include <QDir>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {
// Counts the process's open descriptors through /proc, so it needs Linux. The System filter takes
// in entries that are not regular files.
int openFileCount() {
    return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}
} // namespace

TEST(Database, ReadsColumnsByPositionWithNullAsEmptyText) {
    testsupport::FixtureBundle bundle;
    db::Connection connection(bundle.databasePath(), db::Connection::Mode::ReadOnly);
    ASSERT_TRUE(connection.isOpen());
    db::Statement statement = connection.prepare("select * from exercise where exercise_id=7");
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.columnInt(0), 7);
    EXPECT_EQ(Utility::Get_SQL_StringField(statement, 1), "Squat");
    EXPECT_EQ(Utility::Get_SQL_StringField(statement, 2), "");
    EXPECT_DOUBLE_EQ(statement.columnDouble(7), 1.25);
    // The id matches one row, so the second step reports the end.
    EXPECT_FALSE(statement.step());
}

// An unopened connection refuses both calls, and a statement that failed to prepare steps to false
// and reads as empty text. The read-only mode makes the final delete fail.
TEST(Database, FailuresGiveInvalidStatements) {
    testsupport::FixtureBundle bundle;
    db::Connection missing(testsupport::homePath() + "/no/such/folder/x.sql");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.prepare("select 1").isValid());
    EXPECT_FALSE(missing.exec("create table t (a)"));

    db::Connection connection(bundle.databasePath(), db::Connection::Mode::ReadOnly);
    db::Statement bad = connection.prepare("select nothing from nowhere");
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(bad.step());
    EXPECT_EQ(bad.columnText(0), "");
    EXPECT_FALSE(connection.exec("DELETE FROM exercise"));
}

TEST(Database, ManyOperationsLeaveNoConnectionOpen) {
    testsupport::FixtureBundle bundle;
    const int before = openFileCount();
    // The arguments run from 0 to 9 and take in the fixture's ids 0, 4 and 7 as well as ids
    // without a row, so both outcomes are repeated.
    for (int i = 0; i < 5000; ++i) {
        Utility::getCalorie(i % 10);
    }
    EXPECT_EQ(openFileCount(), before);
}

// Another holder of the file's lock (a second copy, a backup tool) only delays a write.
TEST(Database, AWriteWaitsForALockThatIsReleasedWithinTheBusyTimeout) {
    const QString path = testsupport::homePath() + "/busy.sql";
    testsupport::execSql(path, {"CREATE TABLE t (a INTEGER)"});
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    // The exclusive lock is taken before the thread starts, so the insert below cannot slip in
    // ahead of it.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock is real, so it is let go in real time, well inside the time-out.
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    db::Connection connection(path);
    EXPECT_TRUE(connection.exec("INSERT INTO t VALUES (1)")) << connection.errorMessage().toStdString();
    // Joining first ensures that the thread has finished with the handle before it is closed.
    release.join();
    sqlite3_close(holder);
}
