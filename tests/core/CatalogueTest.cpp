/*
 * Checks what the trainer derives from its two databases: targets from the user's results, names,
 * units and session plans from the resource catalogue, and completion marks from the defaults. The
 * Catalogue fixture sets up the small resource bundle, launches the app and lets a test write
 * history rows straight into the user database. Calls to the delegate or to SessionSelectorUtility
 * then read those rows back. Expected values follow from the fixture's three exercises, so a
 * change to its rows changes the results here.
 */
#include "CoreFixture.h"
#include "TestSupport.h"

#include "core/AchievementIndex.h"
#include "core/Database.h"
#include "core/SessionSelectorUtility.h"
#include "core/Utility.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>

#include <limits>
#include <vector>

using testsupport::execSql;

namespace {

// One history row as a test states it; save() fills in 0 for the calories and leaves the row id to
// SQLite.
struct Result {
    int exerciseId;
    const char* date;
    const char* time;
    int achieved;
};

// The fixture's tiny catalogue (Plank 0 in sec, Push-up 4 and Squat 7 in reps) and a launched trainer.
class Catalogue : public ::testing::Test {
protected:
    ExercisesAppDelegate& delegate() { return app->delegate(); }

    // The values are pasted into the SQL text, so dates and times must not contain a quote. An
    // empty list of results adds no statement, which the cases without results rely on.
    void save(const std::vector<Result>& results) {
        QStringList statements;
        for (const Result& r : results) {
            statements << QString(
                              "INSERT INTO Achievement (ExerciseId, ExerciseDate, ExerciseTime, Achieved, "
                              "CalorieBurnt) VALUES (%1, '%2', '%3', %4, 0)")
                              .arg(r.exerciseId)
                              .arg(r.date, r.time)
                              .arg(r.achieved);
        }
        execSql(delegate().userDataDBPath, statements);
    }
    void deleteHistory() { execSql(delegate().userDataDBPath, {"DELETE FROM Achievement"}); }

