/*
 * Drives the results screens as a user would, from home through the menu to the calories, the
 * exercise list, an exercise's statistics and its graph, and compares what they show with rows
 * written straight into the user database. The fixture supplies a small bundle of three exercises
 * and helpers that store rows, open a screen and read its cells. The helpers that open the menu or
 * the calories start from home, so tests that open several screens pop to the root in between.
 * Sums and statistics are also checked with the database's indexes dropped, since these may change
 * the speed of a query but not its answer. Time, slides and decodes move on just when a test asks
 * for it.
 */
#include "BrokenDatabase.h"
#include "CatalogueFixture.h"
#include "LocalZone.h"
#include "ScreenChecks.h"
#include "TestSupport.h"
#include "workout/RootViewController.h"
#include "workout/SessionEndViewController.h"

#include "catalogue/CaloriesResultCellView.h"
#include "catalogue/CaloriesResultViewController.h"
#include "catalogue/ExerciseListViewController.h"
#include "catalogue/ExerciseResultDetailViewController.h"
#include "catalogue/ExerciseResultUtility.h"
#include "catalogue/PlotViewController.h"
#include "catalogue/ResultCommonCellView.h"
#include "catalogue/ResultOtherCellView.h"
#include "catalogue/ResultsMenuCellView.h"
#include "catalogue/ResultsMenuViewController.h"

#include "core/AchievementIndex.h"
#include "core/Database.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/graph/GraphHostingView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BusyOverlay.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollIndicator.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

// Today in the tests' virtual clock.
const QDate kToday(2024, 3, 5);

// Offsets count from kToday: day(0) is "2024-03-05" and day(-7) is "2024-02-27", as that February
// has 29 days. Positive offsets give days after today.
QString day(int offset) {
    return kToday.addDays(offset).toString("yyyy-MM-dd");
}

// One saved result; a calorie value below 0 is stored as NULL, as rows of an older version have it.
struct Saved {
    int exerciseId;
    QString date;
    QString time;
    int achieved;
    double calories = 0.0;
};

// Builds the statement as plain text without escaping, so dates and times must hold no quotes.
// Calories keep three decimals: {1, "2021-03-05", "08:00", 12, 3.456} ends in "12, 3.456)", and
// -1.0 ends in "12, NULL)" in its place.
QString insertSql(const Saved& r) {
    return QString("INSERT INTO Achievement (ExerciseId, ExerciseDate, ExerciseTime, Achieved, CalorieBurnt) "
                   "VALUES (%1, '%2', '%3', %4, %5)")
        .arg(r.exerciseId)
        .arg(r.date, r.time)
        .arg(r.achieved)
        .arg(r.calories < 0 ? QString("NULL") : QString::number(r.calories, 'f', 3));
}

// Drops the trainer's indexes of results and the calories' kept total, as a file of an older version
// has neither.
void dropIndexes(const QString& database) {
    QStringList drops;
    for (const QString& name : AchievementIndexBuilder::indexNames()) {
        drops << "DROP INDEX " + name;
    }
    // SQLite drops with a table just the triggers attached to that table, so these two are named
    // in statements of their own and go first.
    for (const char* trigger : {"AchievementTotalInsert", "AchievementTotalUpdate"}) {
        drops << QString("DROP TRIGGER ") + trigger;
    }
    drops << "DROP TABLE AchievementTotal";
    testsupport::execSql(database, drops);
}

int rowCount(const QString& database) {
    db::Connection connection(database, db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare("SELECT count(*) FROM Achievement");
    // A query that yields no row gives -1, which no expected count equals.
    return statement.step() ? statement.columnInt(0) : -1;
}

// Three exercises; the first names two pictures of the bundle and, in its unit and extra columns, texts
// that name none.
class Results : public testsupport::CatalogueBundleTest {
protected:
    // The first exercise's picture names carry a leading space and a trailing newline, so its two
    // pictures are found just when the names are trimmed. The second has a text long enough to
    // overflow its box, which the scrolling and keyboard tests need.
    QStringList exerciseRows() const override {
        return {
            "INSERT INTO exercise VALUES (1, 'Bridge', 'Lift the hips.', ' b_1.png', 'b_2.png\n', 'reps', "
            "'nothing.png', 1.0)",
            "INSERT INTO exercise VALUES (2, 'Crunch', 'Lie on your back with your knees bent and your feet "
            "flat "
            "on the floor. Curl up until your shoulders leave the floor, hold for a breath, then lower "
            "yourself "
            "slowly. Keep your neck long and your chin off your chest, and breathe out as you rise.', "
            "'c_1.png', "
            "'c_2.png', 'reps', '', 1.0)",
            "INSERT INTO exercise VALUES (3, 'Squat', 'Sit back.', 'c_1.png', 'c_2.png', 'reps', '', 1.0)",
            "INSERT INTO List VALUES (1, 'b_1.png')",
            "INSERT INTO List VALUES (2, 'c_1.png')",
            "INSERT INTO List VALUES (3, 'c_1.png')"};
    }
    // Pictures are written for the names the exercises use, and "nothing.png" is left without one.
    void prepareBundle() const override {
        writePicture("b_1.png", Qt::red);
        writePicture("b_2.png", Qt::green);
        writePicture("c_1.png", Qt::blue);
        writePicture("c_2.png", Qt::yellow);
    }
    void SetUp() override {
        // The default locale belongs to the whole process, so it is kept here for TearDown and
        // replaced before the base class sets up: expected texts such as "05 Mar 2021" and "3.5"
        // depend on English month names and a decimal point.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        CatalogueBundleTest::SetUp();
    }
    void TearDown() override {
        // The reverse of SetUp: the base class tears down while the test's locale still holds,
        // then the former one returns.
        CatalogueBundleTest::TearDown();
        QLocale::setDefault(m_locale);
    }

    QString database() { return delegate().userDataDBPath; }
    // Inserts the rows in the order given, so their ids rise in that order; the tests of ties rely
    // on this. A screen that is already open is not told of them.
    void save(const std::vector<Saved>& rows) {
        QStringList sql;
        for (const Saved& r : rows) {
            sql << insertSql(r);
        }
        testsupport::execSql(database(), sql);
    }

    void tapRow(platform::TableView* table, int row) {
        // The row is scrolled into view first, so that it has a visible cell to click.
        table->scrollToRowAtIndexPath({0, row}, false);
        platform::TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->isVisible());
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
        // A second of test time lets the transition started by the tap finish, so callers can look
        // at the top screen right away.
        advance(1);
    }

    // Home, Results: the menu, as a user gets there.
    ResultsMenuViewController* openMenu() {
        // Needs the home screen on top, since that is where the RESULTS button is looked for.
        EXPECT_TRUE(tap(localized("RESULTS"), window()));
        advance(1);
        return topAs<ResultsMenuViewController>();
    }
    CaloriesResultViewController* openCalories() {
        ResultsMenuViewController* menu = openMenu();
        if (!menu) {
            return nullptr;
        }
        // Row 1 of the menu is the calories; row 0 is the exercise list.
        tapRow(menu->m_ctrlTable, 1);
        return topAs<CaloriesResultViewController>();
    }
    // The exercise list in results mode, then the row of that exercise.
    ExerciseResultDetailViewController* openResults(int exerciseId) {
        // The 2 asks for the list in results mode, the same value the menu test finds in m_iType.
        // If no record has the id, nothing is tapped, the list stays on top and the caller gets
        // null.
        ExerciseListViewController* list = testsupport::openExerciseList(navigation(), 2);
        for (const auto& record : list->m_arrRecords) {
            if (record->m_ExerciseInfo.m_iId == exerciseId) {
                tapRow(list->m_ctrlTable, record->m_iIndex);
            }
        }
        return topAs<ExerciseResultDetailViewController>();
    }

    // The four values as shown, "a | b | c | d".
    std::string caloriesShown(CaloriesResultViewController* screen) {
        QStringList shown;
        for (int row = 0; row < 4; ++row) {
            // A row without a cell reads "no cell", so a failed comparison shows which row was
            // missing.
            auto* cell =
                qobject_cast<CaloriesResultCellView*>(screen->m_ctrlTable->cellForRowAtIndexPath({0, row}));
            shown << (cell ? cell->m_ctrlLblValue->text() : QString("no cell"));
        }
        return shown.join(" | ").toStdString();
    }
    std::string valueShown(ExerciseResultDetailViewController* screen, int row) {
        // Two kinds of cell carry the statistics: rows 1 to 7 have a label and a value, while row
        // 0 has a single line of text that holds both. The scroll comes first because lower rows
        // may be out of view.
        screen->m_ctrlTable->scrollToRowAtIndexPath({0, row}, false);
        platform::TableViewCell* cell = screen->m_ctrlTable->cellForRowAtIndexPath({0, row});
        if (auto* common = qobject_cast<ResultCommonCellView*>(cell)) {
            return common->m_ctrlValue->text().toStdString();
        }
        if (auto* other = qobject_cast<ResultOtherCellView*>(cell)) {
            return other->m_ctrlLblText->text().toStdString();
        }
        return "no cell";
    }
    platform::AlertController* alert() {
        // Null when nothing is presented or when it is something other than an alert, so a test
        // can use it to see that a question has closed.
        return dynamic_cast<platform::AlertController*>(navigation().presentedViewController());
    }

private:
    // The default locale from before the test, put back in TearDown.
    QLocale m_locale;
};

} // namespace

