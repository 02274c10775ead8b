#pragma once

class QWidget;

namespace platform {

// An alert, sheet or pop-up lying over part of its window. While it is up it holds the keyboard: it
// takes the focus when it appears (its first focus, else its first focusable control), keeps Tab and
// Shift+Tab inside itself and gives the focus back when it goes. What it covers is hidden behind a
// picture of itself, so nothing beneath can be tapped, pressed by key or reached by Tab, and the
// accessibility tree reports it as not showing.
struct ModalLayer {
    // `layer` must already have its parent; call it before showing the layer, or just after. On a screen
    // that has not shown yet, what lies beneath is covered once the layer shows, laid out by then.
    static void begin(QWidget* layer);
    // Shows what was covered and gives the focus back (to where it was, else to the screen's first focus).
    static void end(QWidget* layer);
    // For a layer that shows and hides itself: modal whenever it is shown.
    static void attach(QWidget* layer);
    static bool isActive(const QWidget* layer);
    // The topmost modal layer over `widget`'s window; nullptr when there is none.
    static QWidget* top(const QWidget* widget);
    // Whether `widget` lies beneath a modal layer of its window rather than inside the top one.
    static bool isCovered(const QWidget* widget);
};

} // namespace platform
