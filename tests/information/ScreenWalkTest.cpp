/*
 * Opens the screens of the trainer one after another, in each form of the device, and checks that
 * keyboard, mouse and screen reader can use them and that their texts fit. A table of openers
 * brings each screen up, and a shared loop rebuilds the trainer before each one, so no screen sees
 * what another left behind. The checks then look at whatever controller is on top, through Qt's
 * focus, its accessibility tree and pictures of the window. A screen added to the table is covered
 * by every test that goes through it; the test of returning to a menu keeps a list of its own.
 */
#include "ScreenChecks.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "information/FeedbackViewController.h"
#include "information/InfoListViewController.h"
#include "information/InfoViewController.h"
#include "information/MiscellaneousViewController.h"
#include "information/OtherAppListViewCtrler.h"
#include "settings/BodyWeightViewController.h"
#include "settings/DifficultyViewController.h"
#include "settings/GenderSelectViewController.h"
#include "settings/MusicViewController.h"
#include "settings/NewSettingsViewCtrler.h"
#include "settings/ReminderViewCtrler.h"
#include "workout/SessionSelectorViewController.h"

#include "catalogue/CaloriesResultViewController.h"
#include "catalogue/ExcerciseRecordViewController.h"
#include "catalogue/ExerciseDetailViewController.h"
#include "catalogue/ExerciseListViewController.h"
#include "catalogue/ExerciseResultDetailViewController.h"
#include "catalogue/ResultsMenuViewController.h"
#include "workout/StartPreviewViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

using platform::UserInterfaceIdiom;
using testsupport::advance;