TEST_F(Results, CaloriesCountByCalendarDate) {
    // Each row's calories a power of two, so every sum says which rows it took.
    struct Row {
        // Offsets stand on both sides of each limit: -6 is in the week and -7 out, -29 is in the
        // month and -30 out. A day after today, offset 4, counts in every period, as there is no
        // upper limit.
        int offset;
        double calories;
        bool inToday, inWeek, inMonth;
    } rows[] = {
        {0, 1.0, true, true, true},    {-1, 2.0, false, true, true},    {-6, 4.0, false, true, true},
        {-7, 8.0, false, false, true}, {-29, 16.0, false, false, true}, {-30, 32.0, false, false, false},
        {4, 64.0, true, true, true},   {0, -1.0, true, true, true},
    };
    std::vector<Saved> saved;
    double sums[4] = {0, 0, 0, 0};
    for (const Row& r : rows) {
        saved.push_back({1, day(r.offset), "08:00", 10, r.calories});
        // A NULL adds nothing. The sums come to 1 + 64 = 65 for today, 71 for the week, 95 for the
        // month and 127 in total.
        const double value = r.calories < 0 ? 0.0 : r.calories;
        sums[0] += r.inToday ? value : 0.0;
        sums[1] += r.inWeek ? value : 0.0;
        sums[2] += r.inMonth ? value : 0.0;
        sums[3] += value;
    }
    save(saved);
    CaloriesResultViewController* screen = openCalories();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_ctrlLblTitle->text(), localized("Lang_Calories"));
    EXPECT_EQ(screen->m_ctrlLblSubTitle->text(), localized("Lang_Estimated_Calories_Burnt"));
    EXPECT_EQ(screen->m_ctrlBtnReset->text(), localized("RESET"));
    ASSERT_EQ(screen->m_arrResults.size(), 4u);
    QStringList expected;
    for (int row = 0; row < 4; ++row) {
        // The sums are checked as numbers and then as text with one decimal, so a mistake in the
        // formatting is told from one in the query.
        EXPECT_DOUBLE_EQ(screen->m_arrResults[static_cast<std::size_t>(row)], sums[row]) << row;
        expected << QString::number(sums[row], 'f', 1);
    }
    EXPECT_EQ(caloriesShown(screen), expected.join(" | ").toStdString());
    const char* keys[] = {"Lang_Last24Hrs", "Lang_LastWeek", "Lang_LastMonth", "Lang_Total"};
    for (int row = 0; row < 4; ++row) {
        auto* cell =
            qobject_cast<CaloriesResultCellView*>(screen->m_ctrlTable->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->m_ctrlLblText->text(), localized(keys[row]));
    }
    // A row is only a line of text: a tap leaves it unselected and opens nothing.
    tapRow(screen->m_ctrlTable, 2);
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(screen->m_ctrlTable->indexPathForSelectedRow().has_value());
}

TEST_F(Results, CaloriesRoundHalvesToEvenAsTheFormatSays) {
    // 0.25 and 6.25 are exact binary halves; C's printf writes them to even.
    save({{1, day(0), "08:00", 10, 0.25}, {1, day(-1), "08:00", 10, 6.0}, {1, day(-40), "08:00", 10, 0.5}});
    CaloriesResultViewController* screen = openCalories();
    ASSERT_NE(screen, nullptr);
    // Today's 0.25 shows as 0.2. The week and the month have 0.25 + 6.0 = 6.25, shown as 6.2. The
    // total of 6.75 is also a half, but there the even digit lies above, so it shows as 6.8.
    EXPECT_EQ(caloriesShown(screen), "0.2 | 6.2 | 6.2 | 6.8");
}

TEST_F(Results, TheCaloriesIndexChangesNoSum) {
    // Saved out of date order, with NULLs among them, around the cut-offs.
    std::vector<Saved> saved;
    for (int i = 0; i < 120; ++i) {
        // As 7 and 40 share no factor, the 120 rows visit each of the 40 days from 4 after today
        // to 35 before it three times, in scattered order. Each ninth row is NULL and the rest run
        // from 0 to 1.6.
        saved.push_back({1 + i % 3, day(4 - (i * 7) % 40), "08:00", 10, i % 9 == 0 ? -1.0 : 0.1 * (i % 17)});
    }
    save(saved);
    CaloriesResultViewController* indexed = openCalories();
    ASSERT_NE(indexed, nullptr);
    const std::string shown = caloriesShown(indexed);
    // Copied, because getResults below fills the screen's own list again.
    const std::vector<double> sums = indexed->m_arrResults;
    dropIndexes(database());
    // The same screen asks again after the drop, so the two answers differ in nothing but the
    // indexes.
    indexed->getResults();
    ASSERT_EQ(indexed->m_arrResults.size(), sums.size());
    for (std::size_t row = 0; row < sums.size(); ++row) {
        // A period's rows may come in another order without the index, and adding doubles in
        // another order can change the last bits; hence a tolerance here.
        EXPECT_NEAR(indexed->m_arrResults[row], sums[row], 1e-9) << row;
    }
    // The total adds the rows in the table's order with and without them, to the last bit.
    EXPECT_EQ(indexed->m_arrResults[3], sums[3]);
    // The cells are built anew from the fresh sums; without this the comparison would read the old
    // texts.
    indexed->m_ctrlTable->reloadData();
    EXPECT_EQ(caloriesShown(indexed), shown);
}

