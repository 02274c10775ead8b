/*
 * Drives the session preview through real taps, wheel turns, drags and key presses, then reads its
 * widgets, the navigation stack, the log and global state to check the outcome. Most tests share
 * one path: set stored state, tap START on the home screen, advance time past the delayed load,
 * act on the strip, and compare the strip and table with the expected plan. The shared
 * `g_iStartSession` and the strip's pages count from 0, while plans, titles and completion keys
 * count sessions from 1, so page 4 is checked against session 5. Stored state is set before the
 * screen opens, so that the load finds it.
 */
#include "ScreenChecks.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/ExerciseViewController.h"
#include "workout/RootViewController.h"
#include "workout/StartPreviewDayView.h"
#include "workout/StartPreviewItemCellView.h"
#include "workout/StartPreviewTitleCellView.h"
#include "workout/StartPreviewViewController.h"

#include "core/Database.h"
#include "core/SessionSelectorUtility.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BusyOverlay.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <utility>
#include <vector>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

using Row = std::pair<QString, QString>;

// Takes the session number counted from 1, so the tile at index 0 is compared with
// `sessionTitle(1)`.
QString sessionTitle(int number) {
    return platform::format(localized("Lang_Session_i"), {number});
}

// The shipped bundle with its resource database changed by `statements`.
class ChangedPlanBundle : public testsupport::ChangedBundle {
public:
    // `statements` is captured by reference and the tests pass temporaries, so the callback may
    // run only while the base constructor is working. The statements run in list order, which
    // matters when a later one depends on rows an earlier one left.
    explicit ChangedPlanBundle(const QStringList& statements)
        : ChangedBundle([&](const QString& database) { testsupport::execSql(database, statements); }) {}
};

} // namespace

// Fixture that opens the preview and turns its widgets into plain values, so a test can compare a
// whole table or selection in one expectation. The helpers read the screen as it stands at the
// call; only `open()`, `wheelStrip()` and `dragStrip()` advance time.
class StartPreview : public testsupport::WorkoutTest {
protected:
    // START on the home screen, as a user with a known gender does; the preview is on top, still loading.
    StartPreviewViewController* start() {
        platform::UserDefaults::standard().setBool("Male", true);
        // Non-fatal checks are used here because GoogleTest's ASSERT macros need a function that
        // returns void. A failure is recorded and the helper goes on, returning null if another
        // kind of screen is on top.
        EXPECT_TRUE(tap(localized("START"), window()));
        auto* screen = topAs<StartPreviewViewController>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // START, then wait for the push and the delayed load.
    StartPreviewViewController* open() {
        StartPreviewViewController* screen = start();
        // One second covers the push, the load delay and the frames in which the remaining tiles
        // are added, so callers can count on the full strip.
        advance(1);
        return screen;
    }

    std::vector<int> plan(int sessionNumber) { return testsupport::shippedMalePlan(sessionNumber); }

    // What the table shows, row by row.
    std::vector<Row> rows(StartPreviewViewController* screen) {
        // Reads the cells rather than the plan, so both the row order and the label texts are
        // compared. Row 0 is the title row, which puts the first exercise at index 1.
        std::vector<Row> shown;
        platform::TableView* table = screen->m_ctrlTable;
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            platform::TableViewCell* cell = table->cellForRowAtIndexPath({0, r});
            if (auto* title = qobject_cast<StartPreviewTitleCellView*>(cell)) {
                shown.emplace_back(title->m_ctrlLblExercise->text(), title->m_ctrlLblTarget->text());
            } else if (auto* item = qobject_cast<StartPreviewItemCellView*>(cell)) {
                shown.emplace_back(item->m_ctrlLblItem->text(), item->m_ctrlLblValue->text());
            } else {
                // Stands for a missing cell or one of another type. It keeps the row count right
                // and still fails the comparison, because an expected exercise row has a value
                // starting with "10 ".
                shown.emplace_back("?", "?");
            }
        }
        return shown;
    }

    // The rows a session of the shipped male plan shows when no results are stored.
    std::vector<Row> expectedRows(int sessionNumber) {
        // The title row comes first, then one row per exercise in plan order. With no stored
        // results each target is 10 followed by the exercise's unit.
        std::vector<Row> expected{{localized("Lang_Exercises"), localized("Lang_Target")}};
        for (int id : plan(sessionNumber)) {
            expected.emplace_back(delegate().getExerciseName(id).value_or("?"),
                                  "10 " + delegate().getExerciseUnit(id).value_or("?"));
        }
        return expected;
    }

