#pragma once

#include <QEasingCurve>

namespace platform {

// The one easing module: every animation of the platform and the screens eases on one of Qt's own
// curves, named here by what it is for.
struct Easing {
    // A view moving between two states: frames, fades, colours, the navigation slide.
    static constexpr QEasingCurve::Type Change = QEasingCurve::InOutSine;
    // A control flipping over, like the switch's knob.
    static constexpr QEasingCurve::Type Toggle = QEasingCurve::InOutQuad;
    // A presented screen sliding up or fading in, and away again.
    static constexpr QEasingCurve::Type Presentation = QEasingCurve::OutQuad;
    // A table scrolled to a place by the program.
    static constexpr QEasingCurve::Type Scroll = QEasingCurve::OutQuad;
    // Scrolled content or a picker wheel coming to rest.
    static constexpr QEasingCurve::Type Settle = QEasingCurve::OutCubic;

    // The curve's value at `progress`, taken as 0 below 0 and 1 above 1.
    static double at(QEasingCurve::Type curve, double progress);
};

} // namespace platform
