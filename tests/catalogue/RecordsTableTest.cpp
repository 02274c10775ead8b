/*
 * Checks the records table screen against a real user database: rows are stored first, then the
 * screen is opened, tapped and compared with the text its cells show and with what the database
 * still holds. The fixture's helpers put the rows in, push the screen and read the table back as
 * "name|value" strings. Rows have to be stored before the screen opens or before a period is
 * tapped, since that is when the tests expect fresh sums. Slides and alerts run on time that the
 * tests move on themselves with advance, so what is checked between two steps is a state in
 * mid-animation.
 */
#include "LocalZone.h"
#include "RecordedResults.h"
#include "ScreenChecks.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"

#include "catalogue/ExcerciseRecordViewController.h"
#include "catalogue/PlotViewController.h"
#include "catalogue/ResultTableView.h"

#include "platform/foundation/Bundle.h"
#include "platform/graph/GraphHostingView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTag.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using platform::localized;
using testsupport::advance;
using testsupport::daysAgo;
using testsupport::recordResult;

class RecordsTable : public testsupport::WorkoutTest {
protected:
    // Passes no time, so each row gets the default of 10:00 and two rows of one day tie on it.
    void record(int exercise, const QString& date, int achieved) {
        recordResult(delegate().userDataDBPath, exercise, date, achieved);
    }
    // Opened on the navigation stack above the home screen, as only a test opens it.
    ExcerciseRecordViewController* open() {
        // The raw pointer returned outlives this shared pointer, so it may be used just as long as
        // the navigation stack holds the screen.
        auto screen = std::make_shared<ExcerciseRecordViewController>();
        navigation().pushViewController(screen, true);
        // EXPECT, not ASSERT: a failed ASSERT returns without a value, which does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(testsupport::waitFor([&] { return top() == screen.get(); }));
        return screen.get();
    }
    // The rows shown: "name|value" each.
    QStringList rows(ExcerciseRecordViewController* screen) {
        QStringList shown;
        ResultTableView* table = screen->resultTableView;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            // Scrolled into view first, as a row out of sight may have no cell; one still without
            // a cell becomes "missing" and fails the comparison in the test.
            table->scrollToRowAtIndexPath({0, row}, false);
            platform::TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
            if (!cell) {
                shown << "missing";
                continue;
            }
            auto* name = qobject_cast<QLabel*>(platform::viewWithTag(cell, ResultTableView::nameLabelTag()));
            auto* value =
                qobject_cast<QLabel*>(platform::viewWithTag(cell, ResultTableView::valueLabelTag()));
            shown << (name ? name->text() : "?") + "|" + (value ? value->text() : "?");
        }
        return shown;
    }
    // The section header as the table shows it, and as the table was told it.
    QString header(ExcerciseRecordViewController* screen) {
        ResultTableView* table = screen->resultTableView;
        // The header view shows the title in capitals, so the title is raised to capitals before
        // the two are compared; the title as given is what callers get.
        EXPECT_EQ(table->headerViewForSection(0)->text(), table->titleForHeaderInSection(table, 0).toUpper());
        return table->titleForHeaderInSection(table, 0);
    }
    QString name(int exercise) { return delegate().getExerciseName(exercise).value_or(""); }
    // Builds the text expected of a row in the form rows() reads: row(1, 15) gives the name of
    // exercise 1, "|15 " and its unit.
    QString row(int exercise, int sum) {
        return name(exercise) + "|" + QString::number(sum) + " " +
               delegate().getExerciseUnit(exercise).value_or("");
    }
    void tapRow(ExcerciseRecordViewController* screen, int row) {
        // Does not scroll, so the row must already be in view; otherwise the assertion ends this
        // helper and the test goes on untapped.
        platform::TableViewCell* cell = screen->resultTableView->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
    }
    platform::AlertController* alert() {
        // Null both when nothing is presented and when what is presented is no alert.
        return dynamic_cast<platform::AlertController*>(navigation().presentedViewController());
    }
};

