/*
 * Checks the screen that draws an exercise's results as a line of day sums, from the stored rows
 * to the pixels. Tests record results first, because the screen reads its data while it is
 * constructed; its view then builds the graph and the Qt chart that hosts it. Some tests construct
 * the screen directly to look at data or axes, others push it onto the navigation stack to check
 * layout, scrolling, drawing and leaving. The last two compare the day sums with and without the
 * database indexes, and the final one also runs the grouping SQL itself as the reference.
 */
#include "RecordedResults.h"
#include "ScreenChecks.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"

#include "catalogue/PlotViewController.h"

#include "core/AchievementIndex.h"
#include "core/Database.h"

#include "platform/foundation/Bundle.h"
#include "platform/graph/GraphHostingView.h"
#include "platform/graph/XYGraph.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <QAccessible>
#include <QChart>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <numbers>

using platform::localized;
using testsupport::advance;
using testsupport::recordResult;

namespace {

// The exercise used unless a test names another; kExercise + 1 serves as the other exercise whose
// results must not mix in.
constexpr int kExercise = 1;

} // namespace

class PlotScreen : public testsupport::WorkoutTest {
protected:
    // The date is a QVariant so that a test can also store a result with no date, by passing an
    // empty one.
    void record(const QVariant& date, int achieved, int exercise = kExercise) {
        recordResult(delegate().userDataDBPath, exercise, date, achieved);
    }
    // The graph of the exercise, pushed as the results screen pushes it, shown and laid out.
    PlotViewController* open(int exercise = kExercise) {
        auto screen =
            PlotViewController::initWithNibName(QStringLiteral("PlotViewController"), nullptr, exercise);
        EXPECT_NE(screen, nullptr);
        // The navigation stack keeps the screen alive after the local pointer is gone, so the raw
        // pointer returned below is good only until the screen is popped.
        navigation().pushViewController(screen, true);
        EXPECT_TRUE(testsupport::waitFor([&] { return top() == screen.get(); }));
        // Sizes and label positions are read right after opening, so pending layout is carried out
        // now.
        screen->hostingView->layoutIfNeeded();
        return screen.get();
    }
    // Sizes the window so that the graph's scroll view is `width` wide.
    void scrollViewWidth(PlotViewController* screen, int width) {
        // What the window needs besides the scroll view. It is taken as constant while the width
        // changes, and the assertion below confirms that it was.
        const int around = window()->width() - screen->m_ctrlScrollView->width();
        window()->resize(width + around, window()->height());
        advance(0.1);
        // A failed assertion leaves only this helper; the calling test carries on with the wrong
        // width.
        ASSERT_EQ(screen->m_ctrlScrollView->width(), width);
    }
};

// The expected length is the next multiple of ten above the sum, plus 4: 37 gives 40 + 4 = 44, and
// 50 gives 60 + 4 = 64 because a full ten moves on to the next. The interval is 5 below a sum of
// 50 and 10 from there on. For 2147483647 the length is 2147483654, more than a 32-bit int holds,
// so it has to be computed in a wider type.
TEST_F(PlotScreen, YRangeAndIntervalFollowTheLargestDaySum) {
    struct Case {
        int maxDaySum;
        double length;
        double interval;
    };
    // The largest day sum a stored result can give, too, past which the length does not fit an int.
    const Case cases[] = {{0, 14, 5},
                          {7, 14, 5},
                          {10, 24, 5},
                          {37, 44, 5},
                          {49, 54, 5},
                          {50, 64, 10},
                          {99, 104, 10},
                          {2147483634, 2147483644, 10},
                          {2147483647, 2147483654, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxDaySum);
        testsupport::execSql(delegate().userDataDBPath, {"DELETE FROM Achievement"});
        // A sum of 0 is tested with an empty table, not with a stored zero.
        if (c.maxDaySum > 0) {
            record("2021-03-01", c.maxDaySum);
            // A smaller day beside it changes nothing.
            record("2021-03-02", 1);
        }
        // The constructor alone fills in maxDaySum; the graph is read only after view() has been
        // called.
        PlotViewController screen(kExercise);
        EXPECT_EQ(screen.maxDaySum, c.maxDaySum);
        screen.view();
        EXPECT_EQ(screen.graph->yRange(), (platform::PlotRange{0.0, c.length}));
        EXPECT_EQ(screen.graph->yAxis().majorIntervalLength(), c.interval);
        EXPECT_EQ(screen.graph->yAxis().labelingPolicy(), platform::XYAxis::LabelingPolicy::FixedInterval);
    }
}

