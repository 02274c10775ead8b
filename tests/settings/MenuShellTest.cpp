/*
 * Tests the tablet's split menu, where a table of rows on one side decides which screen is hosted
 * in the pane on the other. A home button opens the shell with a type of 1, 2 or 3, the type
 * decides the rows, and a tapped row replaces the pane's screen as the shell's one child
 * controller. The tests follow that path by mouse, keyboard and accessibility state, and check
 * that a replaced screen is told it disappears and is released. Screens opened from inside the
 * pane go onto the outer navigation stack and cover the whole shell. Time moves through advance()
 * and waitFor(), so each step has to settle before its result is read.
 */
#include "ScreenChecks.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "settings/BodyWeightViewController.h"
#include "settings/DifficultyViewController.h"
#include "settings/GenderSelectViewController.h"
#include "settings/MusicViewController.h"
#include "settings/ReminderViewCtrler.h"
#include "settings/SplitterCellView.h"
#include "settings/SplitterViewController.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/RootViewController.h"
#include "workout/SessionItemView.h"
#include "workout/SessionSelectorViewController.h"
#include "workout/StartPreviewViewController.h"

#include "catalogue/CaloriesResultViewController.h"
#include "catalogue/ExerciseListViewController.h"
#include "catalogue/ExerciseResultDetailViewController.h"

#include "information/FeedbackViewController.h"
#include "information/InfoViewController.h"
#include "information/MiscellaneousViewController.h"

#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollIndicator.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <functional>

using platform::localized;
using testsupport::advance;
using testsupport::tap;
using testsupport::waitFor;

namespace {

// The trainer on a tablet: the home screen's menu buttons open the shell.
class MenuShell : public testsupport::WorkoutTest {
protected:
    // The idiom is set before the base SetUp() so that whatever it builds is already built for a
    // tablet. The resize comes after it, because the delegate's window is needed for that.
    void SetUp() override {
        platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
        WorkoutTest::SetUp();
        delegate().window->resize(1024, 768);
        advance(1);
    }
    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. The
    // result is null when the top screen is not a shell, so callers assert on it before use.
    SplitterViewController* open(const char* button) {
        EXPECT_TRUE(tap(localized(button), window()));
        advance(1);
        return topAs<SplitterViewController>();
    }
    // The click lands a third of the way across and halfway down the cell. A failed ASSERT here
    // leaves only this helper, so the caller goes on and its own checks on the pane have to catch
    // the missing screen.
    void tapRow(SplitterViewController* shell, int row) {
        platform::TableViewCell* cell = shell->m_ctrlTable->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->isVisible());
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
        advance(1);
    }
    // The screens the pane shows: the shell's children whose views are in the pane.
    std::vector<platform::ViewController*> shown(SplitterViewController* shell) {
        std::vector<platform::ViewController*> screens;
        for (const auto& child : shell->childViewControllers()) {
            // A child counts only when its view sits directly in the pane, so a controller that
            // was added without its view being placed there is left out.
            if (child->isViewLoaded() && child->view()->parentWidget() == shell->m_ctrlRightView) {
                screens.push_back(child.get());
            }
        }
        return screens;
    }
};

// Ties a home button's text key to the type its shell must have. The checks are in row order, so
// their number is also the number of rows the tests tap.
struct MenuType {
    const char* button;
    int type;
    // The screen each row shows, by its check.
    std::vector<std::function<bool(platform::ViewController*)>> screens;
};

// Makes a check that passes for T or a class derived from it. A null controller fails it, since
// dynamic_cast of null gives null.
template <typename T> std::function<bool(platform::ViewController*)> is() {
    return [](platform::ViewController* vc) { return dynamic_cast<T*>(vc) != nullptr; };
}

// The same list class serves two menus, with mode 2 under RESULTS and mode 1 under INFORMATION.
// The class alone would not tell them apart, so the mode is compared as well.
std::function<bool(platform::ViewController*)> listInMode(int mode) {
    return [mode](platform::ViewController* vc) {
        auto* list = dynamic_cast<ExerciseListViewController*>(vc);
        return list && list->m_iType == mode;
    };
}