TEST_F(RecordsTable, ANewScreenShowsEveryExerciseWithAPositiveTotal) {
    record(1, "2021-03-01", 10);
    record(1, "2021-03-02", 5);
    record(2, "2021-03-01", 7);
    // Exercise 3 has a result but a sum of 0, and id 0 has a positive sum of 40; neither may show,
    // which leaves 10 + 5 = 15 for exercise 1 and 7 for exercise 2.
    record(3, "2021-03-01", 0);
    record(0, "2021-03-01", 40);
    auto* screen = open();
    EXPECT_EQ(header(screen), localized("Results") + " (" + localized("Total") + ")");
    EXPECT_EQ(rows(screen), (QStringList{row(1, 15), row(2, 7)}));
    for (const char* key : {"Past 7 Days", "Past Month", "Total", "RESET", "RETURN"}) {
        EXPECT_NE(testsupport::findButton(localized(key), screen->view()), nullptr) << key;
    }
    EXPECT_TRUE(testsupport::unnamedAccessibleControls(window()).isEmpty())
        << testsupport::unnamedAccessibleControls(window()).join("\n").toStdString();
    EXPECT_TRUE(testsupport::clippedTexts(window()).isEmpty())
        << testsupport::clippedTexts(window()).join("\n").toStdString();
}

TEST_F(RecordsTable, PeriodsCountCalendarDaysBackFromToday) {
    // The amounts are powers of two, so a sum tells which days went in. Seven days take offsets 0
    // and 6: 1 + 2 = 3. The month takes 0, 6, 7 and 29: 1 + 2 + 4 + 8 = 15. Offset 30 adds its 16
    // in the total alone, giving 31, and exercise 2 at 40 days has no row before that.
    record(1, daysAgo(0), 1);
    record(1, daysAgo(6), 2);
    record(1, daysAgo(7), 4);
    record(1, daysAgo(29), 8);
    record(1, daysAgo(30), 16);
    record(2, daysAgo(40), 5);
    auto* screen = open();
    ASSERT_TRUE(testsupport::tap(localized("Past 7 Days"), screen->view()));
    EXPECT_EQ(screen->resultTableView->historyLength, 2);
    EXPECT_EQ(rows(screen), QStringList{row(1, 3)});
    EXPECT_EQ(header(screen), localized("Results") + " (" + localized("Past 7 Days") + ")");
    ASSERT_TRUE(testsupport::tap(localized("Past Month"), screen->view()));
    EXPECT_EQ(rows(screen), QStringList{row(1, 15)});
    ASSERT_TRUE(testsupport::tap(localized("Total"), screen->view()));
    EXPECT_EQ(rows(screen), (QStringList{row(1, 31), row(2, 5)}));
}

TEST_F(RecordsTable, ASummerTimeChangeMovesNoDayInOrOut) {
    // Set before the times below are built, because a QDateTime made from a date and a time is
    // read in the local zone.
    const testsupport::LocalZone berlin("Europe/Berlin");
    // Half past midnight the day after clocks went forward: 7 × 24 hours back is still the 21st.
    testsupport::clock().setTime(QDateTime(QDate(2021, 3, 29), QTime(0, 30)));
    // Seven calendar days before the 29th is the 22nd, which is itself left out, so just the 2 of
    // the 23rd counts. With a limit on the 21st the 22nd would count too and the sum would be 6.
    record(1, "2021-03-22", 4);
    record(1, "2021-03-23", 2);
    auto* screen = open();
    ASSERT_TRUE(testsupport::tap(localized("Past 7 Days"), screen->view()));
    EXPECT_EQ(rows(screen), QStringList{row(1, 2)});

    // Late on the day clocks went back: 30 × 24 hours back is already the 2nd of October.
    testsupport::clock().setTime(QDateTime(QDate(2021, 10, 31), QTime(23, 30)));
    // Thirty calendar days before the 31st is the 1st, left out as the limit, and the 2nd is the
    // first day that counts: the sum is 1. A limit on the 2nd would leave no row at all.
    record(2, "2021-10-01", 8);
    record(2, "2021-10-02", 1);
    ASSERT_TRUE(testsupport::tap(localized("Past Month"), screen->view()));
    EXPECT_EQ(rows(screen), QStringList{row(2, 1)});
}