// The results go in out of order and two share a day, so the screen must sort by date and add 5 +
// 3 to get 8 for the 6th. Positions are plain indexes 0, 1, 2: the four days without results
// between the 1st and the 5th take no extra room.
TEST_F(PlotScreen, RecordedDaysSitOneStepApartWithTheirDatesAsLabels) {
    record("2021-03-06", 5);
    record("2021-03-01", 12);
    record("2021-03-05", 20);
    record("2021-03-06", 3);
    PlotViewController* screen = open();
    const platform::XYGraph& graph = *screen->graph;

    // The length is the number of days, 3, while the last point sits at 2, which leaves one free
    // step at the right.
    EXPECT_EQ(graph.xRange(), (platform::PlotRange{0.0, 3.0}));
    const platform::XYAxis& x = graph.xAxis();
    // Automatic labels are off, since they would show the indexes; the dates are placed one by one
    // as custom labels instead.
    EXPECT_EQ(x.labelingPolicy(), platform::XYAxis::LabelingPolicy::None);
    EXPECT_EQ(x.majorIntervalLength(), 1.0);
    EXPECT_DOUBLE_EQ(x.labelRotation(), std::numbers::pi / 4.0);
    ASSERT_EQ(x.axisLabels().size(), 3U);
    const QStringList dates{"2021-03-01", "2021-03-05", "2021-03-06"};
    for (std::size_t i = 0; i < 3; ++i) {
        const platform::AxisLabel& label = x.axisLabels()[i];
        EXPECT_EQ(label.text, dates[static_cast<int>(i)]);
        EXPECT_EQ(label.tickLocation, static_cast<double>(i));
        EXPECT_EQ(label.offset, x.labelOffset() + x.majorTickLength());
        EXPECT_DOUBLE_EQ(label.rotation, std::numbers::pi / 4.0);
        EXPECT_EQ(label.textStyle, x.labelTextStyle());
    }

    ASSERT_EQ(graph.plots().size(), 1U);
    const platform::LinePlot& plot = *graph.plots().front();
    EXPECT_EQ(plot.identifier(), "Day Sum Plot");
    EXPECT_EQ(plot.dataSource(), screen);
    EXPECT_EQ(plot.points(), (std::vector<QPointF>{{0, 12}, {1, 20}, {2, 8}}));
    // The same points are checked again in the Qt series, because a correct plot model does not
    // prove that they reached the chart.
    QLineSeries* series = screen->hostingView->chartSeries(0);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->points(), (QList<QPointF>{{0, 12}, {1, 20}, {2, 8}}));
    EXPECT_EQ(screen->maxDaySum, 20);
}

