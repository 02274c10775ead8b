#pragma once

#include <QAccessible>

#include <optional>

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
    // by its accessible description. Set it before the widget shows: an interface a screen reader was
    // already told of is replaced.
    static void setRole(QWidget* widget, QAccessible::Role role);
    // Decoration that carries no meaning: screen readers pass it by.
    static void setDecorative(QWidget* widget);
    // A screen's title: reported as a heading, named by its text.
    static void setHeading(QWidget* label);
    // One of a set the user chooses among (a session tile, a menu row): reported selectable, and selected
    // while it is the one chosen or shown. Screen readers hear the change.
    static void setSelected(QWidget* widget, bool selected);
    // What setSelected last said of `widget`; nullopt when it never did.
    static std::optional<bool> selectedMark(const QWidget* widget);
    // Adds to `state` what the platform knows of `widget`: its selected mark, and offscreen while it is
    // scrolled out of view (a row or tile of a scrolling list is then not showing).
    static void addStates(const QWidget* widget, QAccessible::State& state);
};

} // namespace platform
