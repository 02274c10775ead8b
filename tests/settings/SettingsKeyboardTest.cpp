/*
 * Walks through the settings screens with key events sent to whichever widget has the focus, so a
 * wrong focus order makes a test fail just as a wrong result does. SetUp() opens the settings from
 * the home screen, openRow() moves to a row and opens it, and the tests go on from the widget that
 * the new screen focuses. A few steps set the focus or go back directly where the path there is
 * not what is tested.
 */
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "settings/BodyWeightViewController.h"
#include "settings/DifficultyViewController.h"
#include "settings/GenderSelectViewController.h"
#include "settings/NewSettingsCellView.h"
#include "settings/NewSettingsViewCtrler.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

using platform::localized;
using testsupport::advance;

namespace {

// The second of clock time lets a screen change started by the key finish, so the next key finds
// the new screen's focus widget.
void press(Qt::Key key) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key);
    advance(1);
}

void typeText(const QString& text) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// The settings row that has the keyboard focus, or -1.
int focusedRow() {
    // The cast also gives null when no widget has the focus, so that case ends in -1 as well.
    auto* cell = qobject_cast<NewSettingsCellView*>(QApplication::focusWidget());
    return cell ? cell->m_iIndex : -1;
}

} // namespace

// A keyboard user in the settings: Tab, Shift+Tab, arrows, Space and Return, nothing else.
class SettingsKeyboard : public testsupport::WorkoutTest {
protected:
    void SetUp() override {
        WorkoutTest::SetUp();
        // Qt reports a focus widget only for the active window; without this the first press()
        // would find none.
        QApplication::setActiveWindow(window());
        // Settings from the home screen.
        testsupport::findButton(localized("Lang_Settings"), window())->setFocus();
        press(Qt::Key_Return);
        ASSERT_NE(topAs<NewSettingsViewCtrler>(), nullptr);
    }

    // Steps one row at a time towards the target, so from row 0 to row 3 it sends three Tabs. It
    // stops when the focus leaves the rows, and after six steps at the latest, so a broken focus
    // order fails the check below instead of looping forever.
    void openRow(int row) {
        for (int steps = 0; focusedRow() != row && focusedRow() >= 0 && steps < 6; ++steps) {
            press(focusedRow() < row ? Qt::Key_Tab : Qt::Key_Backtab);
        }
        ASSERT_EQ(focusedRow(), row);
        press(Qt::Key_Space);
    }
};

TEST_F(SettingsKeyboard, RowsTakeTheFocusInOrderAndReturnToTheOneLastOpened) {
    EXPECT_EQ(focusedRow(), 0);
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedRow(), 1);
    openRow(3);
    auto* gender = topAs<GenderSelectViewController>();
    ASSERT_NE(gender, nullptr);
    // Nothing chosen yet: the female button is marked and has the focus.
    EXPECT_EQ(QApplication::focusWidget(), gender->m_ctrlBtnFemale);
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), gender->m_ctrlBtnMale);
    press(Qt::Key_Space);
    EXPECT_TRUE(platform::UserDefaults::standard().boolean("Male"));
    gender->m_ctrlBackBtn->setFocus();
    press(Qt::Key_Return);
    ASSERT_NE(topAs<NewSettingsViewCtrler>(), nullptr);
    // Coming back must restore the row that was opened, not start again at row 0.
    EXPECT_EQ(focusedRow(), 3);
}

TEST_F(SettingsKeyboard, DifficultyIsChosenWithTheArrows) {
    openRow(4);
    auto* difficulty = topAs<DifficultyViewController>();
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), difficulty->difficultyPicker);
    press(Qt::Key_Down);
    // The arrow alone stores the choice; this screen needs no save step.
    EXPECT_EQ(platform::UserDefaults::standard().integer("Difficulty"), 0);
}

TEST_F(SettingsKeyboard, BodyWeightIsTypedUnitChosenAndSaved) {
    openRow(0);
    auto* weight = topAs<BodyWeightViewController>();
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), weight->m_ctrlTxtValue);
    // Selects the old value so that the typed digits replace it rather than add to it.
    weight->m_ctrlTxtValue->selectAll();
    typeText("80");
    // On to the unit: Tab reaches the segments, Right and Left move between them.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), weight->m_ctrlSegment->segmentButton(0));
    press(Qt::Key_Right);
    EXPECT_EQ(weight->m_ctrlSegment->selectedSegmentIndex(), 1);
    press(Qt::Key_Left);
    EXPECT_EQ(weight->m_ctrlSegment->selectedSegmentIndex(), 0);
    // Changing the unit converts the typed number: 80 pounds are 36.29 kilograms, shown with one
    // decimal.
    EXPECT_EQ(weight->m_ctrlTxtValue->text(), "36.3");
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), weight->m_ctrlBtnSave);
    press(Qt::Key_Return);
    // What is saved is the converted text, and the unit as the index of its segment.
    EXPECT_EQ(Utility::getFromDefault("YOUR_BODY_WEIGHT"), "36.3");
    EXPECT_EQ(Utility::getFromDefault("YOUR_WEIGHT_UNIT"), "0");
}

TEST_F(SettingsKeyboard, ScreenReadersHearEveryControlByName) {
    // A widget without an accessible interface counts as unnamed.
    auto named = [](QWidget* w) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        return face && !face->text(QAccessible::Name).isEmpty();
    };
    for (int row = 0; row < 6; ++row) {
        auto* cell = topAs<NewSettingsViewCtrler>()->m_ctrlTable->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(named(cell)) << row;
    }
    openRow(3);
    auto* gender = topAs<GenderSelectViewController>();
    EXPECT_TRUE(named(gender->m_ctrlBtnMale));
    EXPECT_TRUE(named(gender->m_ctrlBtnFemale));
    // Goes back by a direct call, since only the names matter here. The focus returns to row 3,
    // from where openRow(0) walks backwards.
    gender->BtnClickedBack();
    advance(1);
    openRow(0);
    auto* weight = topAs<BodyWeightViewController>();
    EXPECT_TRUE(named(weight->m_ctrlTxtValue));
    EXPECT_TRUE(named(weight->m_ctrlSegment->segmentButton(0)));
}
