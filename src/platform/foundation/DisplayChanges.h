#pragma once

#include <QRect>

#include <cstdint>
#include <functional>

class QWidget;

namespace platform {

// What may have changed what a screen shows, told to a slide that moves pictures of its screens instead
// of painting them again on every frame: it draws a screen again only after such a change.
class DisplayChanges {
public:
    // Timers and delayed calls that ran, animation frames that do not report their own changes, results
    // handed over by worker threads: each counts one.
    static std::uint64_t count();
    static void note();

    // A part of a widget changed, and nothing else did: a slide draws just that part again.
    static void noteRect(QWidget* widget, const QRect& rect);

    using RectListener = std::function<void(QWidget* widget, const QRect& rect)>;
    // One listener at a time (the running slide); an empty function removes it.
    static void setRectListener(RectListener listener);
};

} // namespace platform