// Built once on first use and shared by the tests that walk through all the menus. A row added to
// a menu needs its check at the same position here.
const std::vector<MenuType>& menuTypes() {
    static const std::vector<MenuType> types{
        {"Lang_Settings",
         1,
         {is<BodyWeightViewController>(), is<SessionSelectorViewController>(), is<ReminderViewCtrler>(),
          is<MusicViewController>(), is<DifficultyViewController>(), is<GenderSelectViewController>()}},
        {"RESULTS", 2, {listInMode(2), is<CaloriesResultViewController>()}},
        {"INFORMATION",
         3,
         {[](platform::ViewController* vc) {
              // The class is not enough for this row: the page must also report that it is not the
              // tips page.
              auto* page = dynamic_cast<InfoViewController*>(vc);
              return page && !page->m_bIsTipsPage();
          },
          listInMode(1), is<FeedbackViewController>(), is<MiscellaneousViewController>()}},
    };
    return types;
}

TEST_F(MenuShell, EachTypeHasItsRowsAndAnyOtherTypeNone) {
    // Titles and icons run in parallel, so one row number indexes both. The length of titles is
    // also the expected row count.
    struct Case {
        int type;
        std::vector<const char*> titles;
        std::vector<const char*> icons;
    };
    // The types 0, 4 and -1 lie just outside the valid 1 to 3 and must give an empty table, not
    // another type's rows.
    const Case cases[] = {
        {0, {}, {}},
        {1,
         {"Lang_Settings_BodyWeight", "Lang_Settings_Sessions", "Lang_Settings_Reminder",
          "Lang_Settings_Music", "Lang_Settings_Difficulty", "Lang_Gender"},
         {"BodyWeight.png", "sessions.png", "reminders.png", "music.png", "level.png", "Gender.png"}},
        {2, {"Lang_Exercise", "Lang_Calories"}, {"ResultExercise.png", "ResultCalories.png"}},
        {3,
         {"Lang_InfoList_GeneralInfo", "Lang_InfoList_Exercise_List", "Lang_InfoList_Feedback",
          "Lang_InfoList_Misc"},
         {"GeneralInfo.png", "ExerciseList.png", "Feedback.png", "Miscellaneous.png"}},
        {4, {}, {}},
        {-1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        auto shell = std::make_shared<SplitterViewController>();
        // The type is set before the push, so the table already has it when it first asks for its
        // rows.
        shell->m_iType = c.type;
        navigation().pushViewController(shell, false);
        advance(1);
        // Asserted, not merely expected, because the loop below fetches a cell for each of these
        // rows.
        ASSERT_EQ(shell->m_ctrlTable->numberOfRowsInSection(0), static_cast<int>(c.titles.size()));
        EXPECT_EQ(shell->titleForHeaderInSection(shell->m_ctrlTable, 0), QString());
        EXPECT_EQ(shell->m_ctrlBackBtn->text(), localized("RETURN"));
        ASSERT_NE(shell->m_ctrlTable->tableFooterView(), nullptr);
        EXPECT_EQ(shell->m_ctrlTable->tableFooterView()->size(), QSize(0, 0));
        for (std::size_t row = 0; row < c.titles.size(); ++row) {
            // The cast gives null for a cell of another class as well as for a missing one, and
            // the assertion below stops the test in both cases.
            auto* cell = qobject_cast<SplitterCellView*>(
                shell->m_ctrlTable->cellForRowAtIndexPath({0, static_cast<int>(row)}));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->m_iType, c.type);
            EXPECT_EQ(cell->m_iIndex, static_cast<int>(row));
            EXPECT_EQ(cell->m_ctrlTitle->text(), localized(c.titles[row]));
            EXPECT_EQ(SplitterCellView::iconName(c.type, static_cast<int>(row)), c.icons[row]);
            EXPECT_FALSE(cell->m_ctrlImage->image().isNull());
        }
        // The pane is empty until a row is tapped.
        EXPECT_TRUE(shell->childViewControllers().empty());
        EXPECT_EQ(shell->hostedViewController(), nullptr);
        navigation().popViewController(false);
        advance(1);
    }
}

