#include "CoreFixture.h"
#include "TestSupport.h"

#include "core/AchievementIndex.h"
#include "core/AchievementTotal.h"
#include "core/Database.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <random>

using testsupport::execSql;
using testsupport::userDatabase;

namespace {

std::optional<double> kept() {
    db::Connection connection(userDatabase(), db::Connection::Mode::ReadOnly);
    return AchievementTotal::read(connection.handle());
}

// Every row's value in the table's order, one at a time, as a loop over the rows adds them.
double walked() {
    db::Connection connection(userDatabase(), db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare("SELECT CalorieBurnt FROM Achievement NOT INDEXED");
    double sum = 0.0;
    while (statement.step()) {
        sum += statement.columnDouble(0);
    }
    return sum;
}

// The values of a trainer's saves, three decimals, so that the order of additions shows in the last
// bit; now and then NULL (a row from before the calories) or a whole number.
QStringList saves(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> thousandths(1, 99999);
    // One transaction, as the rows of one writer.
    QStringList sql{"BEGIN"};
    for (int i = 0; i < count; ++i) {
        const int pick = thousandths(random);
        const QString value = pick % 11 == 0  ? QString("NULL")
                              : pick % 7 == 0 ? QString::number(pick % 50) + ".0"
                                              : QString::number(pick / 1000.0, 'f', 3);
        sql << QString(
                   "INSERT into Achievement(AchievementId, ExerciseId, ExerciseDate, ExerciseTime, Achieved, "
                   "CalorieBurnt) values (NULL, %1, '2024-03-05', '08:00', 10, %2)")
                   .arg(pick % 9)
                   .arg(value);
    }
    sql << "COMMIT";
    return sql;
}

// The launch's builder, to its end.
void build() {
    AchievementIndexBuilder builder(userDatabase());
    builder.start();
    builder.wait();
}

class AchievementTotalTest : public ::testing::Test {
protected:
    testsupport::FixtureBundle bundle;
};

TEST_F(AchievementTotalTest, IsTheWalkOfTheTableToTheLastBitThroughEveryWrite) {
    testsupport::LaunchedApp app;
    ASSERT_EQ(kept(), std::optional<double>(0.0));
    // Each step as some writer makes it (these statements run on connections without running_sum(), as
    // an older trainer's would), then whether the total is still kept.
    struct Step {
        const char* name;
        QStringList sql;
        bool stillKept;
        // Kept, but no longer the walk's until the next launch has counted the rows.
        bool stale = false;
    } steps[] = {
        {"saves", saves(3000, 1), true},
        {"a row with a text for its calories",
         {"INSERT INTO Achievement (CalorieBurnt) VALUES ('x')"},
         false},
        {"made again by the launch's builder", {}, true},
        {"more saves", saves(500, 2), true},
        {"a row put before the last",
         {"INSERT INTO Achievement (AchievementId, CalorieBurnt) VALUES (-5, 1.25)"},
         false},
        {"rebuilt", {}, true},
        {"the last row deleted",
         {"DELETE FROM Achievement WHERE AchievementId = (SELECT max(AchievementId) FROM Achievement)"},
         false},
        // Its id comes again, not after the kept last one.
        {"a save after the delete", saves(1, 3), false},
        {"rebuilt after the delete", {}, true},
        // Another program's delete in the middle shows in the count only, which the next launch reads
        // before anything else.
        {"a row deleted in the middle", {"DELETE FROM Achievement WHERE AchievementId = 20"}, true, true},
        {"the next launch", {"-- launch"}, false},
        {"a save after it", saves(1, 8), false},
        {"rebuilt after the middle delete", {}, true},
        {"a value changed", {"UPDATE Achievement SET CalorieBurnt = 0.5 WHERE AchievementId = 30"}, false},
        {"rebuilt after the change", {}, true},
        {"saves after the rebuild", saves(200, 4), true},
        {"emptied as an older trainer's reset does", {"DELETE from Achievement"}, false},
        {"saves after that reset", saves(300, 5), false},
        {"rebuilt after that reset", {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.sql.isEmpty()) {
            build();
        } else if (step.sql.front() == "-- launch") {
            AchievementTotal::forgetCounts();
        } else {
            execSql(userDatabase(), step.sql);
        }
        const std::optional<double> total = kept();
        EXPECT_EQ(total.has_value(), step.stillKept);
        if (total && !step.stale) {
            // To the last bit.
            EXPECT_EQ(*total, walked());
        }
    }
    EXPECT_NE(walked(), 0.0);

    // The trainer's own reset: nothing left, 0.0 kept, and the saves after it add up again.
    {
        db::Connection connection(userDatabase());
        QString failure;
        EXPECT_TRUE(AchievementTotal::deleteAllResults(connection, failure)) << failure.toStdString();
    }
    EXPECT_EQ(kept(), std::optional<double>(0.0));
    execSql(userDatabase(), saves(400, 6));
    ASSERT_TRUE(kept().has_value());
    EXPECT_EQ(*kept(), walked());
}

TEST_F(AchievementTotalTest, AnOlderFileGetsItFromTheBuilderAndNoneWithoutCalories) {
    QDir().mkpath(QFileInfo(userDatabase()).path());
    for (const bool calories : {true, false}) {
        SCOPED_TRACE(calories ? "with calories" : "without the calories column");
        QFile::remove(userDatabase());
        execSql(userDatabase(),
                {QString("CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, ExerciseId INTEGER, "
                         "ExerciseDate TEXT, ExerciseTime TEXT, Achieved INTEGER%1)")
                     .arg(calories ? ", CalorieBurnt DOUBLE" : "")});
        if (calories) {
            execSql(userDatabase(), saves(2000, 7));
        }
        EXPECT_FALSE(kept().has_value());
        build();
        EXPECT_EQ(kept().has_value(), calories);
        if (calories) {
            EXPECT_EQ(*kept(), walked());
        }
        // Either way the reset empties the table.
        execSql(userDatabase(), {"INSERT INTO Achievement (ExerciseId) VALUES (1)"});
        db::Connection connection(userDatabase());
        QString failure;
        EXPECT_TRUE(AchievementTotal::deleteAllResults(connection, failure)) << failure.toStdString();
        db::Statement count = connection.prepare("SELECT count(*) FROM Achievement");
        EXPECT_TRUE(count.step());
        EXPECT_EQ(count.columnInt(0), 0);
    }
}

} // namespace
