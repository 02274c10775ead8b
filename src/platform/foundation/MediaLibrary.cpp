/*
 * Writes a length in seconds as clock text, and gives the abstract library its destructor.
 */
#include "platform/foundation/MediaLibrary.h"

#include <cmath>

namespace platform {

MediaLibrary::~MediaLibrary() = default;

QString formatPlaybackDuration(double seconds) {
    // Rounded before the split, so 59.6 gives "1:00" and not "0:60"; NaN, infinities and negative
    // lengths count as 0.
    const long long total = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long rest = total % 60;
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

} // namespace platform
