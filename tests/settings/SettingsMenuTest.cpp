/*
 * Drives the settings menu from the home screen and checks what each row opens, how going back
 * unwinds the stack, and that back buttons and titles match those of the results menu. Most tests
 * begin with openMenu(), which returns the menu now on top, and use tapRow() to open a row's
 * screen. lookOf() and titleOf() turn widgets into comparable values, so one measurement of the
 * results menu serves for the settings screens. After a push or pop, advance(1) has to run before
 * top() is read again.
 */
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "settings/BodyWeightViewController.h"
#include "settings/DifficultyViewController.h"
#include "settings/GenderSelectViewController.h"
#include "settings/MusicViewController.h"
#include "settings/NewSettingsCellView.h"
#include "settings/NewSettingsViewCtrler.h"
#include "settings/ReminderViewCtrler.h"
#include "settings/SplitterViewController.h"
#include "workout/RootViewController.h"
#include "workout/SessionSelectorViewController.h"

#include "catalogue/ResultsMenuViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

// How a screen's back button or title looks, where it stands in the screen included. A title of two
// lines makes its bar taller: its height is left out, and the button is centred on it.
struct Look {
    // In screen coordinates. Buttons keep y at 0 and labels keep the height at 0, so those two
    // numbers take no part in a comparison.
    QRect place;
    // Pixels from the centre of the reference widget down to the centre of the button; labels
    // leave it at 0.
    int middle = 0;
    bool icon = false;
    int pixelSize = 0;
    int weight = 0;
    QColor color;
    int alignment = 0;
    // Compares all fields, so a field added later takes part in the checks at once and needs a
    // place in PrintTo() to show up in failures.
    bool operator==(const Look&) const = default;
};

// GoogleTest finds this through the argument's namespace and uses it in failure messages; without
// it a mismatch would be shown as raw bytes.
void PrintTo(const Look& look, std::ostream* out) {
    *out << look.place.x() << "," << look.place.y() << " " << look.place.width() << "x" << look.place.height()
         << " middle " << look.middle << (look.icon ? " icon" : "") << " " << look.pixelSize << "px weight "
         << look.weight << " " << look.color.name().toStdString() << " align " << look.alignment;
}

// Measures relative to the screen, so widgets nested at different depths can be compared. A null
// widget gives a default Look, which makes a missing title a mismatch instead of a crash; two
// missing widgets would compare equal.
Look lookOf(QWidget* widget, QWidget* screen, QWidget* centredOn = nullptr) {
    Look look;
    if (!widget) {
        return look;
    }
    const QRect place(widget->mapTo(screen, QPoint(0, 0)), widget->size());
    look.pixelSize = widget->font().pixelSize();
    look.weight = widget->font().weight();
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        look.icon = !button->icon().isNull();
        look.color = button->palette().color(QPalette::ButtonText);
        // The top edge is dropped because a taller bar moves it; the vertical position is carried
        // by the middle field instead.
        look.place = QRect(place.x(), 0, place.width(), place.height());
        const QWidget* reference = centredOn ? centredOn : widget;
        // A button at y 20 with height 44 has its centre at 41; a title at y 30 with height 24
        // also has it at 41, so the result is 0. Without centredOn the button is measured against
        // itself, which says nothing about where it stands.
        look.middle = place.center().y() - reference->mapTo(screen, reference->rect().center()).y();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        look.color = label->palette().color(QPalette::WindowText);
        look.alignment = static_cast<int>(label->alignment());
        look.place = QRect(place.x(), place.y(), place.width(), 0);
    }
    return look;
}

// The screens use two object names for the title label, so both are tried in turn. Null means
// neither was found, and lookOf() accepts that as the widget and as centredOn.
QLabel* titleOf(QWidget* screen) {
    for (const char* name : {"m_ctrlLblTitle", "titleLabel"}) {
        if (auto* label = screen->findChild<QLabel*>(name)) {
            return label;
        }
    }
    return nullptr;
}

} // namespace

class SettingsMenu : public testsupport::WorkoutTest {
protected:
    NewSettingsViewCtrler* openMenu() {
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed tap is
        // only recorded here and callers assert that the returned menu is not null.
        EXPECT_TRUE(tap(localized("Lang_Settings"), window()));
        advance(1);
        return topAs<NewSettingsViewCtrler>();
    }

