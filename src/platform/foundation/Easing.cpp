#include "platform/foundation/Easing.h"

#include <algorithm>
#include <array>
#include <memory>

namespace platform {

double Easing::at(QEasingCurve::Type curve, double progress) {
    const double p = std::clamp(progress, 0.0, 1.0);
    if (curve < 0 || curve >= QEasingCurve::NCurveTypes) {
        return QEasingCurve(curve).valueForProgress(p);
    }
    // Each curve is made once (animations run on the main thread); valueForProgress runs every frame.
    static std::array<std::unique_ptr<QEasingCurve>, QEasingCurve::NCurveTypes> made;
    std::unique_ptr<QEasingCurve>& easing = made[static_cast<std::size_t>(curve)];
    if (!easing) {
        easing = std::make_unique<QEasingCurve>(curve);
    }
    return easing->valueForProgress(p);
}

} // namespace platform