TEST_F(RecordsTable, ResetAsksFirstAndOnlyYesDeletesEveryResult) {
    record(1, "2021-03-01", 10);
    record(2, "2021-03-01", 7);
    auto* screen = open();
    ASSERT_TRUE(testsupport::tap(localized("RESET"), screen->view()));
    // The alert is looked for after half a second of test time, so that it is up by then.
    advance(0.5);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "");
    EXPECT_EQ(alert()->message(), localized("Lang_DeleteConfirm"));
    ASSERT_EQ(alert()->actions().size(), 2U);
    EXPECT_EQ(alert()->actions()[0].title, localized("Lang_Yes"));
    EXPECT_EQ(alert()->actions()[1].title, localized("Lang_No"));
    // The answer buttons belong to the alert and not to the screen's view, so this tap names no
    // view to search.
    ASSERT_TRUE(testsupport::tap(localized("Lang_No")));
    advance(0.5);
    EXPECT_EQ(alert(), nullptr);
    // The screen and the file are checked apart: a table emptied too early would not show in the
    // count of stored rows, nor a deletion in a table that was not reloaded.
    EXPECT_EQ(rows(screen), (QStringList{row(1, 10), row(2, 7)}));
    EXPECT_EQ(testsupport::achievementRows(delegate().userDataDBPath), 2);

    ASSERT_TRUE(testsupport::tap(localized("RESET"), screen->view()));
    advance(0.5);
    ASSERT_TRUE(testsupport::tap(localized("Lang_Yes")));
    advance(0.5);
    EXPECT_TRUE(rows(screen).isEmpty());
    EXPECT_EQ(testsupport::achievementRows(delegate().userDataDBPath), 0);
    // A reset leaves the period as it was, so the header still names the total.
    EXPECT_EQ(header(screen), localized("Results") + " (" + localized("Total") + ")");
}

TEST_F(RecordsTable, TheResetQuestionStartsOnNoAndEscapeAnswersNo) {
    record(1, "2021-03-01", 10);
    auto* screen = open();
    // Qt reports a focus widget just for the active window, so without this the focus lookup below
    // could give null.
    QApplication::setActiveWindow(window());
    // Both keys go to the focused No button, and the second round reuses the screen, so it also
    // shows that the question can be asked again after it was refused.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        ASSERT_TRUE(testsupport::tap(localized("RESET"), screen->view()));
        advance(0.5);
        ASSERT_NE(alert(), nullptr);
        auto* focus = qobject_cast<QPushButton*>(QApplication::focusWidget());
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->text(), localized("Lang_No"));
        QTest::keyClick(focus, key);
        advance(0.5);
        EXPECT_EQ(alert(), nullptr);
        EXPECT_EQ(rows(screen), QStringList{row(1, 10)});
        EXPECT_EQ(testsupport::achievementRows(delegate().userDataDBPath), 1);
    }
}

TEST_F(RecordsTable, ATappedRowSlidesItsGraphInAndPeriodsAndResetRestUntilBack) {
    record(1, "2021-03-01", 10);
    record(2, "2021-03-01", 7);
    record(2, "2021-03-03", 3);
    auto* screen = open();
    // Taken before the tap, because the slide moves the table and the places below are measured
    // from where it stood.
    const QRect table = screen->resultTableView->geometry();
    tapRow(screen, 1);
    // The flag and the plot controller are there as soon as the row is tapped, before any time has
    // passed for the slide.
    ASSERT_TRUE(screen->showingGraph);
    ASSERT_NE(screen->plotViewController, nullptr);
    EXPECT_EQ(screen->plotViewController->exerciseId, 2);
    EXPECT_EQ(screen->graphTitle->text(), name(2));
    QPointer<QWidget> graph = screen->plotViewController->view();
    EXPECT_EQ(graph->parentWidget(), screen->resultTableView->parentWidget());
    advance(1);
    // The graph ends up in the table's old place, less the height of the title above it, while the
    // table has moved left by its full width.
    EXPECT_EQ(graph->geometry(), QRect(table.x(), table.y() + screen->graphTitle->height(), table.width(),
                                       table.height() - screen->graphTitle->height()));
    EXPECT_EQ(screen->resultTableView->geometry(), table.translated(-table.width(), 0));
    EXPECT_EQ(screen->graphTitle->geometry().right(), table.right());
    EXPECT_EQ(screen->plotViewController->dataForPlot.size(), 2);
    // The plot's own back button stays hidden, as RETURN of this screen is what closes the graph.
    EXPECT_FALSE(screen->plotViewController->m_ctrlBtnBack->isVisible());
    EXPECT_EQ(screen->resultTableView->indexPathForSelectedRow(), (platform::IndexPath{0, 1}));

    // Period and reset rest, by tap or called.
    for (QPushButton* button :
         {screen->weekButton, screen->monthButton, screen->totalButton, screen->resetButton}) {
        EXPECT_FALSE(button->isEnabled());
    }
    EXPECT_TRUE(screen->backButton->isEnabled());
    // The button still exists but is disabled, and the search by its text gives none.
    EXPECT_EQ(testsupport::findButton(localized("RESET"), screen->view()), nullptr);
    // Called directly, past the disabled buttons, so the methods themselves have to do nothing
    // while the graph shows: the period stays 0 and no question comes up.
    screen->showPast7Days();
    screen->reset();
    advance(0.5);
    EXPECT_EQ(screen->resultTableView->historyLength, 0);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(testsupport::unnamedAccessibleControls(window()).isEmpty())
        << testsupport::unnamedAccessibleControls(window()).join("\n").toStdString();

    // The first RETURN slides the graph out; the second leaves for the root.
    ASSERT_TRUE(testsupport::tap(localized("RETURN"), screen->view()));
    // Closing takes effect at once: the flag, the plot controller and the buttons have changed
    // before the slide has run, and the table's place is checked a second later.
    EXPECT_FALSE(screen->showingGraph);
    EXPECT_EQ(screen->plotViewController, nullptr);
    for (QPushButton* button :
         {screen->weekButton, screen->monthButton, screen->totalButton, screen->resetButton}) {
        EXPECT_TRUE(button->isEnabled());
    }
    advance(1);
    EXPECT_EQ(screen->resultTableView->geometry(), table);
    EXPECT_EQ(top(), screen);
    ASSERT_TRUE(testsupport::tap(localized("RETURN"), screen->view()));
    EXPECT_TRUE(testsupport::waitFor([&] { return navigation().viewControllers().size() == 1; }));
}