    // Taps the row's cell where a finger would: inside it, left of the disclosure indicator.
    void tapRow(NewSettingsViewCtrler* menu, int row) {
        // A row outside the visible part must be scrolled in before its cell can be clicked. A
        // failed ASSERT below leaves only this helper: the calling test runs on and has to check
        // top() itself.
        menu->m_ctrlTable->scrollToRowAtIndexPath({0, row}, false);
        platform::TableViewCell* cell = menu->m_ctrlTable->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->isVisible());
        // For a cell 320 wide and 64 high this is the point (106, 32).
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
        advance(1);
    }
};

TEST_F(SettingsMenu, HomeSettingsButtonOpensTheMenuWithSixRowsInOrder) {
    NewSettingsViewCtrler* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_ctrlLblTitle->text(), localized("Lang_Settings_Title"));
    EXPECT_NE(testsupport::findButton(localized("RETURN"), menu->view()), nullptr);
    EXPECT_FALSE(menu->m_ctrlActivity->isVisible());

    platform::TableView* table = menu->m_ctrlTable;
    ASSERT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
    EXPECT_NE(table->tableFooterView(), nullptr);
    // Fatal on a mismatch, because the loop below uses the row as index into two arrays of six
    // names.
    ASSERT_EQ(table->numberOfRowsInSection(0), 6);
    const char* titles[] = {"Lang_Settings_BodyWeight", "Lang_Settings_Sessions",
                            "Lang_Settings_Reminder",   "Lang_Gender",
                            "Lang_Settings_Difficulty", "Lang_Settings_Music"};
    const char* icons[] = {"BodyWeight.png", "sessions.png", "reminders.png",
                           "Gender.png",     "level.png",    "music.png"};
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        table->scrollToRowAtIndexPath({0, row}, false);
        auto* cell = qobject_cast<NewSettingsCellView*>(table->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->m_ctrlTitle->text(), localized(titles[row]));
        // Equal cache keys mean that both images share the same pixel data. This relies on the
        // bundle returning the same image for a repeated name; two separately loaded copies of one
        // file would differ.
        EXPECT_EQ(cell->m_ctrlImage->image().cacheKey(),
                  platform::Bundle::main().imageNamed(icons[row]).cacheKey());
        // Two null images also have equal keys, so the comparison above would pass for a picture
        // that failed to load.
        EXPECT_FALSE(cell->m_ctrlImage->image().isNull());
        EXPECT_EQ(cell->accessoryType(), platform::TableViewCell::AccessoryType::DisclosureIndicator);
        // As high as the cell in its interface file.
        EXPECT_EQ(table->rectForRowAtIndexPath({0, row}).height(), 64);
    }
}

TEST_F(SettingsMenu, EachRowOpensItsScreenAndBackReturnsToTheMenu) {
    using Check = std::function<bool(platform::ViewController*)>;
    // A dynamic_cast needs its type at compile time, so the table carries a small predicate for
    // each row instead of a type.
    struct Case {
        int row;
        Check opened;
    } cases[] = {
        {0,
         [](platform::ViewController* c) { return dynamic_cast<BodyWeightViewController*>(c) != nullptr; }},
        {1,
         [](platform::ViewController* c) {
             return dynamic_cast<SessionSelectorViewController*>(c) != nullptr;
         }},
        {2, [](platform::ViewController* c) { return dynamic_cast<ReminderViewCtrler*>(c) != nullptr; }},
        {3,
         [](platform::ViewController* c) { return dynamic_cast<GenderSelectViewController*>(c) != nullptr; }},
        {4,
         [](platform::ViewController* c) { return dynamic_cast<DifficultyViewController*>(c) != nullptr; }},
        {5, [](platform::ViewController* c) { return dynamic_cast<MusicViewController*>(c) != nullptr; }},
    };
    NewSettingsViewCtrler* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        tapRow(menu, c.row);
        EXPECT_TRUE(c.opened(top()));
        // The selection must be gone once the screen is open, so that no row is still highlighted
        // on return.
        EXPECT_FALSE(menu->m_ctrlTable->indexPathForSelectedRow().has_value());
        // If the tap opened nothing, the menu is still on top, and RETURN would leave the menu
        // itself and invalidate the pointer used for the remaining rows.
        if (top() != menu) {
            ASSERT_TRUE(tap(localized("RETURN"), top()->view()));
            advance(1);
        }
        EXPECT_EQ(top(), menu);
    }
}

