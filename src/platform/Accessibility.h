#pragma once

#include <QAccessible>

class QWidget;

namespace platform {

// A control the trainer draws itself that a tap activates (a session tile): screen readers see a
// button they can press, and Space or Return on it, focused, presses it too.
class Activatable {
public:
    virtual ~Activatable() = default;
    virtual void activate() = 0;
};

// What screen readers are told about the trainer's own widgets.
struct Accessibility {
    // The platform's interfaces (picker, activatable controls, roles, decorations); safe to call again.
    static void install();
    // `widget` is reported with `role` (a dialog, a picture), named by its accessible name and described
    // by its accessible description. Set before the widget is first asked about.
    static void setRole(QWidget* widget, QAccessible::Role role);
    // Decoration that carries no meaning: screen readers pass it by.
    static void setDecorative(QWidget* widget);
};

} // namespace platform
