#pragma once

#include <memory>

class QWidget;

namespace platform {

// Drops pointer, touch, wheel and key input to one window while screens slide, as the phone platform
// does: a tap during a push, pop or presentation never reaches the screen leaving or arriving.
class InputBlocker {
public:
    using Hold = std::shared_ptr<void>;

    // Input to the window holding `widget` is dropped until every hold on it is released.
    [[nodiscard]] static Hold hold(QWidget* widget);
    static bool isBlocked(const QWidget* widget);
};

} // namespace platform