namespace {

// One screen of the catalogue, information or settings, reached as its opener reaches it.
struct Screen {
    // Appears in traces and failure messages, which is how a failing screen is told from the
    // others.
    const char* name;
    // Called on a freshly set-up trainer showing its home screen. It has to leave the wanted
    // screen on top with enough time passed for it to have appeared.
    std::function<void(platform::NavigationController&)> open;
};

// For screens that need nothing set before they appear. The navigation keeps the screen as well,
// so a caller may drop the returned pointer and go on using the screen's table while it is on the
// stack.
template <typename T> std::shared_ptr<T> pushed(platform::NavigationController& navigation) {
    auto screen = std::make_shared<T>();
    navigation.pushViewController(screen, false);
    advance(1);
    return screen;
}

// The ASSERTs end this helper alone, not the calling test, so callers look afterwards at which
// screen is on top.
void tapRow(platform::TableView* table, int row) {
    ASSERT_NE(table, nullptr);
    platform::TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
    advance(1);
}

// The type is set before the push so that the list has it when it first appears. The table below
// uses 1 for the information list and 2 for the results list.
std::shared_ptr<ExerciseListViewController> pushedList(platform::NavigationController& navigation, int type) {
    auto list = std::make_shared<ExerciseListViewController>();
    list->m_iType = type;
    navigation.pushViewController(list, false);
    advance(1);
    return list;
}

// Builds the table of openers. Screens that need a property set it between creation and push, and
// those reached through a row or button are opened by a real click. An ASSERT inside an opener
// ends that opener only.
std::vector<Screen> screens() {
    return {
        {"information menu", [](auto& navigation) { pushed<InfoListViewController>(navigation); }},
        {"information page",
         [](auto& navigation) { tapRow(pushed<InfoListViewController>(navigation)->m_ctrlTable, 0); }},
        {"tips page",
         [](auto& navigation) {
             auto tips = std::make_shared<InfoViewController>();
             // The tips page shares its class with the ordinary information page, and this flag
             // tells them apart.
             tips->setM_bIsTipsPage(true);
             navigation.pushViewController(tips, false);
             advance(1);
         }},
        {"exercise list, information", [](auto& navigation) { pushedList(navigation, 1); }},
        {"exercise list, results", [](auto& navigation) { pushedList(navigation, 2); }},
        {"exercise detail", [](auto& navigation) { tapRow(pushedList(navigation, 1)->m_ctrlTable, 0); }},
        {"feedback", [](auto& navigation) { pushed<FeedbackViewController>(navigation); }},
        {"miscellaneous", [](auto& navigation) { pushed<MiscellaneousViewController>(navigation); }},
        {"settings menu", [](auto& navigation) { pushed<NewSettingsViewCtrler>(navigation); }},
        {"body weight", [](auto& navigation) { pushed<BodyWeightViewController>(navigation); }},
        {"session selector", [](auto& navigation) { pushed<SessionSelectorViewController>(navigation); }},
        {"reminder", [](auto& navigation) { pushed<ReminderViewCtrler>(navigation); }},
        {"gender", [](auto& navigation) { pushed<GenderSelectViewController>(navigation); }},
        {"difficulty", [](auto& navigation) { pushed<DifficultyViewController>(navigation); }},
        {"music", [](auto& navigation) { pushed<MusicViewController>(navigation); }},
        {"results menu", [](auto& navigation) { pushed<ResultsMenuViewController>(navigation); }},
        {"calories", [](auto& navigation) { pushed<CaloriesResultViewController>(navigation); }},
        {"exercise results",
         [](auto& navigation) {
             auto results = std::make_shared<ExerciseResultDetailViewController>();
             results->m_iExerciseId = 1;
             navigation.pushViewController(results, false);
             advance(1);
         }},
        {"records", [](auto& navigation) { pushed<ExcerciseRecordViewController>(navigation); }},
        {"other apps", [](auto& navigation) { pushed<OtherAppListViewCtrler>(navigation); }},
        {"other apps of a group",
         [](auto& navigation) {
             auto apps = std::make_shared<OtherAppListViewCtrler>();
             // Turns the list of groups into the list of one group's applications, here the first
             // group of the shipped list.
             apps->m_iGroupNumber = 0;
             navigation.pushViewController(apps, false);
             advance(1);
         }},
        {"start preview",
         [](auto& navigation) {
             // Goes through the home screen's own button, then makes sure the preview came up,
             // since a tap may succeed without the screen changing.
             ASSERT_TRUE(testsupport::tap(platform::localized("START"), navigation.view()));
             advance(1);
             ASSERT_NE(dynamic_cast<StartPreviewViewController*>(navigation.topViewController()), nullptr);
         }},
    };
}

// Tests the single Tab bit of the focus policy: Qt::StrongFocus contains it and counts,
// Qt::ClickFocus does not. Controls covered by a modal layer are left out, because the user cannot
// get to them while it is up.
bool takesTab(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
           !platform::ModalLayer::isCovered(w);
}

// The controls of `view` a keyboard user must be able to reach.
std::set<QWidget*> controlsOf(QWidget* view) {
    std::set<QWidget*> found;
    // findChildren searches all levels below the view but does not return the view itself.
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (takesTab(w)) {
            found.insert(w);
        }
    }
    return found;
}

// Whether the amber focus ring shows on or just around `control`, as the window paints it.
bool showsFocusRing(QWidget* control) {
    QWidget* window = control->window();
    // Four pixels are added on each side, so a ring painted just outside the control is still
    // caught. A control at (10, 20) measuring 100 by 30 gives an area at (6, 16) measuring 108 by
    // 38.
    const QRect area = QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(-4, -4, 4, 4);
    // Grabs from the window and not from the control, since a grab of the control alone would miss
    // anything painted around it by others.
    const QImage shown = window->grab(area).toImage();
    int amber = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // Adds one for each pixel whose red, green and blue differ from the ring's by less
            // than 60 in sum. (235, 150, 60) differs by 10 + 16 + 25 = 51 and counts; white
            // differs by 10 + 89 + 220 = 319 and does not.
            amber += std::abs(c.red() - 0xF5) + std::abs(c.green() - 0xA6) + std::abs(c.blue() - 0x23) < 60;
        }
    }
    // Asks for a fair number of pixels, so that a few blended ones at the edge of a letter or
    // picture do not pass for a ring.
    return amber >= 20;
}

