#include "platform/foundation/DisplayChanges.h"

namespace platform {

namespace {

std::uint64_t g_count = 0;

DisplayChanges::RectListener& listener() {
    static DisplayChanges::RectListener current;
    return current;
}

} // namespace

std::uint64_t DisplayChanges::count() {
    return g_count;
}

void DisplayChanges::note() {
    ++g_count;
}

void DisplayChanges::noteRect(QWidget* widget, const QRect& rect) {
    if (!widget) {
        return;
    }
    if (listener()) {
        listener()(widget, rect);
    } else {
        // Nobody draws just that part: it counts as a change of the whole.
        note();
    }
}

void DisplayChanges::setRectListener(RectListener l) {
    listener() = std::move(l);
}

} // namespace platform