    std::vector<StartPreviewDayView*> tiles(StartPreviewViewController* screen) {
        // Filters the strip's subviews by type, as it may hold other widgets too. Tests index the
        // result by page, so `tiles(screen)[3]` is session 4, which holds only once the whole
        // strip has been filled.
        std::vector<StartPreviewDayView*> shown;
        for (QWidget* view : screen->m_ctrlScrollView->subviews()) {
            if (auto* tile = qobject_cast<StartPreviewDayView*>(view)) {
                shown.push_back(tile);
            }
        }
        return shown;
    }

    std::vector<int> selectedTiles(StartPreviewViewController* screen) {
        // Collects every highlighted tile instead of stopping at the first, so comparing with a
        // single index also fails when an old highlight was left behind.
        std::vector<int> selected;
        for (StartPreviewDayView* tile : tiles(screen)) {
            if (tile->m_bSelected) {
                selected.push_back(tile->m_iIndex);
            }
        }
        return selected;
    }

    // The page of the strip that shows.
    int pageInView(StartPreviewViewController* screen) {
        platform::ScrollView* strip = screen->m_ctrlScrollView;
        // The division drops the fraction, so a strip resting at 3.75 pages would report 3; call
        // this once the strip has come to rest. A strip without width gives -1, which matches no
        // page and avoids dividing by zero.
        return strip->width() > 0 ? strip->contentOffset().x() / strip->width() : -1;
    }

