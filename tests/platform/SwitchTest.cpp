/*
 * Works a Switch by tap, key, code and accessibility action, and compares its state, its
 * valueChanged signals and its knob. The state turns over at once, while the knob follows on the
 * test clock, from 0.0 for off to 1.0 for on. Changes made by the user send the signal; those made
 * through setOn do not.
 */
#include "platform/ui/Switch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include "platform/ui/Accessibility.h"

#include <QAccessible>

#include <QSignalSpy>
#include <QTest>

#include <memory>

using platform::Switch;

namespace {

class SwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform's accessible interfaces, as the window installs them before anything shows.
        platform::Accessibility::install();
        control = std::make_unique<Switch>();
        // No layout holds the control, so it is given its preferred size by hand.
        control->resize(control->sizeHint());
        control->show();
    }
    std::unique_ptr<Switch> control;
};

// Each signal carries the state after the tap, so two taps from off give true and then false.
TEST_F(SwitchTest, TapTurnsItOverAndTellsTheNewState) {
    QSignalSpy changes(control.get(), &Switch::valueChanged);
    ASSERT_TRUE(testsupport::tap(control.get()));
    EXPECT_TRUE(control->isOn());
    ASSERT_TRUE(testsupport::tap(control.get()));
    EXPECT_FALSE(control->isOn());
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
}

// Without the second argument the knob is at its end at once. Setting the same state again, this
// time with the flag, sends nothing either.
TEST_F(SwitchTest, SetOnChangesItQuietly) {
    QSignalSpy changes(control.get(), &Switch::valueChanged);
    control->setOn(true);
    EXPECT_TRUE(control->isOn());
    EXPECT_DOUBLE_EQ(control->knobPosition(), 1.0);
    control->setOn(true, true);
    EXPECT_EQ(changes.count(), 0);
}

// Half a slide must leave the knob strictly between its ends. The next advance brings the total to
// one and a half slides, and the knob must stop at exactly 1.0.
TEST_F(SwitchTest, KnobSlidesOnTheClock) {
    testsupport::tap(control.get());
    EXPECT_LT(control->knobPosition(), 1.0);
    testsupport::advance(Switch::slideDuration() / 2.0);
    EXPECT_GT(control->knobPosition(), 0.0);
    EXPECT_LT(control->knobPosition(), 1.0);
    testsupport::advance(Switch::slideDuration());
    EXPECT_DOUBLE_EQ(control->knobPosition(), 1.0);
}

TEST_F(SwitchTest, SpaceAndReturnTurnItWhenFocused) {
    QSignalSpy changes(control.get(), &Switch::valueChanged);
    control->setFocus();
    QTest::keyClick(control.get(), Qt::Key_Space);
    EXPECT_TRUE(control->isOn());
    QTest::keyClick(control.get(), Qt::Key_Return);
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(SwitchTest, DisabledIgnoresTaps) {
    control->setEnabled(false);
    QTest::mouseClick(control.get(), Qt::LeftButton);
    EXPECT_FALSE(control->isOn());
}

// A screen reader's toggle is a tap: the owner hears of it and the knob follows.
TEST_F(SwitchTest, AScreenReadersToggleIsATap) {
    QSignalSpy changes(control.get(), &Switch::valueChanged);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control.get());
    ASSERT_NE(accessible->actionInterface(), nullptr);
    ASSERT_TRUE(
        accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    testsupport::advance(Switch::slideDuration());
    EXPECT_TRUE(control->isOn());
    EXPECT_TRUE(accessible->state().checked);
    EXPECT_DOUBLE_EQ(control->knobPosition(), 1.0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_TRUE(changes.at(0).at(0).toBool());

    // Disabled, the control no longer offers the toggle, and asking for it anyway changes nothing:
    // it stays on from the first toggle and the signal count stays at one.
    control->setEnabled(false);
    EXPECT_FALSE(
        accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