TEST_F(PlotScreen, ChartSettingsAreThoseOfTheDaySumGraph) {
    record("2021-03-01", 12);
    PlotViewController* screen = open();
    const platform::XYGraph& graph = *screen->graph;
    EXPECT_EQ(graph.frame(), QRectF());
    EXPECT_FALSE(screen->hostingView->collapsesLayers());
    EXPECT_EQ(screen->hostingView->hostedGraph(), &graph);
    EXPECT_EQ(screen->hostingView->parentWidget(), screen->m_ctrlScrollView->contentView());
    EXPECT_EQ(graph.margins(), QMarginsF(0, 20, 20, 0));
    EXPECT_EQ(graph.plotAreaFramePadding().left(), 50.0);
    EXPECT_EQ(graph.plotAreaFramePadding().bottom(), 80.0);

    const platform::LineStyle axisLine{1.0, platform::chartOrange()};
    // Both axes share the same line style, and neither draws tick marks.
    for (const platform::XYAxis* axis : {&graph.xAxis(), &graph.yAxis()}) {
        EXPECT_EQ(axis->axisLineStyle(), axisLine);
        EXPECT_EQ(axis->majorTickLineStyle(), std::nullopt);
        EXPECT_EQ(axis->minorTickLineStyle(), std::nullopt);
    }
    EXPECT_EQ(graph.yAxis().labelFormatter().maximumFractionDigits, 0);

    const platform::LinePlot& plot = *graph.plots().front();
    EXPECT_EQ(plot.dataLineStyle(), (platform::LineStyle{2.0, platform::chartOrange(), 1.0}));
    ASSERT_TRUE(plot.plotSymbol());
    EXPECT_EQ(plot.plotSymbol()->shape, platform::PlotSymbol::Shape::Ellipse);
    EXPECT_EQ(plot.plotSymbol()->size, QSizeF(7, 7));
    EXPECT_EQ(plot.plotSymbol()->fill, platform::ChartFill::fromColor(platform::chartOrange()));
    ASSERT_TRUE(plot.plotSymbol()->lineStyle);
    EXPECT_EQ(plot.plotSymbol()->lineStyle->lineColor, platform::chartBlack());
    EXPECT_EQ(platform::chartOrange(), QColor::fromRgbF(1.0F, 0.5F, 0.0F, 1.0F));

    EXPECT_EQ(screen->m_ctrlBtnBack->text(), localized("RETURN"));
    EXPECT_EQ(screen->m_ctrlBtnTile->text(), delegate().getExerciseName(kExercise).value_or(""));
    EXPECT_FALSE(screen->m_ctrlBtnTile->text().isEmpty());
}

// The day sums are 2, 4, 6, 8 and 10, so index 4 is the last valid one and holds 10. Index 5 and
// index -1 must give no value rather than read outside the list.
TEST_F(PlotScreen, TheValueCallbackAnswersNothingPastTheLastDay) {
    for (int day = 1; day <= 5; ++day) {
        record(QString("2021-03-%1").arg(day, 2, 10, QChar('0')), day * 2);
    }
    PlotViewController screen(kExercise);
    // A null plot is enough here: the answers depend on the field and the index, not on which plot
    // asks.
    platform::LinePlot* plot = nullptr;
    EXPECT_EQ(screen.numberOfRecordsForPlot(plot), 5);
    EXPECT_EQ(screen.numberForPlot(plot, platform::PlotField::X, 4), 4.0);
    EXPECT_EQ(screen.numberForPlot(plot, platform::PlotField::Y, 4), 10.0);
    EXPECT_EQ(screen.numberForPlot(plot, platform::PlotField::Y, 5), std::nullopt);
    EXPECT_EQ(screen.numberForPlot(plot, platform::PlotField::X, 5), std::nullopt);
    EXPECT_EQ(screen.numberForPlot(plot, platform::PlotField::Y, -1), std::nullopt);
}

// Four results are stored and one is drawn. The undated 30 and the other exercise's 90 are both
// larger than 4, so maxDaySum would show it if either slipped through.
TEST_F(PlotScreen, DaysWithoutADateOrAPositiveSumAndOtherExercisesAreLeftOut) {
    record(QVariant(), 30);
    record("2021-03-01", 0);
    record("2021-03-02", 4);
    record("2021-03-03", 90, kExercise + 1);
    PlotViewController screen(kExercise);
    ASSERT_EQ(screen.dataForPlot.size(), 1);
    EXPECT_EQ(screen.dataForPlot[0].value(PlotViewController::exerciseDateKey()).toString(), "2021-03-02");
    EXPECT_EQ(screen.dataForPlot[0].value(PlotViewController::daySumKey()).toInt(), 4);
    EXPECT_EQ(screen.maxDaySum, 4);
}