TEST_F(Results, EachPeriodIsTheSumOfItsRowsInTheDatabasesOrder) {
    // Halves and twentieths, so that the order of the additions shows in the last decimal; NULLs, rows
    // from before the cut-offs and after today.
    std::vector<Saved> saved;
    for (int i = 0; i < 300; ++i) {
        // The days run from 3 after today to 41 before it in scattered order, as 13 and 45 share
        // no factor. Each thirteenth row is NULL, the others range from 0 to 1.4.
        saved.push_back(
            {1 + i % 5, day(3 - (i * 13) % 45), "08:00", 10, i % 13 == 0 ? -1.0 : 0.05 * (i % 29)});
    }
    save(saved);
    // The statements summed one row at a time, as the rows come; the total in the table's own order, the
    // one its kept sum has whatever indexes there are.
    auto summed = [this] {
        std::vector<double> sums;
        db::Connection connection(database(), db::Connection::Mode::ReadOnly);
        // The numbers are days back, with 0 for no limit at all. The comparison is strict, so 1
        // means later than yesterday, which is today on, and 7 means from "2024-02-28" on. Text
        // comparison works because the stored form puts year, month and day in that order with
        // fixed widths.
        for (int n : {1, 7, 30, 0}) {
            db::Statement statement = connection.prepare(
                n > 0 ? QString("SELECT CalorieBurnt from Achievement where ExerciseDate > ?")
                      : QString("SELECT CalorieBurnt from Achievement NOT INDEXED"));
            statement.bindText(1, kToday.addDays(-n).toString("yyyy-MM-dd"));
            double sum = 0.0;
            while (statement.step()) {
                sum += statement.columnDouble(0);
            }
            sums.push_back(sum);
        }
        return sums;
    };
    // The indexed round has to come first, since nothing in this test builds the indexes again
    // once they are dropped.
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed" : "without indexes");
        if (!indexed) {
            dropIndexes(database());
        }
        CaloriesResultViewController* screen = openCalories();
        ASSERT_NE(screen, nullptr);
        // Computed anew in each round, after any drop, so that it meets the same indexes as the
        // screen and adds the rows in the same order.
        const std::vector<double> expected = summed();
        ASSERT_EQ(screen->m_arrResults.size(), expected.size());
        for (std::size_t row = 0; row < expected.size(); ++row) {
            // To the last bit.
            EXPECT_EQ(screen->m_arrResults[row], expected[row]) << row;
            EXPECT_EQ(screen->getCalories(std::array{1, 7, 30, 0}[row]), expected[row]) << row;
        }
        // Back to home, where the next openCalories starts.
        navigation().popToRootViewController(false);
        advance(1);
    }
}

TEST_F(Results, TodayIsTheWholeCalendarDayAroundClockChanges) {
    // Has to be in force before the table of cases is built, as its QDateTime values are read in
    // the local zone.
    const testsupport::LocalZone berlin("Europe/Berlin");
    struct Case {
        const char* name;
        QDateTime now;
    } cases[] = {
        // 25 hours long: 24 hours back is still today.
        {"late on the day the clocks go back", QDateTime(QDate(2024, 10, 27), QTime(23, 30))},
        // The day before was 23 hours long: 24 hours back is the day before yesterday.
        {"early on the day after the clocks go forward", QDateTime(QDate(2024, 4, 1), QTime(0, 30))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::clock().setTime(c.now);
        const QDate today = c.now.date();
        // The first case's rows are from October and the second's today is in April, so left in
        // place they would lie after today and count in every period.
        testsupport::execSql(database(), {"DELETE FROM Achievement"});
        // The times sit close to midnight on purpose, yet just the dates may decide. Today gives
        // 1.0; the week adds yesterday for 3.0 and leaves out the seventh day back; the month and
        // the total take that too, for 7.0. A limit 24 hours back would show 0.0 for today in the
        // first case and 3.0 in the second.
        save({{1, today.toString("yyyy-MM-dd"), "00:10", 10, 1.0},
              {1, today.addDays(-1).toString("yyyy-MM-dd"), "23:50", 10, 2.0},
              {1, today.addDays(-7).toString("yyyy-MM-dd"), "23:50", 10, 4.0}});
        CaloriesResultViewController* screen = openCalories();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(caloriesShown(screen), "1.0 | 3.0 | 7.0 | 7.0");
        navigation().popToRootViewController(false);
        advance(1);
    }
}

TEST_F(Results, AnsweringNoKeepsEveryResultAndYesDeletesThemAll) {
    save({{1, day(0), "08:00", 10, 1.5}, {2, day(-3), "09:00", 12, 2.2}, {3, day(-40), "10:00", 8, 0.5}});
    // No comes first, so that the three rows are still there for the round that answers Yes.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Lang_Yes" : "Lang_No");
        // The log is emptied each round so that the count of one tap below is not raised by the
        // round before.
        testsupport::clearLog();
        CaloriesResultViewController* screen = openCalories();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(tap(screen->m_ctrlBtnReset));
        EXPECT_EQ(testsupport::logCount("BtnClickedReset"), 1);
        advance(0.5);
        ASSERT_NE(alert(), nullptr);
        EXPECT_TRUE(alert()->title().isEmpty());
        EXPECT_EQ(alert()->message(), localized("Lang_DeleteConfirm"));
        ASSERT_EQ(alert()->actions().size(), 2u);
        EXPECT_EQ(alert()->actions()[0].title, localized("Lang_Yes"));
        EXPECT_EQ(alert()->actions()[1].title, localized("Lang_No"));
        // Nothing is deleted while the question stands.
        EXPECT_EQ(rowCount(database()), 3);
        ASSERT_TRUE(tap(localized(yes ? "Lang_Yes" : "Lang_No")));
        advance(1);
        EXPECT_EQ(alert(), nullptr);
        EXPECT_EQ(top(), screen);
        if (yes) {
            EXPECT_EQ(rowCount(database()), 0);
            // The same open screen must show zeros at once, without being opened again.
            EXPECT_EQ(caloriesShown(screen), "0.0 | 0.0 | 0.0 | 0.0");
        } else {
            EXPECT_EQ(rowCount(database()), 3);
            // Today has 1.5; the week and the month add 2.2 for 3.7; the row of 40 days ago enters
            // the total alone, for 4.2.
            EXPECT_EQ(caloriesShown(screen), "1.5 | 3.7 | 3.7 | 4.2");
        }
        navigation().popToRootViewController(false);
        advance(1);
    }
}

// The reset deletes everything: its question opens on No, so neither Return nor Escape deletes.
TEST_F(Results, TheResetQuestionStartsOnNoAndEscapeAnswersNo) {
    save({{1, day(0), "08:00", 10, 1.5}});
    // The focus lookup below works for the active window, and the keys are sent to the widget it
    // finds.
    QApplication::setActiveWindow(window());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        CaloriesResultViewController* screen = openCalories();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(tap(screen->m_ctrlBtnReset));
        advance(0.5);
        ASSERT_NE(alert(), nullptr);
        auto* focus = qobject_cast<QPushButton*>(QApplication::focusWidget());
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->text(), localized("Lang_No"));
        // The key goes to the focused button itself, as it would from a keyboard, so both the
        // default answer and the handling of Escape are tried.
        QTest::keyClick(focus, key);
        advance(1);
        EXPECT_EQ(alert(), nullptr);
        EXPECT_EQ(rowCount(database()), 1);
        EXPECT_EQ(caloriesShown(screen), "1.5 | 1.5 | 1.5 | 1.5");
        navigation().popToRootViewController(false);
        advance(1);
    }
}

