#include "CoreFixture.h"
#include "TestSupport.h"

#include "core/AchievementIndex.h"
#include "core/Database.h"

#include "platform/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <vector>

using testsupport::execSql;

namespace {

QString userDatabase() {
    return testsupport::dataHome() + "/org.workouttrainer.WorkoutTrainer/UserData.sql";
}

// How many of the trainer's indexes of results the file has.
int indexCount(const QString& path) {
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
    QDir().mkpath(QFileInfo(userDatabase()).path());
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
        for (int id : {0, 4, 7}) {
            found.push_back(delegate.getExerciseTarget(id));
        }
        return found;
    }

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
    writeOlderDatabase(3000);
    testsupport::LaunchedApp app;
    ExercisesAppDelegate& delegate = app.delegate();
    EXPECT_EQ(indexCount(userDatabase()), 0);
    testsupport::advance(1);
    EXPECT_EQ(delegate.m_indexBuilder, nullptr);

    // The window shows and paints.
    QCoreApplication::processEvents();
    delegate.window->repaint();
    EXPECT_TRUE(delegate.window->hasPainted());
    testsupport::advance(0);
    ASSERT_NE(delegate.m_indexBuilder, nullptr);
    EXPECT_TRUE(delegate.m_indexBuilder->wait());
    EXPECT_EQ(indexCount(userDatabase()), kAll);
    EXPECT_EQ(rowCount(userDatabase()), 3000);
}

TEST_F(AchievementIndex, ResultsReadWhileItIsBuiltAreTheSame) {
    writeOlderDatabase(200000);
    testsupport::LaunchedApp app;
    const std::vector<int> scanned = targets(app.delegate());
    EXPECT_NE(scanned, std::vector<int>({10, 10, 10}));

    AchievementIndexBuilder builder(userDatabase());
    builder.start();
    int readsWhileBuilding = 0;
    while (builder.isRunning()) {
        ++readsWhileBuilding;
        EXPECT_EQ(targets(app.delegate()), scanned) << "read " << readsWhileBuilding;
    }
    EXPECT_GE(readsWhileBuilding, 1);
    EXPECT_TRUE(builder.wait());
    EXPECT_EQ(indexCount(userDatabase()), kAll);
    EXPECT_EQ(targets(app.delegate()), scanned);
}

TEST_F(AchievementIndex, AQuitDuringTheBuildLeavesTheDatabaseAsItWas) {
    writeOlderDatabase(200000);
    {
        AchievementIndexBuilder builder(userDatabase());
        builder.start();
    }
    EXPECT_EQ(rowCount(userDatabase()), 200000);
    // Built or rolled back, never half: the next launch builds what is missing.
    const int before = indexCount(userDatabase());
    EXPECT_TRUE(before == 0 || before == kAll) << before;
    AchievementIndexBuilder again(userDatabase());
    again.start();
    EXPECT_TRUE(again.wait());
    EXPECT_EQ(indexCount(userDatabase()), kAll);
    EXPECT_TRUE(testsupport::logLines().filter("Index of results").isEmpty());
}

TEST_F(AchievementIndex, ADatabaseWithTheFirstIndexOnlyGetsTheOthers) {
    writeOlderDatabase(3000);
    execSql(userDatabase(), {"CREATE INDEX AchievementByExerciseDateTime ON Achievement (ExerciseId, "
                             "ExerciseDate, ExerciseTime DESC)"});
    ASSERT_EQ(indexCount(userDatabase()), 1);
    AchievementIndexBuilder builder(userDatabase());
    builder.start();
    EXPECT_TRUE(builder.wait());
    EXPECT_EQ(indexCount(userDatabase()), kAll);
}

TEST_F(AchievementIndex, AMissingDatabaseIsNotMadeByTheBuilder) {
    AchievementIndexBuilder builder(userDatabase());
    builder.start();
    EXPECT_FALSE(builder.wait());
    EXPECT_FALSE(QFileInfo::exists(userDatabase()));
}

} // namespace
