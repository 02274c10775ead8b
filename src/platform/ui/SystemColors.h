#pragma once

#include <QColor>

namespace platform {

// The platform's own tint colours, for controls that take them unless a screen sets another.
inline QColor systemBlue() {
    return QColor(0, 122, 255);
}
inline QColor systemGreen() {
    return QColor(52, 199, 89);
}

} // namespace platform