TEST_F(Results, RightAfterAnUpgradeTheScreensWaitForTheirIndexBehindTheOverlay) {
    // An older file with a long history, its indexes built by the launch's builder as the user goes on.
    dropIndexes(database());
    // Makes 400000 rows, a third for each exercise, with results from 1 to 40 and dates in the
    // first three months of 2024. Each has 0.25 calories, a value that binary holds exactly, so
    // the total of 100000 can be compared without a tolerance.
    testsupport::execSql(
        database(),
        {QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) "
                 "INSERT INTO Achievement (ExerciseId, ExerciseDate, ExerciseTime, Achieved, "
                 "CalorieBurnt) SELECT 1 + i % 3, printf('2024-%02d-%02d', 1 + i % 3, 1 + i % 28), "
                 "'08:00', 1 + i % 40, 0.25 FROM n")});
    // The delegate's own builder is replaced, because that is the one the screens wait for. It
    // must start after the rows are in, or it would have little to do.
    delegate().m_indexBuilder = std::make_unique<AchievementIndexBuilder>(database());
    delegate().m_indexBuilder->start();

    // The user goes back before the calories have come: the overlay goes with the screen.
    CaloriesResultViewController* left = openCalories();
    ASSERT_NE(left, nullptr);
    // The checks of the waiting state mean something just while the builder still works, so the
    // test stops here if it has already finished; the long history is what keeps it busy.
    ASSERT_TRUE(delegate().m_indexBuilder->isRunning());
    EXPECT_TRUE(platform::BusyOverlay::isShowing());
    EXPECT_TRUE(left->m_ctrlTable->isHidden());
    // The reset is disabled along with the hidden table, so nothing can be deleted while the sums
    // are still to come.
    EXPECT_FALSE(left->m_ctrlBtnReset->isEnabled());
    ASSERT_TRUE(tap(left->m_ctrlBackBtn));
    advance(1);
    EXPECT_FALSE(platform::BusyOverlay::isShowing());
    navigation().popToRootViewController(false);
    advance(1);

    ExerciseResultDetailViewController* results = openResults(1);
    ASSERT_NE(results, nullptr);
    // The builder has to be still at work for this second screen too, or its overlay would have no
    // reason to show.
    ASSERT_TRUE(delegate().m_indexBuilder->isRunning());
    EXPECT_TRUE(platform::BusyOverlay::isShowing());
    EXPECT_TRUE(results->m_ctrlTable->isHidden());
    // The name is there already: it comes from the exercise's data, so it need not wait for the
    // indexes of the results.
    EXPECT_EQ(results->m_ctrlLblName->text(), "Bridge");
    // The window goes on meanwhile; the statistics come once their indexes are there.
    while (delegate().m_indexBuilder->isRunning()) {
        // Time moves in small steps so that events are handled while the builder works, and the
        // loop ends soon after it does.
        advance(0.05);
    }
    // A little more time after the builder's end lets the waiting screen take note, drop the
    // overlay and fill its table.
    advance(0.1);
    EXPECT_FALSE(platform::BusyOverlay::isShowing());
    EXPECT_FALSE(results->m_ctrlTable->isHidden());
    // Rows 2 and 3 are the smallest and largest result. Exercise 1 has the rows whose number
    // divides by 3, among them 120 with a result of 1 and 39 with a result of 40.
    EXPECT_EQ(valueShown(results, 2), "1");
    EXPECT_EQ(valueShown(results, 3), "40");
    navigation().popToRootViewController(false);
    advance(1);

    // Built: the calories show at once.
    CaloriesResultViewController* calories = openCalories();
    ASSERT_NE(calories, nullptr);
    EXPECT_FALSE(platform::BusyOverlay::isShowing());
    EXPECT_FALSE(calories->m_ctrlTable->isHidden());
    EXPECT_TRUE(calories->m_ctrlBtnReset->isEnabled());
    ASSERT_EQ(calories->m_arrResults.size(), 4u);
    EXPECT_EQ(calories->m_arrResults[3], 100000.0);
}

TEST_F(Results, AResetThatCannotDeleteSaysSoAndKeepsTheResults) {
    // A copy of the path, so the counts below read the same file whatever a fault does to the
    // delegate's path.
    const QString stored = database();
    using Fault = testsupport::BrokenDatabases::Fault;
    const testsupport::BrokenDatabases cases(delegate(),
                                             {Fault::UnreachableFolder, Fault::FullDisk, Fault::Locked});
    // Saved while the database still works; the faults come later, one at a time.
    save({{1, day(0), "08:00", 10, 1.5}, {2, day(-3), "09:00", 12, 2.25}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::clearLog();
        CaloriesResultViewController* screen = openCalories();
        ASSERT_NE(screen, nullptr);
        // Broken after the screen has opened, so the sums are loaded as usual and it is the
        // deletion that meets the fault.
        c.breakIt();
        ASSERT_TRUE(tap(screen->m_ctrlBtnReset));
        advance(0.5);
        ASSERT_TRUE(tap(localized("Lang_Yes")));
        advance(1);
        // A second alert has followed the question, and it has to be closed with OK before the
        // screen can be left.
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->title(), localized("Lang_ResetFailed_Title"));
        EXPECT_EQ(alert()->message(), localized("Lang_ResetFailed_Message"));
        EXPECT_EQ(testsupport::logLines().filter("could not be deleted").size(), 1);
        ASSERT_TRUE(tap(localized("Lang_OK")));
        advance(1);
        // Mended before the rows are counted and before the next round opens the screen, as both
        // need a database that can be read.
        c.mendIt();
        EXPECT_EQ(rowCount(stored), 2);
        navigation().popToRootViewController(false);
        advance(1);
    }
    // Mended, the reset goes through.
    CaloriesResultViewController* screen = openCalories();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tap(screen->m_ctrlBtnReset));
    advance(0.5);
    ASSERT_TRUE(tap(localized("Lang_Yes")));
    advance(1);
    EXPECT_EQ(alert(), nullptr);
    // The same screen and the same rows as in the failed rounds, so a reset that failed leaves
    // nothing behind that blocks a later one.
    EXPECT_EQ(rowCount(stored), 0);
}