// With no days the x range has length 0, while the y range keeps its smallest length of 14. The
// content must then fall back to the size of the scroll view, as zero days would otherwise ask for
// no width.
TEST_F(PlotScreen, NoDayDrawnGivesAnEmptyGraphAsWideAsItsScrollView) {
    PlotViewController* screen = open();
    const platform::XYGraph& graph = *screen->graph;
    EXPECT_EQ(graph.xRange(), (platform::PlotRange{0.0, 0.0}));
    EXPECT_EQ(graph.yRange(), (platform::PlotRange{0.0, 14.0}));
    EXPECT_EQ(graph.yAxis().majorIntervalLength(), 5.0);
    EXPECT_TRUE(graph.xAxis().axisLabels().empty());
    EXPECT_TRUE(graph.plots().front()->points().empty());
    EXPECT_EQ(screen->hostingView->width(), screen->m_ctrlScrollView->width());
    EXPECT_EQ(screen->m_ctrlScrollView->contentSize(), screen->m_ctrlScrollView->size());
}

TEST_F(PlotScreen, AnUnreadableUserDatabaseGivesAnEmptyGraph) {
    // A result is stored in the real database first, so the empty graph comes from the path that
    // cannot be opened and not from an empty table.
    record("2021-03-02", 4);
    delegate().userDataDBPath = testsupport::homePath() + "/missing/UserData.sql";
    PlotViewController screen(kExercise);
    EXPECT_TRUE(screen.dataForPlot.isEmpty());
    EXPECT_EQ(screen.maxDaySum, 0);
}

// Ten days need 10 * 35 = 350 points, more than the 320 visible, so the content scrolls. Five need
// only 175 and are stretched to fill the 320.
TEST_F(PlotScreen, EachDayGetsAtLeast35PointsAndTheRestScrollsSideways) {
    struct Case {
        int days;
        int contentWidth;
    };
    for (const Case& c : {Case{10, 350}, Case{5, 320}}) {
        SCOPED_TRACE(c.days);
        testsupport::execSql(delegate().userDataDBPath, {"DELETE FROM Achievement"});
        for (int day = 1; day <= c.days; ++day) {
            record(QString("2021-04-%1").arg(day, 2, 10, QChar('0')), 10);
        }
        PlotViewController* screen = open();
        // The window is resized after opening, so the content width must follow a later change of
        // size and not just the first layout.
        scrollViewWidth(screen, 320);
        EXPECT_EQ(screen->m_ctrlScrollView->contentSize().width(), c.contentWidth);
        EXPECT_EQ(screen->m_ctrlScrollView->contentSize().height(), screen->m_ctrlScrollView->height());
        EXPECT_EQ(screen->hostingView->geometry(),
                  QRect(QPoint(0, 0), screen->m_ctrlScrollView->contentSize()));
        // The next round opens a new screen, which reads the records as they are by then; this one
        // is popped without animation first.
        navigation().popViewController(false);
        advance(0.5);
    }
}