// The settings menu and its screens have the back button and the title of the other menus.
TEST_F(SettingsMenu, TheMenuAndItsScreensHaveTheBackButtonAndTitleOfTheOtherMenus) {
    ASSERT_TRUE(tap(localized("RESULTS"), window()));
    advance(1);
    auto* results = topAs<ResultsMenuViewController>();
    ASSERT_NE(results, nullptr);
    // The measurements are plain copies, so they stay usable after the results menu has been
    // popped below.
    const Look back = lookOf(results->m_ctrlBackBtn, results->view(), results->m_ctrlLblTitle);
    const Look title = lookOf(results->m_ctrlLblTitle, results->view());
    // Without a title, the button stands where it stands beside one.
    const int middle = results->m_ctrlBackBtn->geometry().center().y();
    // Makes sure the reference has an icon; otherwise buttons without one would match it.
    EXPECT_TRUE(back.icon);
    // openMenu() looks for the settings button of the home screen, so the results menu has to go
    // first.
    navigation().popToRootViewController(false);
    advance(1);

    NewSettingsViewCtrler* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The menu itself, then each row's screen but the sessions', which has a bar of its own; the music
    // screen has no title.
    for (const int row : {-1, 0, 2, 3, 4, 5}) {
        SCOPED_TRACE(row);
        // Row -1 stands for the menu, which is already on top and is neither opened before the
        // checks nor left after them.
        if (row >= 0) {
            tapRow(menu, row);
        }
        platform::ViewController* screen = top();
        QAbstractButton* button = testsupport::findButton(localized("RETURN"), screen->view());
        ASSERT_NE(button, nullptr);
        if (row != 5) {
            EXPECT_EQ(lookOf(button, screen->view(), titleOf(screen->view())), back);
            EXPECT_EQ(lookOf(titleOf(screen->view()), screen->view()), title);
        } else {
            // With no title to centre on, middle is 0 whatever the button's height. The next line
            // therefore compares the centre itself with the one measured on the results menu.
            EXPECT_EQ(lookOf(button, screen->view()), back);
            EXPECT_EQ(button->geometry().center().y(), middle);
        }
        if (row >= 0) {
            ASSERT_TRUE(tap(localized("RETURN"), screen->view()));
            advance(1);
        }
    }
}

TEST_F(SettingsMenu, RowAndAccessoryOpenTheSameScreenAndEveryTapANewOne) {
    NewSettingsViewCtrler* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tapRow(menu, 3);
    platform::ViewController* first = top();
    ASSERT_NE(dynamic_cast<GenderSelectViewController*>(first), nullptr);
    ASSERT_TRUE(tap(localized("RETURN"), first->view()));
    advance(1);
    // Calls the handler directly with the table and row, without a click on the indicator.
    menu->accessoryButtonTappedForRowWithIndexPath(menu->m_ctrlTable, {0, 3});
    advance(1);
    EXPECT_NE(dynamic_cast<GenderSelectViewController*>(top()), nullptr);
    // Home, menu and gender screen: the accessory pushed exactly one screen, and the earlier one
    // was popped and not left underneath.
    EXPECT_EQ(navigation().viewControllers().size(), 3u);
}

TEST_F(SettingsMenu, BackReturnsHomeAndTheMenuGoes) {
    NewSettingsViewCtrler* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(tap(localized("RETURN"), menu->view()));
    advance(1);
    EXPECT_NE(topAs<RootViewController>(), nullptr);
    // Being popped is not enough: the log line must have appeared once, which shows that nothing
    // kept the menu alive. The menu pointer must not be used from here on.
    EXPECT_EQ(testsupport::logCount("Settings dealloc"), 1);
}

TEST_F(SettingsMenu, HomeDifficultyButtonOpensTheDifficultyScreen) {
    ASSERT_TRUE(tap(localized("DIFFICULTY"), window()));
    advance(1);
    EXPECT_NE(topAs<DifficultyViewController>(), nullptr);
}

TEST_F(SettingsMenu, OnTabletsTheSettingsButtonOpensTheMenuShellInstead) {
    // Must come before the handler is called, which then opens the shell and not the menu.
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    auto* home = topAs<RootViewController>();
    ASSERT_NE(home, nullptr);
    home->BtnClickedSettings();
    advance(1);
    auto* shell = topAs<SplitterViewController>();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->m_iType, 1);
    EXPECT_EQ(testsupport::logCount("BtnClickedSettings"), 1);
}
