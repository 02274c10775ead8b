#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Property lists (XML or binary) as Qt values: dictionary QVariantMap, array QVariantList, string
// QString, integer qlonglong, real double, boolean bool, date QDateTime, data QByteArray.
namespace PropertyList {

// An invalid QVariant when the file is missing or damaged; *ok says which.
QVariant read(const QString& path, bool* ok = nullptr);
QVariant fromData(const QByteArray& data, bool* ok = nullptr);
QByteArray toXml(const QVariant& value);
// Writes atomically: the old file stays whole until the new one is complete.
bool write(const QString& path, const QVariant& value);

} // namespace PropertyList

} // namespace platform