    // Turns the mouse wheel over the strip, one notch per page, and lets it come to rest.
    void wheelStrip(StartPreviewViewController* screen, int pages) {
        platform::ScrollView* strip = screen->m_ctrlScrollView;
        const QPointF at(strip->width() / 2.0, strip->height() / 2.0);
        for (int i = 0; i < std::abs(pages); ++i) {
            // An angle delta of 120 is one notch of a common wheel, and a negative one pages
            // forward. The notches are sent back to back with no time between them, so two of them
            // from page 1 must add up to page 3 even though the first has not come to rest.
            QWheelEvent event(at, strip->mapToGlobal(at), QPoint(), QPoint(0, pages > 0 ? -120 : 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(strip, &event);
        }
        advance(1);
    }

    // Drags the strip by `dx` with the mouse, slowly, and lets it come to rest.
    void dragStrip(StartPreviewViewController* screen, int dx) {
        platform::ScrollView* strip = screen->m_ctrlScrollView;
        const QPoint from(strip->width() / 2, strip->height() / 2);
        QTest::mousePress(strip, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step) {
            advance(0.05);
            // Eight moves 0.05 apart spread the drag over 0.4 seconds. Multiplying before dividing
            // makes the last move land on `dx` exactly: for -186 the first step is -23 and the
            // eighth -186, while adding up eight steps of -23 would stop at -184.
            QTest::mouseMove(strip, from + QPoint(dx * step / 8, 0));
        }
        QTest::mouseRelease(strip, Qt::LeftButton, {}, from + QPoint(dx, 0));
        advance(1);
    }
};

TEST_F(StartPreview, LoadsBehindTheBusyOverlayThenShowsTheCurrentSession) {
    // `start()` does not advance time, so the checks up to the first `advance` see the screen
    // before its load: overlay up, start button disabled, table hidden and no tiles.
    StartPreviewViewController* screen = start();
    EXPECT_EQ(screen->nibName(), "StartPreviewViewController");
    EXPECT_EQ(screen->m_ctrlLblTitle->text(), localized("Lang_Settings_Sessions"));
    EXPECT_EQ(screen->m_ctrlBtnBack->text(), localized("RETURN"));
    EXPECT_TRUE(platform::BusyOverlay::isShowing());
    EXPECT_EQ(platform::BusyOverlay::current()->status(), QString());
    EXPECT_EQ(platform::BusyOverlay::current()->geometry(), window()->rect());
    EXPECT_FALSE(screen->m_ctrlBtnStart->isEnabled());
    EXPECT_TRUE(screen->m_ctrlTable->isHidden());
    EXPECT_TRUE(tiles(screen).empty());

    advance(StartPreviewViewController::loadDelay());
    EXPECT_FALSE(platform::BusyOverlay::isShowing());
    EXPECT_FALSE(screen->m_ctrlTable->isHidden());
    // The tile in view and its neighbour at once, the others over the next frames.
    EXPECT_EQ(tiles(screen).size(), 2u);
    advance(1);
    EXPECT_EQ(tiles(screen).size(), 36u);
    EXPECT_NE(testsupport::findButton(localized("Lang_Start"), window()), nullptr);
    EXPECT_EQ(rows(screen), expectedRows(1));
    EXPECT_EQ(selectedTiles(screen), std::vector<int>{0});
    EXPECT_EQ(tiles(screen)[0]->m_ctrlText->text(), sessionTitle(1));
    EXPECT_EQ(tiles(screen)[35]->m_ctrlText->text(), sessionTitle(36));
}

TEST_F(StartPreview, TargetsComeFromTheSavedResults) {
    const int first = plan(1)[0];
    db::Connection connection(delegate().userDataDBPath);
    // Two results are stored for the first exercise of session 1. The row is expected to show the
    // 7 of the earlier date, not the later 8, in place of the 10 shown without results.
    ASSERT_TRUE(connection.exec(QString("INSERT INTO Achievement (ExerciseId, ExerciseDate, ExerciseTime, "
                                        "Achieved, CalorieBurnt) VALUES (%1, '2024-03-01', '08:00', 7, 0), "
                                        "(%1, '2024-03-02', '08:00', 8, 0)")
                                    .arg(first)));
    StartPreviewViewController* screen = open();
    EXPECT_EQ(rows(screen)[1].second, "7 " + delegate().getExerciseUnit(first).value_or("?"));
}

TEST_F(StartPreview, OpensOnTheCurrentSessionAndRestsThereAfterALayoutPass) {
    g_iStartSession = 4;
    StartPreviewViewController* screen = open();
    EXPECT_EQ(pageInView(screen), 4);
    EXPECT_EQ(selectedTiles(screen), std::vector<int>{4});
    EXPECT_EQ(rows(screen), expectedRows(5));

    // Held halfway to the next page while the window turns: the strip comes back to its page.
    platform::ScrollView* strip = screen->m_ctrlScrollView;
    const QPoint from(strip->width() / 2, strip->height() / 2);
    QTest::mousePress(strip, Qt::LeftButton, {}, from);
    advance(0.1);
    QTest::mouseMove(strip, from - QPoint(strip->width() / 3, 0));
    EXPECT_NE(strip->contentOffset().x(), 4 * strip->width());
    window()->resize(430, 932);
    // Checked with the button still down and no time advanced, so the resize itself has to bring
    // the strip back. The width is read anew here, which makes this page 4 at the new width rather
    // than the old offset.
    EXPECT_EQ(strip->contentOffset().x(), 4 * strip->width());
    EXPECT_EQ(selectedTiles(screen), std::vector<int>{4});
    QTest::mouseRelease(strip, Qt::LeftButton, {}, from);
    advance(1);
    EXPECT_EQ(pageInView(screen), 4);
}

TEST_F(StartPreview, ACurrentSessionPastThePlanStartsAtTheFirst) {
    // The shipped plan has 36 sessions, so valid indexes run from 0 to 35: 36 is the first one
    // past the end, 99 is far past it and -3 lies before the start.
    for (int stored : {36, 99, -3}) {
        // Each round has to begin on the home screen, since `start()` taps START there; the wait
        // lets the previous preview leave first.
        navigation().popToRootViewController(false);
        advance(1);
        g_iStartSession = stored;
        StartPreviewViewController* screen = open();
        EXPECT_EQ(g_iStartSession, 0) << stored;
        EXPECT_EQ(pageInView(screen), 0) << stored;
        EXPECT_EQ(selectedTiles(screen), std::vector<int>{0}) << stored;
    }
    // The last session itself is kept.
    navigation().popToRootViewController(false);
    advance(1);
    g_iStartSession = 35;
    StartPreviewViewController* screen = open();
    EXPECT_EQ(g_iStartSession, 35);
    EXPECT_EQ(pageInView(screen), 35);
}

// Needs no fixture, as `pageForOffset` is static and works on plain numbers.
TEST(StartPreviewPages, ThePageCoveringTheMiddleOfTheStripIsSelected) {
    // The expected page is the offset over the width, rounded to the nearest with halves going up,
    // then held within 0 and count - 1. At width 280, 139 gives 0 and 140 gives 1; at the odd
    // width 281 the middle is 140.5, so 140 stays on 0 and 141 goes to 1. A width or count of zero
    // gives page 0.
    struct Case {
        double x;
        double width;
        int count;
        int page;
    } cases[] = {
        {0, 280, 36, 0},    {139, 280, 36, 0}, {140, 280, 36, 1}, // half a page selects the later
        {280, 280, 36, 1},  {419, 280, 36, 1}, {420, 280, 36, 2},   {141, 281, 36, 1},
        {140, 281, 36, 0},  {-90, 280, 36, 0}, {9800, 280, 36, 35}, // held within the plan
        {1e6, 280, 36, 35}, {700, 280, 1, 0},  {0, 0, 36, 0},       // a strip without width
        {50, 280, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartPreviewViewController::pageForOffset(c.x, c.width, c.count), c.page)
            << c.x << " in " << c.width << " of " << c.count;
    }
}

TEST_F(StartPreview, PagingChangesTheTableAndTheHighlightButNotTheCurrentSession) {
    g_iStartSession = 1;
    StartPreviewViewController* screen = open();
    // This pointer is used again after paging, so the test also relies on tiles being restyled in
    // place and not rebuilt when the selection moves.
    StartPreviewDayView* second = tiles(screen)[1];
    EXPECT_EQ(second->m_viewContainer->palette().color(QPalette::Window), QColor(51, 107, 188));

    wheelStrip(screen, 2);
    EXPECT_EQ(pageInView(screen), 3);
    EXPECT_EQ(selectedTiles(screen), std::vector<int>{3});
    EXPECT_EQ(rows(screen), expectedRows(4));
    EXPECT_EQ(second->m_viewContainer->palette().color(QPalette::Window), QColor(110, 153, 216));
    EXPECT_EQ(tiles(screen)[3]->m_viewContainer->palette().color(QPalette::Window), QColor(51, 107, 188));
    EXPECT_LT(second->m_ctrlText->font().pixelSize(), tiles(screen)[3]->m_ctrlText->font().pixelSize());

    // From page 3 this leaves the strip at about 3.67 pages, past the middle, so it settles on 4.
    // The quarter-page drag back further down reaches only 3.75, so it returns to 4.
    dragStrip(screen, -screen->m_ctrlScrollView->width() * 2 / 3);
    EXPECT_EQ(pageInView(screen), 4);
    EXPECT_EQ(rows(screen), expectedRows(5));
    dragStrip(screen, screen->m_ctrlScrollView->width() / 4);
    EXPECT_EQ(pageInView(screen), 4);
    EXPECT_EQ(g_iStartSession, 1);

    ASSERT_TRUE(tap(localized("RETURN"), window()));
    advance(1);
    EXPECT_NE(topAs<RootViewController>(), nullptr);
    EXPECT_EQ(g_iStartSession, 1);
}

// The keyboard stays on the page in view when the wheel pages the strip.
TEST_F(StartPreview, PagingByTheWheelTakesTheFocusAlong) {
    g_iStartSession = 1;
    StartPreviewViewController* screen = open();
    // Qt reports a focus widget only for the active window, so without this `focusWidget()` could
    // be null and the key press would have no target.
    QApplication::setActiveWindow(window());
    tiles(screen)[1]->setFocus(Qt::TabFocusReason);
    wheelStrip(screen, 2);
    ASSERT_EQ(pageInView(screen), 3);
    EXPECT_EQ(QApplication::focusWidget(), tiles(screen)[3]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // No time is advanced after the key press: the strip has to be on the next page, and the focus
    // on its tile, by the time `keyClick` returns.
    EXPECT_EQ(pageInView(screen), 4);
    EXPECT_EQ(QApplication::focusWidget(), tiles(screen)[4]);
}

TEST_F(StartPreview, ConnectorsLinkNeighboursOnlyAndCompletedSessionsShowTheirMark) {
    // The keys carry session numbers counted from 1, so these two mark the tiles at index 1 and 35
    // in the table of cases.
    Utility::saveInDefault("COMPLETED_SESSION_2", QStringLiteral("YES"));
    Utility::saveInDefault("COMPLETED_SESSION_36", QStringLiteral("YES"));
    StartPreviewViewController* screen = open();
    const std::vector<StartPreviewDayView*> shown = tiles(screen);
    ASSERT_EQ(shown.size(), 36u);
    struct Case {
        int tile;
        bool left;
        bool right;
        bool mark;
    } cases[] = {
        {0, false, true, false}, {1, true, true, true}, {17, true, true, false}, {35, true, false, true}};
    for (const Case& c : cases) {
        StartPreviewDayView* tile = shown[static_cast<std::size_t>(c.tile)];
        // `isVisibleTo(tile)` asks whether the part would show if its tile did, so the answer does
        // not depend on the tile being scrolled into view. The first tile has no left connector
        // and the last no right one.
        EXPECT_EQ(tile->m_viewLeftBox->isVisibleTo(tile), c.left) << c.tile;
        EXPECT_EQ(tile->m_viewRightBox->isVisibleTo(tile), c.right) << c.tile;
        EXPECT_EQ(tile->m_ctrlCircle->isVisibleTo(tile), c.mark) << c.tile;
    }
    // The tile's square is as wide as high, with the mark in its top corner.
    StartPreviewDayView* tile = shown[1];
    // A tenth of the width is left free on each side. For a tile 100 wide, `box` is 10, the square
    // is 80 by 80 at x 10, and the mark is 10 by 10 at x 65, 5 from the square's right and top
    // edges.
    const int box = tile->width() / 10;
    EXPECT_EQ(tile->m_viewContainer->geometry(),
              QRect(box, 0, tile->width() - 2 * box, tile->width() - 2 * box));
    EXPECT_EQ(tile->m_ctrlCircle->geometry(), QRect(tile->m_viewContainer->width() - box - 5, 5, box, box));
}

TEST_F(StartPreview, APlanOfOneSessionShowsNoConnectors) {
    // Made before `open()` so the preview loads the changed plan, and kept in scope until the test
    // ends.
    ChangedPlanBundle bundle({"DELETE FROM session WHERE session_id > 1"});
    StartPreviewViewController* screen = open();
    const std::vector<StartPreviewDayView*> shown = tiles(screen);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0]->m_viewLeftBox->isVisibleTo(shown[0]));
    EXPECT_FALSE(shown[0]->m_viewRightBox->isVisibleTo(shown[0]));
    wheelStrip(screen, 1);
    EXPECT_EQ(pageInView(screen), 0);
}

TEST_F(StartPreview, MissingPlanEntriesAndNamesShowEmptyLabels) {
    // Sessions 1 and 3 remain, so the strip has two tiles: it follows the number of sessions, not
    // their ids. Exercise 99 takes the second place in session 1, which is table row 2 after the
    // title row, and both its labels must be empty, without even the default 10.
    ChangedPlanBundle bundle({"DELETE FROM session WHERE session_id > 3",
                              "DELETE FROM session WHERE session_id = 2",
                              "UPDATE session SET exercise2 = 99 WHERE session_id = 1"});
    StartPreviewViewController* screen = open();
    ASSERT_EQ(tiles(screen).size(), 2u);
    EXPECT_EQ(rows(screen)[2], (Row{"", ""}));
    // The second tile stands for session number 2, which the plan lacks: only the title row.
    wheelStrip(screen, 1);
    EXPECT_EQ(rows(screen).size(), 1u);
}

TEST_F(StartPreview, StartOnTheThirdPageBeginsThatSessionWithEmptyResults) {
    StartPreviewViewController* screen = open();
    wheelStrip(screen, 2);
    // Added after the preview has opened, so it is the tap on the start button that must empty the
    // results. Clearing the log next limits the count below to what that tap writes.
    delegate().Add_Session_Result({4, 12, 0.5});
    testsupport::clearLog();
    ASSERT_TRUE(tap(localized("Lang_Start"), window()));
    // The third page is index 2, and the log line carries that same index, not the session number
    // 3.
    EXPECT_EQ(g_iStartSession, 2);
    EXPECT_TRUE(delegate().m_arrSessionResult.empty());
    EXPECT_EQ(testsupport::logCount("Session 2"), 1);
    ASSERT_NE(delegate().ExerciseView, nullptr);
    EXPECT_EQ(top(), delegate().ExerciseView.get());
    EXPECT_EQ(delegate().ExerciseView->nibName(), "ExerciseViewController");
    // The preview stays beneath the exercise screen.
    ASSERT_EQ(navigation().viewControllers().size(), 3u);
    EXPECT_EQ(navigation().viewControllers()[1].get(), screen);
}

TEST_F(StartPreview, LeavingWithinTheLoadDelayStillDismissesTheOverlay) {
    start();
    advance(StartPreviewViewController::loadDelay() / 2);
    ASSERT_TRUE(platform::BusyOverlay::isShowing());
    // No tap comes this early (the screen is still sliding in), but a return home from elsewhere can.
    navigation().popToRootViewController(true);
    // The popped screen must still be alive right after the animated pop. By the next check one
    // and a half load delays have passed, so the time of the pending load has come and the overlay
    // must be gone although the user has left.
    EXPECT_EQ(testsupport::logCount("StartPreviewViewController dealloc"), 0);
    advance(StartPreviewViewController::loadDelay());
    EXPECT_FALSE(platform::BusyOverlay::isShowing());
    advance(1);
    EXPECT_NE(topAs<RootViewController>(), nullptr);
    EXPECT_EQ(testsupport::logCount("StartPreviewViewController dealloc"), 1);
    // START empties the running results even when the preview is left without starting.
    EXPECT_TRUE(delegate().m_arrSessionResult.empty());
}

TEST_F(StartPreview, ReturnTakesTheTilesAwayAndGoesHome) {
    StartPreviewViewController* screen = open();
    ASSERT_TRUE(tap(localized("RETURN"), window()));
    // Checked before time advances, while the leaving screen still exists. After the wait it has
    // been destroyed, as the dealloc line confirms, so `screen` must not be used from there on.
    EXPECT_TRUE(tiles(screen).empty());
    advance(1);
    EXPECT_NE(topAs<RootViewController>(), nullptr);
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
    EXPECT_EQ(testsupport::logCount("StartPreviewViewController dealloc"), 1);
}

TEST_F(StartPreview, ATappedRowIsDeselectedAndLogged) {
    StartPreviewViewController* screen = open();
    platform::TableViewCell* cell = screen->m_ctrlTable->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    // The logged index counts the title row, so row 2 is the second exercise. The selection has to
    // be cleared by the time the click returns.
    EXPECT_EQ(testsupport::logCount("didSelectRowAtIndexPath '2'"), 1);
    EXPECT_FALSE(screen->m_ctrlTable->indexPathForSelectedRow().has_value());
    EXPECT_FALSE(cell->isSelected());
}

TEST_F(StartPreview, TabletsGetTheTabletFormsAndTheFemalePlan) {
    // The idiom is set before START because the form is chosen when the screen is created. The
    // test taps START itself, since `start()` would set the gender back to male.
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    platform::UserDefaults::standard().setBool("Male", false);
    ASSERT_TRUE(tap(localized("START"), window()));
    advance(1);
    auto* screen = topAs<StartPreviewViewController>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->nibName(), "StartPreviewViewController_iPad");
    EXPECT_EQ(screen->view()->objectName(), "StartPreviewViewController_iPad");
    EXPECT_EQ(g_iGender, 2);
    // Plans are keyed by the session number as text and hold exercise ids separated by commas. The
    // first id belongs to table row 1, below the title row.
    const QStringList femaleFirst = SessionSelectorUtility::getSessionInfos(2).value("1").split(',');
    EXPECT_EQ(rows(screen)[1].first, delegate().getExerciseName(femaleFirst[0].toInt()).value_or("?"));
    ASSERT_TRUE(tap(localized("Lang_Start"), window()));
    EXPECT_EQ(delegate().ExerciseView->nibName(), "ExerciseViewController_iPad");
}