// Accepts null, since it is used for messages about a focus that may be nowhere.
QString describe(const QWidget* w) {
    return w ? QStringLiteral("%1 (%2)").arg(w->objectName(), w->metaObject()->className())
             : QStringLiteral("nothing");
}

} // namespace

class ScreenWalk : public testsupport::WorkoutTest,
                   public ::testing::WithParamInterface<testsupport::FormCase> {
protected:
    void SetUp() override {
        // Form and stored setting come before the base set-up, so the trainer is built with both
        // already in force.
        platform::Device::setIdiom(GetParam().idiom);
        platform::UserDefaults::standard().setBool("Male", true);
        WorkoutTest::SetUp();
        // Qt reports a focus widget only for the active window, and the tests below depend on
        // QApplication::focusWidget().
        QApplication::setActiveWindow(window());
    }

    // Runs one check per screen. A return or a failed ASSERT inside the check ends it for that
    // screen alone, and the loop carries on with the next.
    template <typename F> void forEachScreen(F check) {
        for (const Screen& screen : screens()) {
            SCOPED_TRACE(screen.name);
            // gtest has already set the fixture up once, so tearing down comes first. After the
            // last screen one set-up trainer remains for gtest to tear down.
            TearDown();
            SetUp();
            screen.open(navigation());
            ASSERT_NE(top(), nullptr);
            check(screen);
        }
    }
};

// Each screen puts the focus on its first control when it appears, and Tab reaches every control.
TEST_P(ScreenWalk, EveryScreenHasAFirstFocusAndTabReachesEveryControl) {
    forEachScreen([this](const Screen& screen) {
        QWidget* view = top()->view();
        // Taken before any key is pressed, so this is the focus the screen chose for itself on
        // appearing.
        QWidget* first = QApplication::focusWidget();
        EXPECT_NE(top()->firstFocus(), nullptr) << screen.name;
        EXPECT_EQ(first, top()->firstFocus())
            << screen.name << ": focus on " << describe(first).toStdString();
        ASSERT_NE(first, nullptr) << screen.name;
        EXPECT_TRUE(view->isAncestorOf(first)) << screen.name;

        // Collected before the first Tab, so that it describes the screen as it was opened.
        const std::set<QWidget*> controls = controlsOf(view);
        std::set<QWidget*> reached;
        // Makes two more rounds than there are controls: five controls give seven. That takes the
        // focus once round the screen and past its starting point, so a Tab that escapes at the
        // end is seen as well.
        for (std::size_t i = 0; i <= controls.size() + 1; ++i) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr) << screen.name;
            // The screens beneath are still in the window, so the focus could slip into one of
            // them; it has to stay on a visible widget of this screen.
            EXPECT_TRUE(view->isAncestorOf(focused) && focused->isVisible())
                << screen.name << ": Tab went to " << describe(focused).toStdString();
            reached.insert(focused);
            EXPECT_TRUE(showsFocusRing(focused))
                << screen.name << ": no ring on " << describe(focused).toStdString();
            // Sent after the checks, so the first round looks at the initial focus and each later
            // one at where the Tab before it led.
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // A table whose rows take the focus themselves is reached through its rows.
        auto reachedInside = [&reached](QWidget* control) {
            return std::any_of(reached.begin(), reached.end(),
                               [control](QWidget* w) { return w == control || control->isAncestorOf(w); });
        };
        // Starts from the controls, not from the widgets reached, so the message names the control
        // that was missed.
        for (QWidget* control : controls) {
            EXPECT_TRUE(reachedInside(control))
                << screen.name << ": never reached " << describe(control).toStdString();
        }
    });
}