TEST_F(MenuShell, TheHomeButtonsOpenTheShellOfTheirTypeAndEveryRowItsScreenAlone) {
    for (const MenuType& menu : menuTypes()) {
        SCOPED_TRACE(menu.button);
        auto* shell = open(menu.button);
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->m_iType, menu.type);
        EXPECT_TRUE(shown(shell).empty());
        for (std::size_t row = 0; row < menu.screens.size(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            tapRow(shell, static_cast<int>(row));
            // One child after each tap means that the previous row's screen was removed, not left
            // underneath. The check on shown() adds that the remaining child's view is really in
            // the pane.
            ASSERT_EQ(shell->childViewControllers().size(), 1u);
            ASSERT_EQ(shown(shell).size(), 1u);
            platform::ViewController* screen = shell->hostedViewController();
            EXPECT_TRUE(menu.screens[row](screen));
            // It fills the pane, has appeared, and shows no back button of its own.
            EXPECT_EQ(screen->view()->geometry(), shell->m_ctrlRightView->rect());
            EXPECT_TRUE(screen->isVisible());
            EXPECT_TRUE(screen->view()->isVisible());
            EXPECT_EQ(testsupport::findButton(localized("RETURN"), screen->view()), nullptr);
            // The hosted screen reaches the outer navigation controller, which is how a screen it
            // pushes can cover the whole shell. The tap itself pushes nothing, so the shell stays
            // on top.
            EXPECT_EQ(screen->navigationController(), &navigation());
            EXPECT_EQ(top(), shell);
        }
        ASSERT_TRUE(tap(shell->m_ctrlBackBtn));
        advance(1);
        // One controller on the stack is the home screen alone, ready for the next menu's button.
        EXPECT_EQ(navigation().viewControllers().size(), 1u);
    }
}