TEST_F(Results, StatisticsOfNoneOneAndThreeResults) {
    struct Case {
        const char* name;
        std::vector<Saved> rows;
        // The rows in "three" are stored out of order, so first and latest must come from date and
        // time and not from the ids. By time they are 10, 15, 7. The average is 32 / 3 = 10.67,
        // shown as 10: the fraction is cut off, not rounded. The NULL adds nothing to the
        // calories, 1.0 + 0.3 = 1.3.
        QStringList expected; // date, first, latest, minimum, maximum, average, total, calories
    } cases[] = {
        {"none", {}, {"", "0", "0", "0", "0", "0", "0", "0.0"}},
        {"one",
         {{1, "2021-03-05", "08:00", 12, 3.456}},
         {"05 Mar 2021", "12", "12", "12", "12", "12", "12", "3.5"}},
        {"three",
         {{1, "2021-03-01", "09:00", 15, 1.0},
          {1, "2021-03-02", "08:00", 7, -1.0},
          {1, "2021-03-01", "08:00", 10, 0.3}},
         {"02 Mar 2021", "10", "7", "7", "15", "10", "32", "1.3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table, so its numbers rest on its own rows.
        testsupport::execSql(database(), {"DELETE FROM Achievement"});
        std::vector<Saved> rows = c.rows;
        // Another exercise's results count for nothing here.
        rows.push_back({2, "2022-01-01", "07:00", 99, 50.0});
        save(rows);
        const QStringList got{
            ExerciseResultUtility::getLastCompletedDate(1), ExerciseResultUtility::getFirstCompletedReps(1),
            ExerciseResultUtility::getLastCompletedReps(1), ExerciseResultUtility::getMinimumReps(1),
            ExerciseResultUtility::getMaximumReps(1),       ExerciseResultUtility::getAverageReps(1),
            ExerciseResultUtility::getTotalReps(1),         ExerciseResultUtility::getTotalCaloriesBurnt(1)};
        EXPECT_EQ(got.join(" | ").toStdString(), c.expected.join(" | ").toStdString());
    }
}

TEST_F(Results, ResultsThatTieComeLowestIdFirst) {
    // Same date and time: the first saved is both the first and the latest result.
    save({{1, "2021-03-01", "08:00", 5, 0.0},
          {1, "2021-03-01", "08:00", 9, 0.0},
          {1, "2021-03-01", "08:00", 7, 0.0},
          {1, "2021-02-01", "08:00", 3, 0.0},
          {1, "2021-04-01", "08:00", 4, 0.0},
          {1, "2021-04-01", "08:00", 6, 0.0}});
    // The 3 of February is first without a tie. April has two results at the same moment, 4 and
    // then 6, and the one with the lower id is taken as the latest.
    EXPECT_EQ(ExerciseResultUtility::getFirstCompletedReps(1).toStdString(), "3");
    EXPECT_EQ(ExerciseResultUtility::getLastCompletedReps(1).toStdString(), "4");
    // What remains is one moment with 5, 9 and 7 in the order of their ids, so first and latest
    // are both the 5.
    testsupport::execSql(database(), {"DELETE FROM Achievement WHERE ExerciseDate <> '2021-03-01'"});
    EXPECT_EQ(ExerciseResultUtility::getFirstCompletedReps(1).toStdString(), "5");
    EXPECT_EQ(ExerciseResultUtility::getLastCompletedReps(1).toStdString(), "5");
}

TEST_F(Results, TheIndexesChangeNoStatistic) {
    // Out of date order, ties on the day and time and on the result, NULL calories, three exercises.
    std::vector<Saved> saved;
    for (int i = 0; i < 150; ++i) {
        // Days run from today to 59 back, hours from 07 to 10, results from 1 to 13, and each
        // eleventh row has no calories. The hour is padded to two digits because times are stored
        // as text, where "7:00" would sort after "10:00".
        saved.push_back({1 + i % 3, day(-((i * 37) % 60)),
                         QString("%1:00").arg(7 + (i * 5) % 4, 2, 10, QChar('0')), 1 + (i * 7) % 13,
                         i % 11 == 0 ? -1.0 : 0.05 * (i % 23)});
    }
    save(saved);
    // Collects all eight statistics of all three exercises into one string, so a single comparison
    // covers them and a failure shows the value that differs.
    auto statistics = [] {
        QStringList all;
        for (int id = 1; id <= 3; ++id) {
            all << ExerciseResultUtility::getLastCompletedDate(id)
                << ExerciseResultUtility::getFirstCompletedReps(id)
                << ExerciseResultUtility::getLastCompletedReps(id)
                << ExerciseResultUtility::getMinimumReps(id) << ExerciseResultUtility::getMaximumReps(id)
                << ExerciseResultUtility::getAverageReps(id) << ExerciseResultUtility::getTotalReps(id)
                << ExerciseResultUtility::getTotalCaloriesBurnt(id);
        }
        return all.join(" | ").toStdString();
    };
    // Reads rows 0 to 7 as the screen shows them, leaving out the graph row, and goes back home so
    // that it can be called a second time. If the screen did not open the result is an empty
    // string.
    auto screen = [this] {
        QStringList shown;
        ExerciseResultDetailViewController* results = openResults(2);
        for (int row = 0; results && row < 8; ++row) {
            shown << QString::fromStdString(valueShown(results, row));
        }
        navigation().popToRootViewController(false);
        advance(1);
        return shown.join(" | ").toStdString();
    };
    // Both are taken before the drop, as the indexes are gone for the rest of the test afterwards.
    const std::string indexed = statistics();
    const std::string indexedScreen = screen();
    dropIndexes(database());
    EXPECT_EQ(statistics(), indexed);
    EXPECT_EQ(screen(), indexedScreen);
}

TEST_F(Results, DatesOtherThanTheStoredFormAndUnreadableDatabasesGiveTheDefaults) {
    EXPECT_EQ(ExerciseResultUtility::getFormattedDate("2021-03-05"), "05 Mar 2021");
    EXPECT_EQ(ExerciseResultUtility::getFormattedDate("05/03/2021"), "");
    EXPECT_EQ(ExerciseResultUtility::getFormattedDate(""), "");
    save({{1, "2021-03-05", "08:00", 12, 3.0}});
    // The row just saved stays in the real file, and the path now leads into a folder that does
    // not exist. The defaults therefore come from the failed opening, not from an empty table.
    delegate().userDataDBPath = testsupport::homePath() + "/missing/UserData.sql";
    EXPECT_EQ(ExerciseResultUtility::getLastCompletedDate(1), "");
    EXPECT_EQ(ExerciseResultUtility::getTotalReps(1), "0");
    EXPECT_EQ(ExerciseResultUtility::getTotalCaloriesBurnt(1), "0.0");
    // Asking for statistics must not create a database at the path.
    EXPECT_FALSE(QFile::exists(delegate().userDataDBPath));
}

TEST_F(Results, ResultsScreenShowsTheExerciseAndItsStatistics) {
    save({{1, "2021-03-05", "08:00", 12, 3.456}});
    ExerciseResultDetailViewController* screen = openResults(1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_iExerciseId, 1);
    EXPECT_EQ(screen->m_ctrlLblName->text(), "Bridge");
    EXPECT_EQ(screen->m_ctrlLblDesc->toPlainText(), "Lift the hips.");
    EXPECT_EQ(screen->m_ctrlBtnBack->text(), localized("RETURN"));
    // Its pictures are decoded off the main thread, so its first frame waits for none; the animation
    // starts once they are in.
    EXPECT_TRUE(screen->m_ctrlImgExercise->animationImages().empty());
    // Runs the pending decodes to their end, which makes the following checks independent of how
    // fast the pictures load.
    testsupport::finishDecodes();
    EXPECT_EQ(screen->m_ctrlImgExercise->animationImages().size(), 2u);
    EXPECT_EQ(screen->m_ctrlImgExercise->animationDuration(), platform::Seconds(2.0));
    EXPECT_TRUE(screen->m_ctrlImgExercise->isAnimating());

    // Eight statistics and the graph row below them.
    ASSERT_EQ(screen->m_ctrlTable->numberOfRowsInSection(0), 9);
    // The first label is empty as a place holder, so that the index equals the row: row 0 is a
    // cell of another kind and its label is not compared.
    const QString labels[] = {"",
                              localized("Lang_Initial_Reps"),
                              localized("Lang_Min_Reps"),
                              localized("Lang_Max_Reps"),
                              localized("Lang_Average_Reps"),
                              localized("Lang_Percentage_Improvement"),
                              localized("Lang_Total_Reps"),
                              localized("Lang_Total_Calorie_Burnt")};
    // With one result, the first, smallest, largest, average and total are all 12 and the
    // improvement is 0.0. The 3.456 calories are rounded to 3.5.
    const QString values[] = {
        localized("Lang_Last_Completed") + ": 05 Mar 2021", "12", "12", "12", "12", "0.0", "12", "3.5"};
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(valueShown(screen, row), values[row].toStdString());
        if (auto* cell =
                qobject_cast<ResultCommonCellView*>(screen->m_ctrlTable->cellForRowAtIndexPath({0, row}))) {
            EXPECT_EQ(cell->m_ctrlLblText->text(), labels[row]);
            EXPECT_EQ(cell->reuseIdentifier(), "ResultCommonCellView");
        }
    }
    screen->m_ctrlTable->scrollToRowAtIndexPath({0, 8}, false);
    auto* graph = qobject_cast<ResultOtherCellView*>(screen->m_ctrlTable->cellForRowAtIndexPath({0, 8}));
    ASSERT_NE(graph, nullptr);
    // Rows 0 and 8 share a kind of cell with a text and a button. The graph row shows the button
    // and hides the text.
    EXPECT_TRUE(graph->m_ctrlBtn->isVisible());
    EXPECT_FALSE(graph->m_ctrlLblText->isVisible());
    EXPECT_EQ(graph->m_ctrlBtn->text(), localized("Lang_View_Graph"));

    // Any other row only deselects.
    tapRow(screen->m_ctrlTable, 3);
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(screen->m_ctrlTable->indexPathForSelectedRow().has_value());
    ASSERT_TRUE(tap(screen->m_ctrlBtnBack));
    advance(1);
    EXPECT_NE(topAs<ExerciseListViewController>(), nullptr);
}

TEST_F(Results, TheGraphRowOpensTheGraphOfTheSameExercise) {
    save({{3, "2021-03-05", "08:00", 20, 1.0}, {3, "2021-03-06", "08:00", 25, 1.0}});
    ExerciseResultDetailViewController* screen = openResults(3);
    ASSERT_NE(screen, nullptr);
    // The three ways a user or the table can ask for the graph: the button in the cell, the row
    // itself and the accessory's callback. Each has to lead to the same screen.
    const std::function<void()> ways[] = {
        [&] {
            auto* cell =
                qobject_cast<ResultOtherCellView*>(screen->m_ctrlTable->cellForRowAtIndexPath({0, 8}));
            ASSERT_NE(cell, nullptr);
            ASSERT_TRUE(tap(cell->m_ctrlBtn));
        },
        [&] { tapRow(screen->m_ctrlTable, 8); },
        [&] {
            screen->accessoryButtonTappedForRowWithIndexPath(screen->m_ctrlTable, {0, 8});
        },
    };
    for (const auto& open : ways) {
        // The row is brought into view before each way is tried, since the first one needs its
        // cell to exist.
        screen->m_ctrlTable->scrollToRowAtIndexPath({0, 8}, false);
        open();
        advance(1);
        auto* graph = topAs<PlotViewController>();
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->exerciseId, 3);
        EXPECT_EQ(graph->dataForPlot.size(), 2);
        // Qt Charts, loaded ahead by the results screen, draws the same two days.
        graph->hostingView->layoutIfNeeded();
        QLineSeries* series = graph->hostingView->chartSeries(0);
        ASSERT_NE(series, nullptr);
        // The horizontal value is the position of the day, counted from 0, and the vertical one
        // the repetitions: 20 on the first day and 25 on the second.
        EXPECT_EQ(series->points(), (QList<QPointF>{{0, 20}, {1, 25}}));
        EXPECT_FALSE(screen->m_ctrlTable->indexPathForSelectedRow().has_value());
        // Back to the same results screen, which the next way starts from.
        navigation().popViewController(false);
        advance(1);
        EXPECT_EQ(top(), screen);
    }
}