// Where a screen shows its back button, Tab reaches it and Return goes back to the screen beneath.
TEST_P(ScreenWalk, TheBackButtonGoesBackByKeyboard) {
    forEachScreen([this](const Screen& screen) {
        platform::ViewController* shown = top();
        QAbstractButton* back = testsupport::findButton(platform::localized("RETURN"), shown->view());
        // A screen without the button is accepted in the tablet form only. On the phone its
        // absence is a failure, and either way there is nothing further to try.
        if (!back) {
            EXPECT_TRUE(platform::Device::isPad()) << screen.name << " has no back button";
            return;
        }
        // Stops as soon as the button has the focus. The limit of 20 keeps a screen whose Tab
        // order never gets there from looping for ever, and the ASSERT below then reports it.
        for (int i = 0; i < 20 && QApplication::focusWidget() != back; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), back) << screen.name;
        QTest::keyClick(back, Qt::Key_Return);
        advance(1);
        // The screen that was left may be gone by now, so its pointer is compared but not
        // followed.
        EXPECT_NE(top(), shown) << screen.name;
        // The focus comes back to the screen beneath.
        EXPECT_TRUE(QApplication::focusWidget() && top()->view()->isAncestorOf(QApplication::focusWidget()))
            << screen.name;
    });
}

// Alt+Left and the mouse's back button go back wherever the screen shows its back button, and do
// nothing where it does not.
TEST_P(ScreenWalk, AltLeftAndTheMouseBackButtonGoBackWhereBackShows) {
    for (const bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "mouse" : "Alt+Left");
        forEachScreen([this, byMouse](const Screen& screen) {
            platform::ViewController* shown = top();
            QAbstractButton* back = testsupport::findButton(platform::localized("RETURN"), shown->view());
            // A button can exist and still be hidden; what decides whether going back should work
            // is that the user sees it.
            const bool showsBack = back && back->isVisible();
            if (byMouse) {
                // Clicks whatever lies in the middle of the screen, so the back button of the
                // mouse has to work over nested content too. childAt gives null where no child
                // lies there, and the view itself then takes the click.
                QWidget* under = shown->view()->childAt(shown->view()->rect().center());
                QTest::mouseClick(under ? under : shown->view(), Qt::BackButton);
            } else {
                ASSERT_NE(QApplication::focusWidget(), nullptr) << screen.name;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
            }
            advance(1);
            // One comparison covers both directions: with the button showing the top screen must
            // change, without it the same screen must remain.
            EXPECT_EQ(top() != shown, showsBack) << screen.name;
        });
    }
}

// The Tab order runs as the screen reads: the back button first, then down the screen and along each
// line.
TEST_P(ScreenWalk, TabStartsAtBackAndFollowsTheScreen) {
    forEachScreen([this](const Screen& screen) {
        QWidget* view = top()->view();
        QAbstractButton* back = testsupport::findButton(platform::localized("RETURN"), view);
        std::vector<QWidget*> order;
        // The focus chain is a ring through the whole window, so the walk ends on coming back to
        // the view. The bound, a little above the number of widgets, ends it even if the chain
        // never returns there.
        const qsizetype bound = window()->findChildren<QWidget*>().size() + 2;
        QWidget* w = view->nextInFocusChain();
        for (qsizetype i = 0; w && w != view && i < bound; ++i, w = w->nextInFocusChain()) {
            // The chain also holds widgets of other screens and ones that take no Tab, and neither
            // belongs to the order a user meets here.
            if (view->isAncestorOf(w) && takesTab(w)) {
                order.push_back(w);
            }
        }
        ASSERT_FALSE(order.empty()) << screen.name;
        if (back && back->isVisible()) {
            EXPECT_EQ(order.front(), back)
                << screen.name << ": Tab starts at " << describe(order.front()).toStdString();
        }
        for (std::size_t i = 1; i < order.size(); ++i) {
            // Positions are converted to the view's coordinates, as neighbours in the order may
            // have different parents.
            const QRect before(order[i - 1]->mapTo(view, QPoint(0, 0)), order[i - 1]->size());
            const QRect after(order[i]->mapTo(view, QPoint(0, 0)), order[i]->size());
            // Wholly above, or beside on the same line and to the left.
            const bool above = after.bottom() < before.top();
            // Two controls share a line as soon as their heights overlap at all. With one from 100
            // to 139 and the next from 120 to 159, the next may not lie wholly to the left; from
            // 140 on it is on a lower line and may start anywhere.
            const bool sameLine = after.top() <= before.bottom() && after.bottom() >= before.top();
            const bool leftOf = sameLine && after.right() < before.left();
            EXPECT_FALSE(above || leftOf)
                << screen.name << ": Tab goes back from " << describe(order[i - 1]).toStdString() << " to "
                << describe(order[i]).toStdString();
        }
    });
}