TEST_F(StartPreview, TheLongestNamesFitTheTabletsSmallestWindow) {
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    // Session 11 holds Plank Shoulder Tap, the longest name.
    g_iStartSession = 10;
    StartPreviewViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(pageInView(screen), 10);
    const QSize smallest = platform::Window::minimumSizeFor(platform::UserInterfaceIdiom::Pad);
    // Joining the clipped texts and comparing with an empty string makes a failure print which
    // labels do not fit.
    EXPECT_EQ(testsupport::clippedTextsAt(window(), smallest).join("; ").toStdString(), "");
}

TEST_F(StartPreview, StartTappedTwiceStacksOneScreenEachTime) {
    // The second tap lands while the next screen slides in, on the button if it still shows.
    const auto tapAgain = [this](const QString& text) {
        // The button may already be gone when the second tap comes, and that is accepted. The
        // result of the tap is ignored too, because only the depth of the stack counts.
        if (QAbstractButton* button = testsupport::findButton(text, window())) {
            tap(button);
        }
    };
    platform::UserDefaults::standard().setBool("Male", true);
    ASSERT_TRUE(tap(localized("START"), window()));
    // Time must not advance between the two taps, or the second would no longer fall within the
    // transition. Home and preview make a stack of 2, and the exercise screen makes it 3; a
    // doubled push would add one more.
    tapAgain(localized("START"));
    advance(1);
    ASSERT_EQ(navigation().viewControllers().size(), 2u);

    ASSERT_TRUE(tap(localized("Lang_Start"), window()));
    tapAgain(localized("Lang_Start"));
    advance(1);
    EXPECT_EQ(navigation().viewControllers().size(), 3u);
}