TEST_F(Results, ALongDescriptionScrollsUnderTheThinIndicator) {
    // The exercise with the longest description, which overflows its view.
    db::Connection connection(Utility::getResourseDatabasePath(), db::Connection::Mode::ReadOnly);
    // The id is looked up instead of written down, so the test follows the exercise texts if they
    // change.
    db::Statement longest =
        connection.prepare("SELECT exercise_id FROM exercise ORDER BY length(description) DESC LIMIT 1");
    ASSERT_TRUE(longest.step());
    ExerciseResultDetailViewController* screen = openResults(longest.columnInt(0));
    ASSERT_NE(screen, nullptr);
    advance(1);
    platform::TextView* description = screen->m_ctrlLblDesc;
    QScrollBar* bar = description->verticalScrollBar();
    // The text has to overflow, or the checks of bar and indicator below would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    // No desktop scroll bar with arrows beside the text: the thin indicator, while it moves.
    EXPECT_FALSE(bar->isVisible());
    auto* indicator = description->findChild<platform::ScrollIndicator*>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isVisible());
    // The key scrolls the text by itself, and that movement is what brings the indicator up.
    QTest::keyClick(description, Qt::Key_Down);
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(indicator->isVisible());
    // Waits half a second longer than the indicator lingers, so that it has had time to go.
    advance(platform::ScrollIndicator::lingerSeconds() + platform::Seconds(0.5));
    EXPECT_FALSE(indicator->isVisible());
}

TEST_F(Results, ResultsScreenWithoutResultsOrExerciseRow) {
    // An id the resource database does not know: the form's texts stay, the statistics are the defaults.
    for (const int id : {2, 42}) {
        SCOPED_TRACE(id);
        // Built and pushed by hand, because the exercise list has no row for 42 that could be
        // tapped. The id is set before the push, so it is there when the screen loads.
        auto screen = std::make_shared<ExerciseResultDetailViewController>();
        screen->m_iExerciseId = id;
        navigation().pushViewController(screen, false);
        advance(1);
        EXPECT_EQ(screen->m_ctrlLblName->text(), id == 2 ? "Crunch" : "");
        EXPECT_EQ(valueShown(screen.get(), 0), (localized("Lang_Last_Completed") + ": ").toStdString());
        for (int row = 1; row < 8; ++row) {
            // Improvement in row 5 and calories in row 7 have one decimal; the other statistics
            // are whole numbers.
            EXPECT_EQ(valueShown(screen.get(), row), row == 5 || row == 7 ? "0.0" : "0") << row;
        }
        navigation().popViewController(false);
        advance(1);
    }
}

