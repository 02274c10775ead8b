/*
 * Samples each easing curve at its ends, in the middle and outside the range from 0 to 1.
 */
#include "platform/foundation/Easing.h"

#include <gtest/gtest.h>

using platform::Easing;

TEST(EasingTest, EachCurveRunsFromZeroToOneAndClampsOutside) {
    struct Case {
        const char* name;
        QEasingCurve::Type curve;
        double atHalf;
    };
    // The midpoints tell the shapes apart: 0.75 is 1 - 0.5^2 and 0.875 is 1 - 0.5^3, both fast at
    // the start, while 0.5 fits a symmetric curve.
    const Case cases[] = {
        {"change", Easing::Change, 0.5},
        {"toggle", Easing::Toggle, 0.5},
        {"presentation", Easing::Presentation, 0.75},
        {"settle", Easing::Settle, 0.875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(Easing::at(c.curve, 0.0), 0.0);
        EXPECT_NEAR(Easing::at(c.curve, 0.5), c.atHalf, 1e-9);
        EXPECT_DOUBLE_EQ(Easing::at(c.curve, 1.0), 1.0);
        EXPECT_DOUBLE_EQ(Easing::at(c.curve, -0.5), 0.0);
        EXPECT_DOUBLE_EQ(Easing::at(c.curve, 2.0), 1.0);
    }
}