// Sixty days at the minimum of 35 points make the content 2100 wide, far beyond the window. That
// is the tightest spacing the labels get, so it is where turned dates would collide first.
TEST_F(PlotScreen, SixtyDaysScrollByKeyboardWithLabelsApart) {
    for (int day = 0; day < 60; ++day) {
        record(QDate(2021, 1, 1).addDays(day).toString("yyyy-MM-dd"), 5 + day % 17);
    }
    PlotViewController* screen = open();
    platform::ScrollView* scroll = screen->m_ctrlScrollView;
    EXPECT_EQ(scroll->contentSize().width(), 60 * 35);

    // No two turned dates overlap.
    const platform::XYAxis& x = screen->graph->xAxis();
    for (std::size_t i = 1; i < x.axisLabels().size(); ++i) {
        const QPolygonF left = screen->hostingView->labelOutline(x, x.axisLabels()[i - 1]);
        const QPolygonF right = screen->hostingView->labelOutline(x, x.axisLabels()[i]);
        EXPECT_TRUE(left.intersected(right).boundingRect().isEmpty()) << i;
        // Each stays inside the room below the plot area.
        EXPECT_LE(right.boundingRect().bottom(), screen->hostingView->height()) << i;
    }

    scroll->setFocus();
    QTest::keyClick(scroll, Qt::Key_Right);
    // Each key press is given time to finish scrolling before the offset is read.
    advance(0.5);
    EXPECT_EQ(scroll->contentOffset().x(), platform::ScrollView::keyboardStep());
    QTest::keyClick(scroll, Qt::Key_End);
    advance(0.5);
    // The furthest offset is the content width less the visible width, so that the last day ends
    // at the right edge.
    EXPECT_EQ(scroll->contentOffset().x(), scroll->contentSize().width() - scroll->width());
    QTest::keyClick(scroll, Qt::Key_Home);
    advance(0.5);
    EXPECT_EQ(scroll->contentOffset().x(), 0);
}

// First the pen of the series is checked, then the pixels of a grabbed picture, which also shows
// that the chart was really painted in that colour.
TEST_F(PlotScreen, TheChartIsDrawnInOrange) {
    record("2021-03-01", 12);
    record("2021-03-05", 20);
    record("2021-03-06", 8);
    PlotViewController* screen = open();
    QLineSeries* series = screen->hostingView->chartSeries(0);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->pen().color(), platform::chartOrange());
    EXPECT_EQ(series->pen().widthF(), 2.0);
    EXPECT_EQ(series->pen().miterLimit(), 1.0);
    EXPECT_TRUE(series->pointsVisible());
    EXPECT_FALSE(series->lightMarker().isNull());

    const QImage picture = screen->hostingView->grab().toImage();
    // The middle day's dot, at its place in the plot area.
    const QPointF dot = screen->graph->viewPoint({1, 20}, screen->hostingView->size());
    const QColor centre = picture.pixelColor(dot.toPoint());
    // Orange is about 255, 128, 0. The bounds are loose so that blending at the edges of a small
    // dot does not fail the test.
    EXPECT_GT(centre.red(), 200);
    EXPECT_NEAR(centre.green(), 128, 40);
    EXPECT_LT(centre.blue(), 60);
    // The x axis line runs along the bottom of the plot area in orange too.
    const QLineF axis = screen->hostingView->axisLine(screen->graph->xAxis());
    const QColor line =
        picture.pixelColor(QPoint(static_cast<int>(axis.center().x()) + 3, static_cast<int>(axis.y1())));
    EXPECT_GT(line.red(), 200);
    EXPECT_LT(line.blue(), 100);
}

// Leaving happens in two stages: the tap takes the chart out of its parent at once, and the screen
// is destroyed only after the pop is over.
TEST_F(PlotScreen, ReturnTakesTheChartOutAndGoesBack) {
    record("2021-03-01", 12);
    platform::ViewController* below = top();
    PlotViewController* screen = open();
    EXPECT_TRUE(testsupport::unnamedAccessibleControls(window()).isEmpty())
        << testsupport::unnamedAccessibleControls(window()).join("\n").toStdString();
    EXPECT_TRUE(testsupport::clippedTexts(window()).isEmpty())
        << testsupport::clippedTexts(window()).join("\n").toStdString();
    // A QPointer turns null when its object is deleted, so it can be asked at the end whether the
    // chart is gone; a plain pointer would dangle.
    QPointer<platform::GraphHostingView> host = screen->hostingView;
    ASSERT_TRUE(testsupport::tap(localized("RETURN"), screen->view()));
    // Checked before any waiting, while the chart still exists; once the pop has finished it would
    // be too late to ask for its parent.
    EXPECT_EQ(host->parentWidget(), nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return top() == below; }));
    advance(1);
    // The screen and its chart are gone with it.
    EXPECT_TRUE(host.isNull());
}