TEST_F(Results, ImprovementFromTheFirstToTheLatestResult) {
    struct Case {
        // The change is measured against the first result: (15 - 10) / 10 gives 50.0 and the 12
        // between them plays no part. With a first result of 0 there is nothing to divide by, and
        // the screen shows 0.0. (17 - 16) / 16 is the 6.25 whose half goes to even.
        std::vector<int> achieved; // in the order they were done
        const char* shown;
    } cases[] = {
        {{10, 12, 15}, "50.0"},
        {{10, 5}, "-50.0"},
        {{3, 4}, "33.3"},
        {{8}, "0.0"},
        {{0, 9}, "0.0"},
        // 6.25 exactly: halves go to even, as C's printf writes them.
        {{16, 17}, "6.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        testsupport::execSql(database(), {"DELETE FROM Achievement"});
        std::vector<Saved> rows;
        for (std::size_t i = 0; i < c.achieved.size(); ++i) {
            // The position in the list becomes the date, from ten days ago on, so the results lie
            // in the order written in the case, with no ties.
            rows.push_back({1, day(static_cast<int>(i) - 10), "08:00", c.achieved[i], 0.0});
        }
        save(rows);
        ExerciseResultDetailViewController* screen = openResults(1);
        ASSERT_NE(screen, nullptr);
        // Row 5 holds the improvement.
        EXPECT_EQ(valueShown(screen, 5), c.shown);
        navigation().popToRootViewController(false);
        advance(1);
    }
}

TEST_F(Results, MenuRowsOpenTheListInResultsModeAndTheCalories) {
    ResultsMenuViewController* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_ctrlLblTitle->text(), localized("Lang_Results"));
    EXPECT_EQ(menu->m_ctrlBackBtn->text(), localized("RETURN"));
    ASSERT_EQ(menu->m_ctrlTable->numberOfSections(), 1);
    // A null header view: the menu's single section has no title.
    EXPECT_EQ(menu->m_ctrlTable->headerViewForSection(0), nullptr);
    ASSERT_EQ(menu->m_ctrlTable->numberOfRowsInSection(0), 2);
    const char* titles[] = {"Lang_Exercise", "Lang_Calories"};
    const char* pictures[] = {"ResultExercise.png", "ResultCalories.png"};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        auto* cell = qobject_cast<ResultsMenuCellView*>(menu->m_ctrlTable->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->m_ctrlTitle->text(), localized(titles[row]));
        // Qt gives the same cache key just to images that share their data, so this tells that the
        // cell shows the bundle's very picture without comparing pixels.
        EXPECT_EQ(cell->m_ctrlImage->image().cacheKey(),
                  platform::Bundle::main().imageNamed(pictures[row]).cacheKey());
        EXPECT_EQ(cell->accessoryType(), platform::TableViewCell::AccessoryType::DisclosureIndicator);
        EXPECT_EQ(menu->m_ctrlTable->rectForRowAtIndexPath({0, row}).height(), 88);
    }

    using Check = std::function<bool(platform::ViewController*)>;
    // One check for each menu row, in the order of the rows. The list has to be in results mode as
    // well, since the same class serves other modes.
    const Check opened[] = {
        [](platform::ViewController* c) {
            auto* list = dynamic_cast<ExerciseListViewController*>(c);
            return list && list->m_iType == 2;
        },
        [](platform::ViewController* c) { return dynamic_cast<CaloriesResultViewController*>(c) != nullptr; },
    };
    // The second pass goes through the rows again on the same menu, so anything left over from the
    // first, such as a selection, would show.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(row);
            tapRow(menu->m_ctrlTable, row);
            platform::ViewController* first = top();
            EXPECT_TRUE(opened[row](first));
            // A weak pointer does not keep the screen alive, so it can tell later whether the
            // popped screen was released.
            const std::weak_ptr<platform::ViewController> firstAlive = first->shared_from_this();
            EXPECT_FALSE(menu->m_ctrlTable->indexPathForSelectedRow().has_value());
            // Searched for in the view of the screen on top, because the menu beneath has a button
            // with the same text.
            ASSERT_TRUE(tap(localized("RETURN"), first->view()));
            advance(1);
            EXPECT_EQ(top(), menu);
            EXPECT_FALSE(menu->m_ctrlTable->cellForRowAtIndexPath({0, row})->isSelected());
            // The accessory opens the same screen, and each time a new one.
            menu->accessoryButtonTappedForRowWithIndexPath(menu->m_ctrlTable, {0, row});
            advance(1);
            EXPECT_TRUE(opened[row](top()));
            // The first screen is gone by now, so the one on top cannot be it shown again.
            EXPECT_TRUE(firstAlive.expired());
            navigation().popViewController(false);
            advance(1);
        }
    }
    // Back pops the menu alone.
    ASSERT_TRUE(tap(localized("RETURN"), menu->view()));
    advance(1);
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
    EXPECT_NE(topAs<RootViewController>(), nullptr);
}

TEST_F(Results, AResultsRowOfTheListOpensThatExercisesResults) {
    save({{3, "2021-03-05", "08:00", 20, 1.0}});
    ResultsMenuViewController* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tapRow(menu->m_ctrlTable, 0);
    auto* list = topAs<ExerciseListViewController>();
    ASSERT_NE(list, nullptr);
    // Checked before the third record is read, which would otherwise be past the end of a shorter
    // list.
    ASSERT_EQ(list->m_arrRecords.size(), 3u);
    EXPECT_EQ(list->m_arrRecords[2]->m_ExerciseInfo.m_strName, "Squat");
    tapRow(list->m_ctrlTable, 2);
    auto* screen = topAs<ExerciseResultDetailViewController>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_iExerciseId, 3);
    EXPECT_EQ(screen->m_ctrlLblName->text(), "Squat");
    // Row 6 is the total of the repetitions: the one stored result of 20.
    EXPECT_EQ(valueShown(screen, 6), "20");
    EXPECT_FALSE(list->m_ctrlTable->indexPathForSelectedRow().has_value());
}

TEST_F(Results, HomeResultsAndSessionEndMoreOpenTheMenuOnPhones) {
    ResultsMenuViewController* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(navigation().viewControllers().size(), 2u);
    navigation().popToRootViewController(false);
    advance(1);

    // More, with the workout's screens still beneath the session end: home, then the menu alone on it.
    navigation().pushViewController(std::make_shared<platform::ViewController>(), false);
    auto end = std::make_shared<SessionEndViewController>(QStringLiteral("SessionEndViewController"));
    // Presented over the stack and not pushed onto it, so the plain screen pushed above stays
    // beneath, as a workout's screens do.
    navigation().presentViewController(end, false);
    advance(1);
    ASSERT_TRUE(tap(end->m_ctrlBtnMore));
    advance(2);
    // Root and menu are left: the plain screen has been taken off the stack, and the session end
    // is no longer presented.
    ASSERT_EQ(navigation().viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<RootViewController*>(navigation().viewControllers()[0].get()), nullptr);
    EXPECT_NE(topAs<ResultsMenuViewController>(), nullptr);
    EXPECT_EQ(navigation().presentedViewController(), nullptr);
}

TEST_F(Results, RowsAreAsTallAsTheCellsTheirFormsBuild) {
    // The screens size their rows without building a cell: the heights must be those a built cell has.
    const struct {
        const char* form;
        int height;
    } forms[] = {
        {"CaloriesResultCellView", CaloriesResultCellView::formHeight()},
        {"ResultOtherCellView", ResultOtherCellView::formHeight()},
        {"ResultCommonCellView", ResultCommonCellView::formHeight("ResultCommonCellView")},
        {"ResultCommonCellView_iPad", ResultCommonCellView::formHeight("ResultCommonCellView_iPad")},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        // The cell is made without a table to own it, so the unique pointer frees it at the end of
        // each round.
        std::unique_ptr<platform::TableViewCell> cell(Utility::getTableCellFromXib(nullptr, f.form));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->height(), f.height);
    }
    CaloriesResultViewController* calories = openCalories();
    ASSERT_NE(calories, nullptr);
    for (int row = 0; row < 4; ++row) {
        // The same rule seen from the screen: the height the table reserves for a row equals that
        // of the cell it then builds there.
        EXPECT_EQ(calories->m_ctrlTable->rectForRowAtIndexPath({0, row}).height(),
                  calories->m_ctrlTable->cellForRowAtIndexPath({0, row})->height())
            << row;
    }
}