    // Member order matters: the bundle is built first so that the launch already finds its
    // Exercise.sql, and it is destroyed last, after the app.
    testsupport::FixtureBundle bundle;
    std::unique_ptr<testsupport::LaunchedApp> app = std::make_unique<testsupport::LaunchedApp>();
};

// Rows are taken by ascending date and, within a day, by descending time; the first three are
// averaged in whole numbers. So 7 and 8 give 7, a later fourth day is ignored, and 08:00 to 11:00
// on one day with 10, 20, 30, 40 give (40 + 30 + 20) / 3 = 30. No rows or an average of exactly 0
// give 10, while other averages are held within 1 to 99, so -5 gives 1 and 150 gives 99.
TEST_F(Catalogue, TargetIsTheAverageOfTheFirstThreeResultsByDateThenLatestTime) {
    struct Case {
        const char* what;
        std::vector<Result> results;
        int target;
    } cases[] = {
        {"no results", {}, 10},
        {"7 and 8, fraction dropped", {{4, "2024-03-01", "08:00", 7}, {4, "2024-03-02", "08:00", 8}}, 7},
        {"10, 20, 30 on three days",
         {{4, "2024-03-01", "08:00", 10}, {4, "2024-03-02", "08:00", 20}, {4, "2024-03-03", "08:00", 30}},
         20},
        {"a fourth day's 50 changes nothing",
         {{4, "2024-03-01", "08:00", 10},
          {4, "2024-03-02", "08:00", 20},
          {4, "2024-03-03", "08:00", 30},
          {4, "2024-03-04", "08:00", 50}},
         20},
        {"four on one day: the latest three times",
         {{4, "2024-03-01", "08:00", 10},
          {4, "2024-03-01", "09:00", 20},
          {4, "2024-03-01", "10:00", 30},
          {4, "2024-03-01", "11:00", 40}},
         30},
        {"an average of 0", {{4, "2024-03-01", "08:00", 0}}, 10},
        {"only another exercise's results", {{7, "2024-03-01", "08:00", 25}}, 10},
        // Crafted rows outside the picker's 1 to 99: the target stays a value the picker can show.
        {"the most negative whole number", {{4, "2024-03-01", "08:00", std::numeric_limits<int>::min()}}, 1},
        {"a negative average", {{4, "2024-03-01", "08:00", -5}}, 1},
        {"the largest whole number", {{4, "2024-03-01", "08:00", std::numeric_limits<int>::max()}}, 99},
        {"above the picker", {{4, "2024-03-01", "08:00", 150}}, 99},
    };
    for (const Case& c : cases) {
        // Each case must see its own rows alone, as leftovers would enter the average.
        deleteHistory();
        save(c.results);
        EXPECT_EQ(delegate().getExerciseTarget(4), c.target) << c.what;
    }
}

// The first lookup proves that 30 was in effect, so the later 10 shows that the target is read
// anew and not remembered.
TEST_F(Catalogue, TargetIsTenAgainAfterTheHistoryIsDeleted) {
    save({{4, "2024-03-01", "08:00", 30}});
    ASSERT_EQ(delegate().getExerciseTarget(4), 30);
    deleteHistory();
    EXPECT_EQ(delegate().getExerciseTarget(4), 10);
}

TEST_F(Catalogue, TargetIsTenWhenTheUserDatabaseCannotBeOpened) {
    // A stored 30 makes the check meaningful: a lookup that still reached the real database would
    // not return 10.
    save({{4, "2024-03-01", "08:00", 30}});
    for (const QString& path :
         {testsupport::homePath() + "/missing/folder/UserData.sql", testsupport::homePath() + "/data"}) {
        delegate().userDataDBPath = path;
        EXPECT_EQ(delegate().getExerciseTarget(4), 10) << path.toStdString();
    }
}

// Computes the targets with the index in place, drops it and computes them again. The index may
// change the speed of the lookup but not which three rows come first.
TEST_F(Catalogue, TheLaunchAddsAnIndexThatChangesNoTarget) {
    // Counts the indexes on Achievement in the database's own schema table, with -1 if the query
    // gives no row.
    auto indexes = [this] {
        db::Connection connection(delegate().userDataDBPath);
        db::Statement statement = connection.prepare(
            "select count(*) from sqlite_master where type='index' and tbl_name='Achievement'");
        return statement.step() ? statement.columnInt(0) : -1;
    };
    ASSERT_EQ(indexes(), AchievementIndexBuilder::indexNames().size());
    // Results out of order, several per day, no two of one exercise at the same day and time.
    std::vector<Result> results;
    const char* days[] = {"2024-03-04", "2023-12-31", "2024-03-01", "2024-01-15"};
    const char* times[] = {"19:05", "07:30", "12:00"};
    int achieved = 3;
    for (int id : {0, 4, 7}) {
        for (const char* day : days) {
            for (const char* time : times) {
                results.push_back({id, day, time, achieved});
                // Produces the repeating run 3, 22, 5, 36, which stays within 1 to 50, so neither
                // the limits nor the default of 10 can hide a wrong choice of rows. For exercise 0
                // the earliest day, 2023-12-31, holds 36, 22 and 3 from latest to earliest time,
                // giving 61 / 3 = 20.
                achieved = achieved * 7 % 50 + 1;
            }
        }
    }
    save(results);
    std::vector<int> indexed;
    for (int id : {0, 4, 7}) {
        indexed.push_back(delegate().getExerciseTarget(id));
    }
    QStringList drops;
    for (const QString& name : AchievementIndexBuilder::indexNames()) {
        drops << "DROP INDEX " + name;
    }
    execSql(delegate().userDataDBPath, drops);
    // Without this check the second round could still be using an index and the comparison would
    // prove nothing.
    ASSERT_EQ(indexes(), 0);
    std::vector<int> scanned;
    for (int id : {0, 4, 7}) {
        scanned.push_back(delegate().getExerciseTarget(id));
    }
    EXPECT_EQ(indexed, scanned);
}

// A level outside 0 to 2, or none stored, is treated as level 1 with its 35 and 20 seconds. The
// function also reports that replaced level, not the stored number.
TEST_F(Catalogue, DifficultyGivesTheLevelAndItsSeconds) {
    struct Case {
        const char* what;
        QVariant stored;
        int level;
        int exercise;
        int rest;
    } cases[] = {
        {"nothing stored", QVariant(), 1, 35, 20},
        {"easy", QVariant::fromValue<qlonglong>(0), 0, 25, 25},
        {"medium", QVariant::fromValue<qlonglong>(1), 1, 35, 20},
        {"hard", QVariant::fromValue<qlonglong>(2), 2, 45, 10},
        {"an unknown level", QVariant::fromValue<qlonglong>(3), 1, 35, 20},
        {"a negative level", QVariant::fromValue<qlonglong>(-1), 1, 35, 20},
    };
    auto& defaults = platform::UserDefaults::standard();
    for (const Case& c : cases) {
        if (c.stored.isValid()) {
            defaults.setObject("Difficulty", c.stored);
        } else {
            defaults.removeObject("Difficulty");
        }
        // Starting from -1, which is no expected value, shows that both places were really
        // written.
        int exercise = -1;
        int rest = -1;
        EXPECT_EQ(delegate().getDifficulty(&exercise, &rest), c.level) << c.what;
        EXPECT_EQ(exercise, c.exercise) << c.what;
        EXPECT_EQ(rest, c.rest) << c.what;
        // Either place may be absent.
        int only = -1;
        EXPECT_EQ(delegate().getDifficulty(nullptr, &only), c.level) << c.what;
        EXPECT_EQ(only, c.rest) << c.what;
        EXPECT_EQ(delegate().getDifficulty(nullptr, nullptr), c.level) << c.what;
    }
}

// The catalogue is an optional that stays unset through the launch and is filled by the first
// lookup. An unknown id such as 99 gives no value, which differs from an empty name.
TEST_F(Catalogue, NamesAndUnitsLoadTheCatalogueOnFirstUse) {
    ASSERT_FALSE(delegate().exercises().has_value());
    EXPECT_EQ(delegate().getExerciseName(4), QString("Push-up"));
    ASSERT_TRUE(delegate().exercises().has_value());
    EXPECT_EQ(delegate().exercises()->size(), 3u);
    EXPECT_EQ(delegate().getExerciseUnit(0), QString("sec"));
    // Squat's description is NULL in the fixture and arrives as empty text.
    EXPECT_EQ(delegate().exercises()->at(7).description, QString());
    EXPECT_EQ(delegate().exercises()->at(0).pictureName2, QString("plank_2.png"));
    EXPECT_FALSE(delegate().getExerciseName(99).has_value());
    EXPECT_FALSE(delegate().getExerciseUnit(99).has_value());
}

// A failed load still sets the optional, to an empty map, so "loaded but empty" can be told from
// "not loaded yet".
TEST_F(Catalogue, AnUnreadableResourceDatabaseLeavesAnEmptyCatalogue) {
    delegate().databasePath = testsupport::homePath() + "/missing.sql";
    delegate().loadData();
    ASSERT_TRUE(delegate().exercises().has_value());
    EXPECT_TRUE(delegate().exercises()->empty());
    EXPECT_FALSE(delegate().getExerciseName(4).has_value());
}

// A second result for the same exercise adds to the achieved count but leaves the record's calorie
// factor alone: 12 + 8 = 20, while 0.5 stays and 0.7 is dropped. Records keep the order in which
// their exercises first appeared.
TEST_F(Catalogue, ResultsOfOneExerciseAddUpInOneRecord) {
    delegate().Add_Session_Result({4, 12, 0.5});
    delegate().Add_Session_Result({7, 9, 1.25});
    delegate().Add_Session_Result({4, 8, 0.7});
    const auto& results = delegate().m_arrSessionResult;
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].m_iExerciseId, 4);
    EXPECT_EQ(results[0].m_iAchieved, 20);
    EXPECT_DOUBLE_EQ(results[0].m_dbCalorie, 0.5);
    EXPECT_EQ(results[1].m_iExerciseId, 7);
    EXPECT_EQ(results[1].m_iAchieved, 9);
}

