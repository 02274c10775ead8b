#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform {

// `time` on `date` in the local zone, as a calendar entry means it: a time that a daylight-saving change
// skips moves forward by the change (02:30 becomes 03:30), and a time that occurs twice is the first.
QDateTime localDateTime(QDate date, QTime time);

} // namespace platform
