/*
 * Checks that a control with two segments keeps its selected index and its checkable buttons in
 * step, whether the selection changes by tap, key, toggle, accessible action or a call from the
 * program. Each test gets a fresh, shown control with nothing selected, and a signal spy counts
 * valueChanged. The rule behind the counts is that a change made through a segment is told once,
 * with the new index, while setSelectedSegmentIndex() stays silent.
 */
#include "platform/ui/SegmentedControl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include "platform/ui/Accessibility.h"

#include <QAccessible>

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using platform::SegmentedControl;

namespace {

class SegmentedControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform's accessible interfaces, as the window installs them before anything shows.
        platform::Accessibility::install();
        control = std::make_unique<SegmentedControl>(QStringList{"Kilograms", "Pounds"});
        control->resize(control->sizeHint());
        control->show();
        // Qt gives a widget the keyboard focus only in the active window, and the arrow key test
        // checks hasFocus().
        QApplication::setActiveWindow(control.get());
    }
    std::unique_ptr<SegmentedControl> control;
};

TEST_F(SegmentedControlTest, StartsWithNoneSelected) {
    EXPECT_EQ(control->numberOfSegments(), 2);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::noSegment());
    EXPECT_EQ(control->titleForSegment(1), "Pounds");
    // Index 2 is one past the last segment; asking for its title gives an empty text, not a
    // failure.
    EXPECT_EQ(control->titleForSegment(2), QString());
}

TEST_F(SegmentedControlTest, TapSelectsAndTellsOnlyOnChange) {
    QSignalSpy changes(control.get(), &SegmentedControl::valueChanged);
    ASSERT_TRUE(testsupport::tap("Pounds", control.get()));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    // A second click would uncheck an ordinary checkable button; here the segment has to stay
    // checked.
    ASSERT_TRUE(testsupport::tap("Pounds", control.get()));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_TRUE(control->segmentButton(1)->isChecked());
    ASSERT_TRUE(testsupport::tap("Kilograms", control.get()));
    // Three taps but two signals, with 1 and then 0, because the repeated tap on Pounds changed
    // nothing. The assertion also guards the two reads by position below.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(changes.at(1).at(0).toInt(), 0);
    EXPECT_FALSE(control->segmentButton(1)->isChecked());
}

TEST_F(SegmentedControlTest, ProgramSelectionIsQuietAndOutOfRangeSelectsNone) {
    QSignalSpy changes(control.get(), &SegmentedControl::valueChanged);
    control->setSelectedSegmentIndex(1);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    // Past the last index, 1, the value clears the selection; it is not held at the last segment.
    control->setSelectedSegmentIndex(7);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::noSegment());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SegmentedControlTest, ArrowKeysMoveTheSelection) {
    QSignalSpy changes(control.get(), &SegmentedControl::valueChanged);
    control->setSelectedSegmentIndex(0);
    control->segmentButton(0)->setFocus();
    QTest::keyClick(control->segmentButton(0), Qt::Key_Right);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    // Focus moves along with the selection, so the next key goes to segment 1.
    EXPECT_TRUE(control->segmentButton(1)->hasFocus());
    // Past the last segment nothing moves.
    QTest::keyClick(control->segmentButton(1), Qt::Key_Right);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    // Only the first key counts: the call that selected segment 0 was quiet, and the second key
    // had nowhere to go.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(SegmentedControlTest, InsertKeepsTheSelectedSegment) {
    control->setSelectedSegmentIndex(1);
    control->insertSegment("Stones", 0);
    // The selection follows the segment, not the number: inserting at 0 moves Pounds from 1 to 2.
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    EXPECT_EQ(control->titleForSegment(2), "Pounds");
    control->setTitleForSegment("lb", 2);
    EXPECT_EQ(control->titleForSegment(2), "lb");
}

// A screen reader's toggle on a segment selects it as a tap does; on the selected one it stays selected.
TEST_F(SegmentedControlTest, AScreenReadersToggleSelectsAsATapDoes) {
    control->setSelectedSegmentIndex(1);
    QSignalSpy changes(control.get(), &SegmentedControl::valueChanged);
    auto toggle = [](QAbstractButton* segment) {
        // Goes through the button's accessible interface, the way a screen reader reaches it, and
        // not through the button's own methods.
        QAccessible::queryAccessibleInterface(segment)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
    };
    toggle(control->segmentButton(0));
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(control->segmentButton(0))->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(control->segmentButton(1))->state().checked);
    toggle(control->segmentButton(0));
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_TRUE(control->segmentButton(0)->isChecked());
    // Two toggles give one signal: the first moved the selection from 1 to 0, the second left it
    // there.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 0);
}

// Whatever checks a segment selects it: Qt's own toggle of the button (what its accessible button does),
// Space, and a screen reader's press; unchecking the selected one leaves it selected.
TEST_F(SegmentedControlTest, CheckingASegmentAnyWaySelectsIt) {
    const struct {
        const char* how;
        std::function<void(QAbstractButton*)> check;
    } cases[] = {
        {"toggle", [](QAbstractButton* segment) { segment->toggle(); }},
        {"setChecked", [](QAbstractButton* segment) { segment->setChecked(true); }},
        {"Space",
         [](QAbstractButton* segment) {
             segment->setFocus();
             QTest::keyClick(segment, Qt::Key_Space);
         }},
        {"press",
         [](QAbstractButton* segment) {
             QAccessible::queryAccessibleInterface(segment)->actionInterface()->doAction(
                 QAccessibleActionInterface::pressAction());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The pass before left segment 0 selected, so going back to 1 makes checking segment 0 a
        // real change again.
        control->setSelectedSegmentIndex(1);
        QSignalSpy changes(control.get(), &SegmentedControl::valueChanged);
        c.check(control->segmentButton(0));
        EXPECT_EQ(control->selectedSegmentIndex(), 0);
        EXPECT_TRUE(control->segmentButton(0)->isChecked());
        EXPECT_FALSE(control->segmentButton(1)->isChecked());
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(0).toInt(), 0);

        // On its own this would uncheck the button. The control keeps it checked and sends no
        // second signal, so the count stays at 1.
        control->segmentButton(0)->toggle();
        EXPECT_EQ(control->selectedSegmentIndex(), 0);
        EXPECT_TRUE(control->segmentButton(0)->isChecked());
        EXPECT_EQ(changes.count(), 1);
    }
    // Selecting none unchecks every segment, and a toggle then selects again.
    control->setSelectedSegmentIndex(SegmentedControl::noSegment());
    EXPECT_FALSE(control->segmentButton(0)->isChecked());
    EXPECT_FALSE(control->segmentButton(1)->isChecked());
    control->segmentButton(1)->toggle();
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
}

} // namespace