// Back on a list level, the keyboard is on the row last opened, not on the first.
TEST_P(ScreenWalk, BackOnAMenuTheKeyboardIsOnTheRowItOpened) {
    struct Menu {
        const char* name;
        std::function<platform::TableView*(platform::NavigationController&)> open;
    };
    // Unlike the general table, these openers return the screen's table, which the test needs for
    // finding rows. Each must have at least two rows, since the second one is opened.
    const std::vector<Menu> menus = {
        {"information menu",
         [](auto& navigation) { return pushed<InfoListViewController>(navigation)->m_ctrlTable; }},
        {"results menu",
         [](auto& navigation) { return pushed<ResultsMenuViewController>(navigation)->m_ctrlTable; }},
        {"settings menu",
         [](auto& navigation) { return pushed<NewSettingsViewCtrler>(navigation)->m_ctrlTable; }},
        {"other apps",
         [](auto& navigation) { return pushed<OtherAppListViewCtrler>(navigation)->m_ctrlTable; }},
        {"other apps of a group",
         [](auto& navigation) {
             auto apps = std::make_shared<OtherAppListViewCtrler>();
             apps->m_iGroupNumber = 0;
             navigation.pushViewController(apps, false);
             advance(1);
             return apps->m_ctrlTable;
         }},
    };
    // A row can hold the keyboard in two ways: its cell has the focus itself, or the table has it
    // and marks the row as its current one. Both count.
    const auto onRow = [](platform::TableView* table, int row) {
        QWidget* focused = QApplication::focusWidget();
        platform::TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        return focused && (focused == cell ||
                           (focused == table && table->keyboardRow() && table->keyboardRow()->row == row));
    };
    for (const Menu& menu : menus) {
        for (const bool byTap : {false, true}) {
            SCOPED_TRACE(std::string(menu.name) + (byTap ? ", tapped" : ", by key"));
            TearDown();
            SetUp();
            platform::TableView* table = menu.open(navigation());
            platform::ViewController* shown = top();
            // The keyboard must start on the first row. Otherwise finding it on the second after
            // coming back would not prove that the opened row was remembered.
            ASSERT_TRUE(onRow(table, 0)) << describe(QApplication::focusWidget()).toStdString();
            if (byTap) {
                tapRow(table, 1);
            } else {
                // One step down leads from row 0 to row 1, which is confirmed before Return opens
                // it.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                ASSERT_TRUE(onRow(table, 1)) << describe(QApplication::focusWidget()).toStdString();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            advance(1);
            ASSERT_NE(top(), shown);
            // The menu stayed on the stack under the screen it opened, so its table and the
            // pointer to it are still valid after the pop.
            navigation().popViewController(true);
            advance(1);
            ASSERT_EQ(top(), shown);
            EXPECT_TRUE(onRow(table, 1))
                << "focus on " << describe(QApplication::focusWidget()).toStdString();
        }
    }
}

// Every screen reports its title as a heading, and rows below the fold are not reported showing.
TEST_P(ScreenWalk, EveryScreenHasAHeadingAndHidesRowsOutOfView) {
    forEachScreen([this](const Screen& screen) {
        QStringList headings;
        // Held in a std::function so that it can call itself. An invisible node ends its branch,
        // because nothing below it is announced either, and the depth limit stops a tree that
        // loops back on itself.
        std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* a, int depth) {
            if (!a || !a->isValid() || depth > 64 || a->state().invisible) {
                return;
            }
            if (a->role() == QAccessible::Heading) {
                headings << a->text(QAccessible::Name);
            }
            for (int i = 0; i < a->childCount(); ++i) {
                walk(a->child(i), depth + 1);
            }
        };
        walk(QAccessible::queryAccessibleInterface(top()->view()), 0);
        EXPECT_GE(headings.size(), 1) << screen.name;
        // QStringList::value gives an empty string when there is no heading, so this fails cleanly
        // where indexing would go out of bounds.
        EXPECT_FALSE(headings.value(0).trimmed().isEmpty()) << screen.name;

        // Rows of tables and tiles of grids: out of their viewport, they are not showing.
        std::vector<std::pair<QWidget*, QWidget*>> items;
        // Each item is paired with the area that clips it: the viewport for a table's cells, the
        // scroll view itself for tiles.
        for (platform::TableView* table : top()->view()->findChildren<platform::TableView*>()) {
            for (platform::TableViewCell* cell : table->findChildren<platform::TableViewCell*>()) {
                items.emplace_back(cell, table->viewport());
            }
        }
        for (platform::ScrollView* scroll : top()->view()->findChildren<platform::ScrollView*>()) {
            for (QWidget* tile : scroll->subviews()) {
                // Of the scroll view's children only those that can be activated count as tiles;
                // labels and other decoration are passed over.
                if (dynamic_cast<platform::Activatable*>(tile)) {
                    items.emplace_back(tile, scroll);
                }
            }
        }
        for (const auto& [item, viewport] : items) {
            // Hidden items are outside this rule, which concerns items that are shown but scrolled
            // out of sight.
            if (!item->isVisible()) {
                continue;
            }
            const QRect at(item->mapTo(viewport, QPoint(0, 0)), item->size());
            const QAccessible::State state = QAccessible::queryAccessibleInterface(item)->state();
            // A tile is a single thing to a screen reader, so it must expose no children of its
            // own.
            if (dynamic_cast<platform::Activatable*>(item)) {
                EXPECT_EQ(QAccessible::queryAccessibleInterface(item)->childCount(), 0) << screen.name;
            }
            // Any overlap counts as showing. In a viewport 400 high, a row 44 high at 380 is
            // partly in view and not offscreen, while one at 420 lies outside and must be reported
            // offscreen.
            EXPECT_EQ(state.offscreen, !viewport->rect().intersects(at))
                << screen.name << ": " << describe(item).toStdString() << " at " << at.x() << "," << at.y()
                << " in " << viewport->width() << "x" << viewport->height();
        }
    });
}