// A skip creates the record with 0 and 0.0, and the later result merges into it: the count becomes
// 15 but the factor remains 0.0.
TEST_F(Catalogue, ASkipThenASaveKeepsTheSkipsFactor) {
    delegate().Add_Session_Result({4, 0, 0.0});
    delegate().Add_Session_Result({4, 15, 0.5});
    const auto& results = delegate().m_arrSessionResult;
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].m_iAchieved, 15);
    EXPECT_DOUBLE_EQ(results[0].m_dbCalorie, 0.0);
}

// One result below 1 is enough to withhold the mark, and an empty list counts as completed because
// nothing in it fails the condition.
TEST_F(Catalogue, ASessionIsMarkedCompletedOnlyWhenEveryResultIsOneOrMore) {
    struct Case {
        const char* what;
        std::vector<int> achieved;
        bool marked;
    } cases[] = {
        {"a skipped exercise", {10, 12, 0, 8, 9, 11}, false},
        {"a negative result", {10, -1}, false},
        {"all one or more", {10, 12, 1, 8, 9, 11}, true},
        {"no results", {}, true},
    };
    // Each case gets its own session number, 4 to 7, so a mark set by one cannot show up in
    // another.
    int session = 4;
    for (const Case& c : cases) {
        std::vector<ST_SessionResult> results;
        for (int a : c.achieved) {
            results.push_back({4, a, 0.5});
        }
        SessionSelectorUtility::markSessionCompleted(session, results);
        EXPECT_EQ(SessionSelectorUtility::isSessionCompleted(session), c.marked) << c.what;
        EXPECT_EQ(Utility::getFromDefault(QString("COMPLETED_SESSION_%1").arg(session)),
                  c.marked ? "YES" : "")
            << c.what;
        ++session;
    }
}