TEST_F(PlotScreen, ALongExerciseNameIsReadableInTheSmallestPhoneWindow) {
    constexpr int kMountainClimber = 8;
    record("2021-03-01", 12, kMountainClimber);
    PlotViewController* screen = open(kMountainClimber);
    const QSize smallest = platform::Window::minimumSizeFor(platform::UserInterfaceIdiom::Phone);
    // The clipped texts are joined and compared with an empty string, so a failure prints the
    // texts that did not fit.
    EXPECT_EQ(testsupport::clippedTextsAt(window(), smallest).join("; ").toStdString(), "");
    EXPECT_EQ(screen->m_ctrlBtnTile->text().toStdString(), "Mountain Climber");
    // Read as the screen's heading, not as a button that does nothing.
    QAccessibleInterface* title = QAccessible::queryAccessibleInterface(screen->m_ctrlBtnTile);
    EXPECT_EQ(title->role(), QAccessible::Heading);
    EXPECT_EQ(title->text(QAccessible::Name).toStdString(), "Mountain Climber");
}

// Any other interface name gives a null pointer instead of a screen. The bundle may be given or
// left null: the main bundle works here, and the other tests pass nullptr.
TEST_F(PlotScreen, OnlyItsOwnInterfaceFileBuildsTheScreen) {
    EXPECT_EQ(PlotViewController::initWithNibName("SomethingElse", nullptr, kExercise), nullptr);
    auto screen = PlotViewController::initWithNibName("PlotViewController", &platform::Bundle::main(), 7);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->exerciseId, 7);
    EXPECT_EQ(screen->nibName(), "PlotViewController");
}

// Exercise 1 gets every second result, 30 in all. Their dates step through all 23 days and then
// meet seven of them again, so some day sums add two results stored far apart. The amounts cycle
// through 3, 21, 47 and 29, so no day is dropped for a sum below 1.
TEST_F(PlotScreen, TheDaySumIndexChangesNoDaySum) {
    // Several results a day, saved out of order, of two exercises.
    int achieved = 3;
    for (int i = 0; i < 60; ++i) {
        const QString date = QDate(2021, 3, 1).addDays((i * 7) % 23).toString("yyyy-MM-dd");
        record(date, achieved, kExercise + i % 2);
        achieved = achieved * 7 % 50;
    }
    // Builds a new screen on each call, so the second comparison reads the database again without
    // the indexes.
    const auto daySums = [] {
        PlotViewController screen(kExercise);
        return screen.dataForPlot;
    };
    const auto indexed = daySums();
    testsupport::execSql(delegate().userDataDBPath,
                         {"DROP INDEX AchievementDaySums", "DROP INDEX AchievementByExerciseDateTime"});
    EXPECT_EQ(daySums(), indexed);
    // Without this, two empty lists would count as equal and the test would prove nothing.
    EXPECT_GT(indexed.size(), 10);
}

// The day sums as the grouping statement itself gives them, read as the graph reads them.
static QList<PlotViewController::DayRecord> statementDaySums(const QString& userDatabase) {
    QList<PlotViewController::DayRecord> days;
    db::Connection connection(userDatabase, db::Connection::Mode::ReadOnly);
    db::Statement statement =
        connection.prepare("SELECT ExerciseDate, sum(Achieved) from Achievement where ExerciseId=? group by "
                           "ExerciseDate order by ExerciseDate");
    // Parameters are numbered from 1, while the columns read below are numbered from 0.
    statement.bindInt(1, kExercise);
    while (statement.step()) {
        // This repeats the screen's own rule: a day needs a date and a sum of at least 1. A day
        // holding only NULL results has a NULL sum, which reads as 0 and is left out.
        if (!statement.columnIsNull(0) && statement.columnInt(1) >= 1) {
            days.append({statement.columnText(0), statement.columnInt(1)});
        }
    }
    return days;
}

