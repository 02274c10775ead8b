#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace testsupport {

// Saves one result into the user database as the rest page saves it; a null date stores NULL.
void recordResult(const QString& userDatabase, int exerciseId, const QVariant& date, int achieved,
                  const QString& time = QStringLiteral("10:00"));
// The date `days` calendar days before today, as the user database stores dates.
QString daysAgo(int days);
// Rows of the Achievement table.
int achievementRows(const QString& userDatabase);

} // namespace testsupport