// Lower-case text, a stored boolean and a missing key all count as not completed, for sessions 3,
// 5 and 6.
TEST_F(Catalogue, OnlyTheExactWordYesMarksASession) {
    Utility::saveInDefault("COMPLETED_SESSION_3", QString("yes"));
    platform::UserDefaults::standard().setBool("COMPLETED_SESSION_5", true);
    EXPECT_FALSE(SessionSelectorUtility::isSessionCompleted(3));
    EXPECT_FALSE(SessionSelectorUtility::isSessionCompleted(5));
    EXPECT_FALSE(SessionSelectorUtility::isSessionCompleted(6));
}

// Each plan maps the session id to its six exercise ids, joined by commas in column order. The
// popup column is left out: male session 2 stores 3 there, and its text still ends with the sixth
// exercise.
TEST_F(Catalogue, SessionPlansByGender) {
    const QMap<QString, QString> male{{"1", "4,7,0,4,7,0"}, {"2", "7,4,0,7,4,0"}};
    const QMap<QString, QString> female{{"1", "0,4,7,0,4,7"}, {"2", "0,7,4,0,7,4"}};
    // 0, not yet known, reads the male plan like every code other than 2.
    EXPECT_EQ(SessionSelectorUtility::getSessionInfos(0), male);
    EXPECT_EQ(SessionSelectorUtility::getSessionInfos(1), male);
    EXPECT_EQ(SessionSelectorUtility::getSessionInfos(2), female);
    EXPECT_EQ(SessionSelectorUtility::getExerciseInfos(),
              (QMap<QString, QString>{{"0", "Plank"}, {"4", "Push-up"}, {"7", "Squat"}}));
}

// Squat's 7 and 8 average to 7, and the two exercises without results show the default 10, each
// with its own unit.
TEST_F(Catalogue, TargetTextsJoinTargetAndUnit) {
    save({{7, "2024-03-01", "08:00", 7}, {7, "2024-03-02", "08:00", 8}});
    const QMap<QString, QString> targets =
        SessionSelectorUtility::getTargetInfos(SessionSelectorUtility::getExerciseInfos());
    EXPECT_EQ(targets, (QMap<QString, QString>{{"0", "10 sec"}, {"4", "10 reps"}, {"7", "7 reps"}}));
    EXPECT_TRUE(SessionSelectorUtility::getTargetInfos({}).isEmpty());
}

// The map built in one go must agree with single lookups. The rows cover different shapes: 50 and
// 40 on one day for Plank give 45, Push-up has one result of 12, and Squat's 7, 8 and 30 on three
// days give 15.
TEST_F(Catalogue, TargetTextsOfTheCatalogueAreEachExercisesOwnTarget) {
    save({{0, "2024-03-01", "08:00", 40},
          {0, "2024-03-01", "09:00", 50},
          {4, "2024-03-02", "08:00", 12},
          {7, "2024-03-01", "08:00", 7},
          {7, "2024-03-02", "08:00", 8},
          {7, "2024-03-03", "07:00", 30}});
    const QMap<QString, QString> exercises = SessionSelectorUtility::getExerciseInfos();
    const QMap<QString, QString> targets = SessionSelectorUtility::getTargetInfos(exercises);
    ASSERT_EQ(targets.keys(), exercises.keys());
    for (const QString& id : exercises.keys()) {
        // Looked up alone, on a connection of its own.
        const QString alone = QString("%1 %2")
                                  .arg(delegate().getExerciseTarget(id.toInt()))
                                  .arg(delegate().getExerciseUnit(id.toInt()).value_or(QString()));
        EXPECT_EQ(targets.value(id), alone) << id.toStdString();
    }
    EXPECT_EQ(targets.value("0"), "45 sec");
}

TEST_F(Catalogue, TargetTextsCarryNothingFromOneExerciseToTheNext) {
    // Read in key order on one statement: 0 has results, 4 and 7 none.
    save({{0, "2024-03-01", "08:00", 40}, {0, "2024-03-02", "08:00", 60}});
    EXPECT_EQ(SessionSelectorUtility::getTargetInfos(SessionSelectorUtility::getExerciseInfos()),
              (QMap<QString, QString>{{"0", "50 sec"}, {"4", "10 reps"}, {"7", "10 reps"}}));
}

// Runs without a launch and removes the database after the bundle has set the main path, so the
// lookup goes to the right folder and finds no file.
TEST(CatalogueWithoutResources, MissingResourceDatabaseGivesEmptyMaps) {
    testsupport::FixtureBundle bundle;
    QFile::remove(bundle.databasePath());
    EXPECT_TRUE(SessionSelectorUtility::getSessionInfos(1).isEmpty());
    EXPECT_TRUE(SessionSelectorUtility::getExerciseInfos().isEmpty());
}

} // namespace