TEST_F(RecordsTable, TheGraphStaysInTheWindowWhileItSlidesOut) {
    record(1, "2021-03-01", 10);
    auto* screen = open();
    tapRow(screen, 0);
    advance(1);
    // QPointer turns null when its widget is destroyed, so the widgets' end can be watched after
    // the screen has let go of its plot controller.
    QPointer<platform::GraphHostingView> chart = screen->plotViewController->hostingView;
    QPointer<QWidget> graph = screen->plotViewController->view();
    const int shownAt = graph->x();
    screen->back();
    // Early in the slide the graph must lie strictly between its shown place and one width to the
    // right of it.
    advance(0.1);
    ASSERT_FALSE(graph.isNull());
    ASSERT_FALSE(chart.isNull());
    EXPECT_TRUE(graph->isVisible());
    EXPECT_GT(graph->x(), shownAt);
    EXPECT_LT(graph->x(), shownAt + graph->width());
    // The chart still holds its one point, so the graph does not go blank while it leaves.
    EXPECT_EQ(chart->hostedGraph()->plots().front()->points().size(), 1U);
    // At 0.4 seconds the view still exists, at 0.6 it is hidden or gone, and at 0.7 it must be
    // destroyed.
    advance(0.3);
    EXPECT_FALSE(graph.isNull());
    advance(0.2);
    EXPECT_TRUE(graph.isNull() || !graph->isVisible());
    advance(0.1);
    EXPECT_TRUE(graph.isNull());
}

TEST_F(RecordsTable, AFreshGraphCanFollowOneStillSlidingOut) {
    record(1, "2021-03-01", 10);
    record(2, "2021-03-01", 5);
    auto* screen = open();
    tapRow(screen, 0);
    advance(1);
    screen->back();
    // At 0.3 seconds the first graph is still sliding out, so its end falls within the second
    // graph's time and must not hide or remove that one.
    advance(0.3);
    tapRow(screen, 1);
    advance(1);
    ASSERT_TRUE(screen->showingGraph);
    EXPECT_EQ(screen->plotViewController->exerciseId, 2);
    EXPECT_TRUE(screen->plotViewController->view()->isVisible());
}

TEST_F(RecordsTable, AResetThatCannotReachTheDiskKeepsEveryResultAndLogsIt) {
    record(1, "2021-03-01", 10);
    record(2, "2021-03-01", 7);
    auto* screen = open();
    // The delete's journal cannot be written.
    testsupport::setFileSizeLimit(512);
    ASSERT_TRUE(testsupport::tap(localized("RESET"), screen->view()));
    advance(0.5);
    ASSERT_TRUE(testsupport::tap(localized("Lang_Yes")));
    advance(0.5);
    // The limit is lifted before the results are checked, so the checks themselves run under
    // normal conditions.
    testsupport::setFileSizeLimit(-1);
    EXPECT_EQ(testsupport::achievementRows(delegate().userDataDBPath), 2);
    EXPECT_EQ(rows(screen), (QStringList{row(1, 10), row(2, 7)}));
    // One line exactly: the failure is logged, and logged once.
    EXPECT_EQ(testsupport::logLines().filter("Reset failed").size(), 1);
}