TEST_P(ScreenWalk, EveryControlAScreenReaderCanReachHasAName) {
    forEachScreen([this](const Screen& screen) {
        // Searches the whole window and not just the top view, so anything else in the window a
        // screen reader can get to needs a name as well.
        EXPECT_EQ(testsupport::unnamedAccessibleControls(window()).join("; ").toStdString(), "")
            << screen.name;
    });
}

// A screen reader's press, toggle, step or text does on every control what a click, a key or typing does.
TEST_P(ScreenWalk, EveryAccessibleActionDoesWhatItsInputDoes) {
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(screen.name);
        // Handed to the helper in place of an opened screen, so that it can ask for a fresh one
        // whenever it needs it: an action may leave the screen or change its state. Each call
        // makes a new window, so pointers from the call before must not be kept.
        auto open = [&] {
            TearDown();
            SetUp();
            screen.open(navigation());
            return window();
        };
        EXPECT_EQ(testsupport::accessibleActionsUnlikeInput(open).join("\n").toStdString(), "")
            << screen.name;
    }
}

TEST_P(ScreenWalk, NoTextIsCutOffAtTheSmallestWindowOfTheForm) {
    forEachScreen([this](const Screen& screen) {
        // Each form has its own minimum, so the size follows the form this run was set up with.
        const QSize smallest = platform::Window::minimumSizeFor(GetParam().idiom);
        EXPECT_EQ(testsupport::clippedTextsAt(window(), smallest).join("; ").toStdString(), "")
            << screen.name << " at " << smallest.width() << "x" << smallest.height();
    });
}

// Every test above runs once for each form that bothForms() supplies, and formName gives each run
// its readable suffix.
INSTANTIATE_TEST_SUITE_P(Forms, ScreenWalk, testsupport::bothForms(), testsupport::formName);
