#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Property lists (XML or binary) as Qt values: dictionary QVariantMap, array QVariantList, string
// QString, integer qlonglong, real double, boolean bool, date QDateTime, data QByteArray.
namespace PropertyList {

// Far above any list this system writes or ships (a settings file holds a few kilobytes), so that a
// hostile file cannot hold up every launch; a longer one is damaged.
inline constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

// An invalid QVariant, and *ok false, when the file is missing or damaged (also when longer than
// kMaxBytes, or nested deeper than 512 containers).
QVariant read(const QString& path, bool* ok = nullptr);
QVariant fromData(const QByteArray& data, bool* ok = nullptr);
// The value as a property list would give it back (int as qlonglong, QStringList as QVariantList, a date
// in UTC to the second); an invalid QVariant when it, or something inside it, has no property-list form.
QVariant normalized(const QVariant& value);
// Empty when the value has no property-list form.
QByteArray toXml(const QVariant& value);
// Writes atomically: the old file stays whole until the new one is complete.
bool write(const QString& path, const QVariant& value);

} // namespace PropertyList

} // namespace platform