// In the first case the days kept are the empty date with 7, then 6, 9, 7 and 2 for the 1st, 2nd,
// 5th and 6th. An empty date is not NULL and so counts, and a NULL result beside a 2 adds nothing.
// The word sums to 0 and loses its day. The date stored as bytes forms a day of its own, since
// SQLite never treats a blob as equal to a text.
TEST_F(PlotScreen, DaySumsAreThoseOfTheGroupingStatementWhateverTheRowsHold) {
    const char* insert = "INSERT INTO Achievement (ExerciseId, ExerciseDate, ExerciseTime, Achieved) VALUES ";
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        qsizetype days;
    };
    const Case cases[] = {
        {"whole numbers, empty dates and results, sums below 1",
         {"(1, '2021-03-02', '10:00', 4)", "(1, '2021-03-01', '11:00', 6)", "(1, '2021-03-02', '09:00', 5)",
          "(1, NULL, '10:00', 30)", "(1, '2021-03-03', '10:00', NULL)", "(1, '2021-03-04', '10:00', -3)",
          "(1, '2021-03-04', '11:00', 3)", "(1, '2021-03-05', '10:00', -2)", "(1, '2021-03-05', '11:00', 9)",
          "(2, '2021-03-01', '10:00', 50)", "(1, '', '10:00', 7)", "(1, '2021-03-06', '10:00', NULL)",
          "(1, '2021-03-06', '11:00', 2)"},
         5},
        {"a sum beyond 32 bits",
         {"(1, '2021-03-01', '10:00', 4294967296)", "(1, '2021-03-01', '11:00', 5)"},
         1},
        {"a fraction", {"(1, '2021-03-01', '10:00', 2.5)", "(1, '2021-03-01', '11:00', 3)"}, 1},
        {"a word", {"(1, '2021-03-01', '10:00', 'many')", "(1, '2021-03-02', '11:00', 3)"}, 1},
        {"a date stored as bytes",
         {"(1, X'323032312D30332D3031', '10:00', 4)", "(1, '2021-03-01', '11:00', 3)"},
         2},
        // SQLite stops at the overflow, after the first day.
        {"a sum beyond 64 bits",
         {"(1, '2021-03-01', '10:00', 8)", "(1, '2021-03-02', '10:00', 9223372036854775807)",
          "(1, '2021-03-02', '11:00', 1)", "(1, '2021-03-03', '10:00', 2)"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::execSql(delegate().userDataDBPath, {"DELETE FROM Achievement"});
        QStringList statements;
        for (const char* row : c.rows) {
            statements << QString::fromLatin1(insert) + QString::fromLatin1(row);
        }
        testsupport::execSql(delegate().userDataDBPath, statements);
        // The indexed round has to come first: dropping an index that does not exist is an error
        // in SQLite, and each case leaves the table without them for the next.
        for (const bool indexed : {true, false}) {
            SCOPED_TRACE(indexed ? "with the indexes" : "without them");
            testsupport::execSql(
                delegate().userDataDBPath,
                {indexed ? AchievementIndexBuilder::createStatement()
                         : "DROP INDEX AchievementDaySums; DROP INDEX AchievementByExerciseDateTime"});
            const QList<PlotViewController::DayRecord> expected = statementDaySums(delegate().userDataDBPath);
            // The count is written out by hand, so the reference itself is checked before the
            // screen is compared with it.
            EXPECT_EQ(expected.size(), c.days);
            // Starting from 0 gives the maximum expected of a screen that has no days.
            int highest = 0;
            for (const auto& day : expected) {
                highest = std::max(highest, day.sum);
            }
            PlotViewController screen(kExercise);
            EXPECT_EQ(screen.dataForPlot, expected);
            EXPECT_EQ(screen.maxDaySum, highest);
        }
    }
}
