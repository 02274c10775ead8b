#pragma once

class QAbstractButton;
class QWidget;

namespace platform {

// Where the keyboard goes. A screen names its first focus, which takes the focus each time the screen
// appears; when the focused control hides, the focus rests on its screen rather than moving on to the
// next control, and returns to the control when it shows again; Return and Enter press the focused
// button as Space does; Tab stays inside a modal layer (see ModalLayer). Escape presses the cancel
// button of the alert or sheet that holds the keyboard; Alt+Left and the mouse's back button press the
// Back button of the screen in front.
struct KeyboardFocus {
    // Installs the application-wide rules; done by every window, safe to call again.
    static void install();

    static void setFirstFocus(QWidget* view, QWidget* control);
    static QWidget* firstFocus(const QWidget* view);
    // Focuses the first focus of `view` when it is visible and enabled; false otherwise.
    static bool focusFirst(QWidget* view);
    // Focuses the first focus of the topmost visible screen inside `root`; false when there is none.
    static bool focusTopmostFirst(QWidget* root);
    // The button Escape presses while the keyboard is inside `view` (an alert's or a sheet's cancel).
    static void setCancelButton(QWidget* view, QAbstractButton* button);
    static QAbstractButton* cancelButton(const QWidget* view);
    // The button Alt+Left and the mouse's back button press while `view` is the screen in front.
    static void setBackButton(QWidget* view, QAbstractButton* button);
    static QAbstractButton* backButton(const QWidget* view);
    // The focusable controls inside `root` in Tab order.
    static QWidget* firstFocusable(QWidget* root);
    // Moves the focus one step forward or back among the focusable controls inside `root`, round.
    static bool focusNextInside(QWidget* root, bool forward);
};

} // namespace platform
