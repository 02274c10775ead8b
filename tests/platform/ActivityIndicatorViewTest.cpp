/*
 * Checks that a spinner's visibility and phase follow its animating state, and that its timer dies
 * with it. Time comes from the test clock: testsupport::advance moves it, and phase() is compared
 * before and after. Starting shows the widget, stopping hides it, and hiding it by hand leaves it
 * animating.
 */
#include "platform/ui/ActivityIndicatorView.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using platform::ActivityIndicatorView;

namespace {

TEST(ActivityIndicatorViewTest, TurnsOnTheClockOnlyWhileAnimatingAndShown) {
    QWidget parent;
    parent.resize(100, 100);
    parent.show();
    auto* spinner = new ActivityIndicatorView(&parent);
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_FALSE(spinner->isAnimating());

    spinner->startAnimating();
    EXPECT_TRUE(spinner->isVisible());
    const int start = spinner->phase();
    // The extra millisecond puts the third step inside the span, where rounding could otherwise
    // leave it just outside.
    testsupport::advance(ActivityIndicatorView::stepDuration() * 3 + platform::Seconds(0.001));
    EXPECT_EQ(spinner->phase(), (start + 3) % ActivityIndicatorView::spokeCount());

    // Hidden but still animating: it stands still and turns again once shown.
    spinner->hide();
    EXPECT_TRUE(spinner->isAnimating());
    const int hiddenAt = spinner->phase();
    testsupport::advance(1);
    EXPECT_EQ(spinner->phase(), hiddenAt);
    spinner->show();
    testsupport::advance(ActivityIndicatorView::stepDuration() + platform::Seconds(0.001));
    EXPECT_NE(spinner->phase(), hiddenAt);

    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    const int stoppedAt = spinner->phase();
    testsupport::advance(1);
    EXPECT_EQ(spinner->phase(), stoppedAt);
}

TEST(ActivityIndicatorViewTest, ADestroyedIndicatorLeavesNoTimerBehind) {
    QWidget parent;
    parent.show();
    auto* spinner = new ActivityIndicatorView(&parent);
    spinner->startAnimating();
    // Counted while the spinner turns, so the count after the delete must be strictly lower.
    const auto pending = testsupport::clock().pendingCount();
    EXPECT_GE(pending, 1u);
    delete spinner;
    testsupport::advance(1);
    EXPECT_LT(testsupport::clock().pendingCount(), pending);
}

} // namespace