TEST_F(MenuShell, TheKeyboardChoosesARowAndMovesIntoThePane) {
    // Without an active window QApplication::focusWidget() returns null, and the key clicks below
    // would have no target.
    QApplication::setActiveWindow(window());
    testsupport::findButton(localized("Lang_Settings"), window())->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    advance(1);
    auto* shell = topAs<SplitterViewController>();
    ASSERT_NE(shell, nullptr);
    // The first row has the focus while the pane is empty.
    EXPECT_EQ(QApplication::focusWidget(), shell->m_ctrlTable->cellForRowAtIndexPath({0, 0}));
    // Each row is a tab stop of its own, so four tabs lead from row 0 to row 4, the difficulty
    // row.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), shell->m_ctrlTable->cellForRowAtIndexPath({0, 4}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    advance(1);
    auto* difficulty = dynamic_cast<DifficultyViewController*>(shell->hostedViewController());
    ASSERT_NE(difficulty, nullptr);
    // Return on the row also moves the focus into the new screen, so the next key press reaches
    // the picker and not the menu.
    EXPECT_TRUE(difficulty->view()->isAncestorOf(QApplication::focusWidget()));
    // With nothing stored the picker stands on row 1, so one step up stores level 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    advance(1);
    EXPECT_EQ(platform::UserDefaults::standard().integer("Difficulty"), 2);
    // Back the way it came, to the menu and its back button.
    for (int i = 0; i < 10 && QApplication::focusWidget() != shell->m_ctrlBackBtn; ++i) {
        // Limited to ten steps, so that focus caught in the pane fails the assertion below instead
        // of looping for ever.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    }
    ASSERT_EQ(QApplication::focusWidget(), shell->m_ctrlBackBtn);
    QTest::keyClick(shell->m_ctrlBackBtn, Qt::Key_Return);
    advance(1);
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
}

TEST_F(MenuShell, TheSameRowTwiceLeavesOneFreshScreen) {
    auto* shell = open("Lang_Settings");
    ASSERT_NE(shell, nullptr);
    tapRow(shell, 4);
    // Held weakly so that the test itself does not keep the first screen alive. Once the shell
    // lets go of it, expired() can become true.
    std::weak_ptr<platform::ViewController> first = shell->childViewControllers().front();
    tapRow(shell, 4);
    ASSERT_EQ(shell->childViewControllers().size(), 1u);
    // lock() gives null once the first screen is destroyed, so no address of freed memory is
    // compared with the new screen.
    EXPECT_NE(shell->hostedViewController(), first.lock().get());
    EXPECT_NE(dynamic_cast<DifficultyViewController*>(shell->hostedViewController()), nullptr);
    EXPECT_TRUE(first.expired());
}

// A screen reader hears which row's screen the pane shows: that row is selected, the others not.
TEST_F(MenuShell, TheRowShownInThePaneIsReportedSelected) {
    auto* shell = open("Lang_Settings");
    ASSERT_NE(shell, nullptr);
    // Collects the rows that accessibility reports as selected, in the order of the visible cells.
    // It returns a list and not a single row, so that an old row left selected beside the new one
    // would show up as two entries.
    const auto selected = [shell] {
        std::vector<int> rows;
        for (platform::TableViewCell* cell : shell->m_ctrlTable->visibleCells()) {
            QAccessibleInterface* row = QAccessible::queryAccessibleInterface(cell);
            EXPECT_TRUE(row->state().selectable);
            if (row->state().selected) {
                rows.push_back(shell->m_ctrlTable->indexPathForCell(cell)->row);
            }
        }
        return rows;
    };
    // Before the first tap the pane is empty, so no row may claim to be selected.
    EXPECT_EQ(selected(), std::vector<int>{});
    tapRow(shell, 2);
    EXPECT_EQ(selected(), std::vector<int>{2});
    tapRow(shell, 4);
    EXPECT_EQ(selected(), std::vector<int>{4});
}

TEST_F(MenuShell, AHostedScreenHearsItsAppearanceCalls) {
    auto* shell = open("Lang_Settings");
    ASSERT_NE(shell, nullptr);
    // The reminder screen stores its schedule when it disappears, as on phones when it is popped.
    EXPECT_EQ(platform::UserDefaults::standard().object("IS_NOTIFY"), QVariant());
    tapRow(shell, 2);
    auto* reminder = dynamic_cast<ReminderViewCtrler*>(shell->hostedViewController());
    ASSERT_NE(reminder, nullptr);
    EXPECT_TRUE(reminder->isVisible());
    ASSERT_TRUE(tap(reminder->m_ctrlIsNotify));
    advance(0.5);
    ASSERT_TRUE(reminder->m_ctrlIsNotify->isOn());
    // Turning the switch on stores nothing while the screen is still showing. The value is written
    // only when the screen goes.
    EXPECT_EQ(platform::UserDefaults::standard().object("IS_NOTIFY"), QVariant());
    // Cleared here so that the count below covers the change of screens alone and not the earlier
    // openings.
    testsupport::clearLog();
    // Row 0 takes the reminder screen's place, which must send it viewDidDisappear exactly once. A
    // second call would run its storing step again, and none would lose the schedule.
    tapRow(shell, 0);
    EXPECT_EQ(testsupport::logCount("viewDidDisappear"), 1);
    // The flag is kept as the text "YES", so it is read as a string and not as a boolean.
    EXPECT_EQ(platform::UserDefaults::standard().string("IS_NOTIFY"), "YES");
    ASSERT_TRUE(tap(shell->m_ctrlBackBtn));
    advance(1);

    // The list starts its picture preload once it has appeared in the pane.
    auto* results = open("RESULTS");
    ASSERT_NE(results, nullptr);
    results->m_ctrlBackBtn->setFocus();
    tapRow(results, 0);
    auto* list = dynamic_cast<ExerciseListViewController*>(results->hostedViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(waitFor([&] { return !list->m_ctrlTable->visibleCells().empty(); }));
}

TEST_F(MenuShell, AnExerciseChosenInThePaneOpensItsResultsOverTheWholeShell) {
    auto* shell = open("RESULTS");
    ASSERT_NE(shell, nullptr);
    tapRow(shell, 0);
    auto* list = dynamic_cast<ExerciseListViewController*>(shell->hostedViewController());
    ASSERT_NE(list, nullptr);
    // The list's rows may arrive some time after the list itself, so the test waits for the first
    // cell before fetching it.
    ASSERT_TRUE(waitFor([&] { return list->m_ctrlTable->cellForRowAtIndexPath({0, 0}) != nullptr; }));
    platform::TableViewCell* cell = list->m_ctrlTable->cellForRowAtIndexPath({0, 0});
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
    advance(1);
    ASSERT_NE(topAs<ExerciseResultDetailViewController>(), nullptr);
    // The result screen has the size of the whole navigation view, not of the pane, which shows
    // that it was pushed on the outer stack.
    EXPECT_EQ(top()->view()->geometry(), navigation().view()->rect());
    // Coming back shows the shell with the list still in its pane.
    navigation().popViewController(false);
    advance(1);
    EXPECT_EQ(top(), shell);
    // The same object comes back, so the shell kept its hosted list alive while it was covered and
    // did not build a new one.
    EXPECT_EQ(shell->hostedViewController(), list);
    EXPECT_TRUE(list->isVisible());
}

// The View Graph row is the last of nine: at the usual size it is in sight; where the window is too
// short for it, the table hints on arrival that more lies below.
TEST_F(MenuShell, AnExercisesResultsShowTheGraphRowOrHintThatMoreLiesBelow) {
    const struct {
        QSize size;
        bool rowInSight;
    } cases[] = {{QSize(1024, 768), true},
                 {platform::Window::minimumSizeFor(platform::UserInterfaceIdiom::Pad), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        // Resized before the shell opens, because the hint is about what the table shows on
        // arrival at that size.
        testsupport::resizeAndSettle(window(), c.size);
        auto* shell = open("RESULTS");
        ASSERT_NE(shell, nullptr);
        tapRow(shell, 0);
        auto* list = dynamic_cast<ExerciseListViewController*>(shell->hostedViewController());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitFor([&] { return list->m_ctrlTable->cellForRowAtIndexPath({0, 0}) != nullptr; }));
        platform::TableViewCell* cell = list->m_ctrlTable->cellForRowAtIndexPath({0, 0});
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
        ASSERT_TRUE(waitFor([&] { return topAs<ExerciseResultDetailViewController>() != nullptr; }));
        auto* results = topAs<ExerciseResultDetailViewController>();
        platform::TableView* table = results->m_ctrlTable;
        // The row's rectangle is in the table's scrolled content, so it can be compared only with
        // a rectangle that starts at the scroll position. With a scroll value of 100 and a
        // viewport 300 high, pixels 100 to 399 are seen, and a row 40 high at 380 is cut off.
        const QRect row = table->rectForRowAtIndexPath({0, ExerciseResultDetailViewController::graphRow()});
        const QRect seen(0, table->verticalScrollBar()->value(), table->viewport()->width(),
                         table->viewport()->height());
        // A row inside the viewport could still lie below the window's edge if the table did, so
        // the viewport's place in the window is checked too.
        const QRect tableInWindow(table->viewport()->mapTo(window(), QPoint(0, 0)),
                                  table->viewport()->size());
        const bool inSight = seen.contains(row) && window()->rect().contains(tableInWindow);
        auto* indicator = table->viewport()->findChild<platform::ScrollIndicator*>();
        ASSERT_NE(indicator, nullptr);
        if (c.rowInSight) {
            EXPECT_TRUE(inSight);
        } else {
            // At the smallest size either outcome will do: the row fits after all, or the
            // indicator shows that there is more.
            EXPECT_TRUE(inSight || indicator->isVisible());
        }
        // Goes back past the result screen and the shell in one step, because the next size starts
        // again from the home button.
        navigation().popToRootViewController(false);
        advance(1);
    }
}

TEST_F(MenuShell, TheSessionsRowsSelectSetsTheSessionAndReturnsHome) {
    platform::UserDefaults::standard().setBool("Male", true);
    // Starting from 1 makes the 4 expected at the end a real change.
    g_iStartSession = 1;
    auto* shell = open("Lang_Settings");
    ASSERT_NE(shell, nullptr);
    tapRow(shell, 1);
    auto* selector = dynamic_cast<SessionSelectorViewController*>(shell->hostedViewController());
    ASSERT_NE(selector, nullptr);
    // The tiles are indexed by session number here: the tile at index 4 must lead to start session
    // 4.
    SessionItemView* tile = selector->m_arrSessionViews.at(4).data();
    ASSERT_NE(tile, nullptr);
    // Scrolled into sight first, because the point worked out below depends on the scroll
    // position, and a tile outside the visible part could not be hit.
    selector->m_ctrlScrollView->scrollRectToVisible(tile->geometry(), false);
    const QPoint point = tile->mapTo(window(), tile->rect().center());
    // Looks up the widget that a user's finger would meet at that point. If it is not the tile,
    // something covers it and the click would go elsewhere.
    QWidget* hit = window()->childAt(point);
    ASSERT_EQ(hit, tile);
    QTest::mousePress(hit, Qt::LeftButton, {}, hit->mapFrom(window(), point));
    QTest::mouseRelease(hit, Qt::LeftButton, {}, hit->mapFrom(window(), point));
    advance(1);
    // The tile only marks the session. The separate button confirms it and brings back the home
    // screen.
    ASSERT_TRUE(tap(localized("Lang_Select_Session"), window()));
    EXPECT_EQ(g_iStartSession, 4);
    advance(1);
    EXPECT_NE(topAs<RootViewController>(), nullptr);
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
}

TEST_F(MenuShell, TheHostedScreenFollowsThePaneWhenTheWindowIsResized) {
    auto* shell = open("INFORMATION");
    ASSERT_NE(shell, nullptr);
    tapRow(shell, 3);
    platform::ViewController* misc = shell->hostedViewController();
    ASSERT_NE(misc, nullptr);
    const QSize before = shell->m_ctrlRightView->size();
    delegate().window->resize(1280, 900);
    advance(1);
    // If the pane had kept its size, the comparison below would hold without the screen having
    // followed anything.
    EXPECT_NE(shell->m_ctrlRightView->size(), before);
    EXPECT_EQ(misc->view()->geometry(), shell->m_ctrlRightView->rect());
}

TEST_F(MenuShell, MoreResultsOpensTheResultsShell) {
    // Posted from the home screen with no button tapped, so the notification alone has to open the
    // shell with type 2. The stack then holds home and the shell.
    platform::NotificationCenter::defaultCenter().post("EVENT_DISPLAY_MORE_RESULTS");
    advance(1);
    auto* shell = topAs<SplitterViewController>();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->m_iType, 2);
    EXPECT_EQ(navigation().viewControllers().size(), 2u);
}

TEST_F(MenuShell, EveryRowsScreenIsNamedForScreenReadersAndUncutAtTheSmallestAndTheUsualSize) {
    // The usual size comes second, so the window is left at it when the next row is tapped.
    const QSize sizes[] = {platform::Window::minimumSizeFor(platform::UserInterfaceIdiom::Pad),
                           QSize(1024, 768)};
    for (const MenuType& menu : menuTypes()) {
        auto* shell = open(menu.button);
        ASSERT_NE(shell, nullptr);
        for (std::size_t row = 0; row < menu.screens.size(); ++row) {
            SCOPED_TRACE(std::string(menu.button) + " row " + std::to_string(row));
            tapRow(shell, static_cast<int>(row));
            for (const QSize& size : sizes) {
                // The clipped texts are joined and compared with an empty string so that a failure
                // prints which texts are cut, followed by the size.
                EXPECT_EQ(testsupport::clippedTextsAt(window(), size).join("; ").toStdString(), "")
                    << size.width() << "x" << size.height();
                // The pane's screen still fills it at this size.
                EXPECT_EQ(shell->hostedViewController()->view()->geometry(), shell->m_ctrlRightView->rect());
            }
            // The shell's own part; each hosted screen's tests check the screen.
            EXPECT_EQ(testsupport::unnamedAccessibleControls(shell->m_ctrlTable->parentWidget())
                          .join("; ")
                          .toStdString(),
                      "");
        }
        ASSERT_TRUE(tap(shell->m_ctrlBackBtn));
        advance(1);
    }
}

// Settings changed in the tablet's shell, then a workout, as a user does it.
TEST_F(MenuShell, HardChosenInTheShellTimesTheNextExercise) {
    auto* shell = open("Lang_Settings");
    ASSERT_NE(shell, nullptr);
    tapRow(shell, 4);
    auto* difficulty = dynamic_cast<DifficultyViewController*>(shell->hostedViewController());
    ASSERT_NE(difficulty, nullptr);
    difficulty->difficultyPicker->setFocus();
    // End moves the picker to its last row, 2, which is hard.
    QTest::keyClick(difficulty->difficultyPicker, Qt::Key_End);
    advance(1);
    ASSERT_TRUE(tap(shell->m_ctrlBackBtn));
    advance(1);
    ASSERT_NE(topAs<RootViewController>(), nullptr);

    ExerciseViewController* exercise = startWorkoutFromHome();
    ASSERT_NE(exercise, nullptr);
    EXPECT_EQ(exercise->nibName(), "ExerciseViewController_iPad");
    ASSERT_TRUE(tap(exercise->startT_o));
    advance(3);
    EXPECT_EQ(exercise->times_left->text(), platform::format(localized("Lang_TimeLeft_i_Sec"), {45}));
    // After the first three seconds the display still reads the full 45. Another 44 leave one
    // second, so the exercise must still be showing, and the next second brings the rest page.
    advance(44);
    EXPECT_EQ(topAs<RestpageViewController>(), nullptr);
    advance(1);
    EXPECT_TRUE(waitFor([&] { return topAs<RestpageViewController>() != nullptr; }));
}

} // namespace
