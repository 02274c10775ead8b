#include "platform/foundation/LocalTime.h"

#include <optional>

namespace platform {

QDateTime localDateTime(QDate date, QTime time) {
    // The same clock time a day before and a day after carries the offset on either side of a change
    // on `date`; zones never change twice in two days.
    const QDateTime wallAsUtc(date, time, Qt::UTC);
    const int before = QDateTime(date.addDays(-1), time).offsetFromUtc();
    const int after = QDateTime(date.addDays(1), time).offsetFromUtc();
    std::optional<QDateTime> first;
    for (const int offset : {before, after}) {
        const QDateTime moment = wallAsUtc.addSecs(-offset).toLocalTime();
        if (moment.date() == date && moment.time() == time && (!first || moment < *first)) {
            first = moment;
        }
    }
    // In a gap no offset gives that clock time: the moment it would have been before the change.
    return first.value_or(wallAsUtc.addSecs(-before).toLocalTime());
}

} // namespace platform