TEST_F(Results, OnTabletsTheCaloriesHideTheirBackButtonAndStatisticsTakeTheLargerCell) {
    // Set before either screen is made, as the kind of device decides which form and which cells
    // they take.
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    auto calories = std::make_shared<CaloriesResultViewController>();
    navigation().pushViewController(calories, false);
    advance(1);
    EXPECT_TRUE(calories->m_ctrlBackBtn->isHidden());
    EXPECT_TRUE(calories->m_ctrlBtnReset->isVisible());
    navigation().popViewController(false);
    advance(1);

    auto screen = std::make_shared<ExerciseResultDetailViewController>();
    screen->m_iExerciseId = 1;
    navigation().pushViewController(screen, false);
    advance(1);
    auto* cell = qobject_cast<ResultCommonCellView*>(screen->m_ctrlTable->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "ResultCommonCellView_iPad");
    // On the tablet a row with label and value is 64 high and takes the larger cell, while the row
    // of the last date is 68.
    EXPECT_EQ(screen->m_ctrlTable->rectForRowAtIndexPath({0, 1}).height(), 64);
    EXPECT_EQ(screen->m_ctrlTable->rectForRowAtIndexPath({0, 0}).height(), 68);
    // The kind of device is a setting outside this fixture, so it is put back for the tests that
    // follow.
    platform::Device::setIdiom(std::nullopt);
}

TEST_F(Results, EveryResultsScreenNamesItsControlsAndCutsNoText) {
    save({{1, "2021-03-05", "08:00", 12, 3.456}});
    // Kept as functions, not as opened screens, since each has to start from home at the moment
    // its turn comes.
    const std::function<platform::ViewController*()> screens[] = {
        [&] { return static_cast<platform::ViewController*>(openMenu()); },
        [&] { return static_cast<platform::ViewController*>(openCalories()); },
        [&] { return static_cast<platform::ViewController*>(openResults(1)); },
    };
    for (const auto& open : screens) {
        platform::ViewController* screen = open();
        ASSERT_NE(screen, nullptr);
        SCOPED_TRACE(screen->nibName().toStdString());
        // Compared as text with an empty string, so that a failure prints the names of the
        // controls concerned.
        EXPECT_EQ(testsupport::unnamedAccessibleControls(window()).join("; ").toStdString(), "");
        // Measured at the smallest window a phone layout allows, where a text is likeliest to be
        // cut.
        EXPECT_EQ(testsupport::clippedTextsAt(
                      window(), platform::Window::minimumSizeFor(platform::UserInterfaceIdiom::Phone))
                      .join("; ")
                      .toStdString(),
                  "");
        navigation().popToRootViewController(false);
        advance(1);
    }
}

namespace {

QWidget* focused() {
    return QApplication::focusWidget();
}

// Sends the key to whatever has the focus and then lets a second pass, so that a screen opened by
// the key is in place. Without a focused widget the assertion ends this helper, while the test
// itself goes on.
void press(Qt::Key key) {
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), key);
    advance(1);
}

// The widgets Tab stops at, from the one focused now round to it again (at most 20).
std::vector<QWidget*> tabStops() {
    std::vector<QWidget*> stops;
    QWidget* first = focused();
    // Focus is looked up anew at each step because Tab moves it. The walk ends when it is back at
    // the start or when nothing has the focus, and the limit of 20 stops it if the first widget is
    // not reached again.
    for (int i = 0; i < 20 && focused(); ++i) {
        stops.push_back(focused());
        QTest::keyClick(focused(), Qt::Key_Tab);
        if (focused() == first) {
            break;
        }
    }
    return stops;
}

// Compares addresses, so it asks for this very widget and not for one with the same text.
bool contains(const std::vector<QWidget*>& stops, const QWidget* widget) {
    return std::find(stops.begin(), stops.end(), widget) != stops.end();
}

} // namespace

TEST_F(Results, EveryRowAndButtonIsReachedByKeyboard) {
    save({{1, "2021-03-05", "08:00", 12, 3.0}, {2, "2021-03-05", "08:10", 20, 2.0}});
    // Everything below rests on the focus, which Qt reports for the active window.
    QApplication::setActiveWindow(window());
    // Home: Tab to Results, Return.
    for (int i = 0; i < 12 && !(qobject_cast<QPushButton*>(focused()) &&
                                qobject_cast<QPushButton*>(focused())->text() == localized("RESULTS"));
         ++i) {
        // At the start nothing may have the focus; Tab then goes to the window, which hands it to
        // a first widget.
        QTest::keyClick(focused() ? focused() : window(), Qt::Key_Tab);
    }
    press(Qt::Key_Return);
    auto* menu = topAs<ResultsMenuViewController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(focused(), menu->m_ctrlTable);
    EXPECT_TRUE(contains(tabStops(), menu->m_ctrlBackBtn));

    // Down to the calories, Return; Return on the reset asks, "No" by Tab and Return keeps everything.
    menu->m_ctrlTable->setFocus();
    // Down moves from the exercise row to the calories row, the menu's second.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    auto* calories = topAs<CaloriesResultViewController>();
    ASSERT_NE(calories, nullptr);
    EXPECT_EQ(focused(), calories->m_ctrlTable);
    const std::vector<QWidget*> calorieStops = tabStops();
    EXPECT_TRUE(contains(calorieStops, calories->m_ctrlBtnReset));
    EXPECT_TRUE(contains(calorieStops, calories->m_ctrlBackBtn));
    calories->m_ctrlBtnReset->setFocus();
    // The focus is put on the button directly, as the walk above has already shown that Tab
    // reaches it; Return then has to act like a click.
    press(Qt::Key_Return);
    ASSERT_NE(alert(), nullptr);
    for (int i = 0; i < 4 && !(qobject_cast<QPushButton*>(focused()) &&
                               qobject_cast<QPushButton*>(focused())->text() == localized("Lang_No"));
         ++i) {
        // At most four steps to find No. The loop presses no Tab if the question already opens
        // there.
        QTest::keyClick(focused(), Qt::Key_Tab);
    }
    press(Qt::Key_Return);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(rowCount(database()), 2);
    calories->m_ctrlBackBtn->setFocus();
    press(Qt::Key_Return);
    ASSERT_EQ(top(), menu);

    // The exercise list by Return on its row, the second exercise by Down and Return, the graph by the
    // arrows.
    menu->m_ctrlTable->setFocus();
    // The menu kept the calories row as its current one, so Up leads back to the exercises.
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    auto* list = topAs<ExerciseListViewController>();
    ASSERT_NE(list, nullptr);
    // Down goes to the second exercise, the one whose description overflows, as the scrolling
    // further on needs.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    auto* results = topAs<ExerciseResultDetailViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(focused(), results->m_ctrlTable);
    // Fetched without scrolling, so at this window size the graph row must already have its cell.
    auto* graphCell = qobject_cast<ResultOtherCellView*>(results->m_ctrlTable->cellForRowAtIndexPath({0, 8}));
    ASSERT_NE(graphCell, nullptr);
    const std::vector<QWidget*> resultStops = tabStops();
    EXPECT_TRUE(contains(resultStops, results->m_ctrlBtnBack));
    EXPECT_TRUE(contains(resultStops, graphCell->m_ctrlBtn));
    // The crunch's description is longer than its box: the keys read on through it.
    QScrollBar* description = results->m_ctrlLblDesc->verticalScrollBar();
    ASSERT_GT(description->maximum(), 0);
    EXPECT_TRUE(contains(resultStops, results->m_ctrlLblDesc));
    results->m_ctrlLblDesc->setFocus(Qt::TabFocusReason);
    press(Qt::Key_End);
    // End has to reach the bottom of the text, so a reader without a mouse gets all of it.
    EXPECT_EQ(description->value(), description->maximum());
    results->m_ctrlTable->setFocus();
    // Eight steps lead from row 0 to row 8, the graph row, so this relies on the table's current
    // row still being the first.
    for (int row = 0; row < 8; ++row) {
        press(Qt::Key_Down);
    }
    press(Qt::Key_Return);
    EXPECT_NE(topAs<PlotViewController>(), nullptr);
}
