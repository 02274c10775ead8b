/*
 * Writes single rows into the Achievement table and counts them over connections of its own, each
 * opened for one call, so a test can set up and check stored results without going through a
 * screen.
 */
#include "RecordedResults.h"

#include "core/Database.h"

#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

namespace testsupport {

void recordResult(const QString& userDatabase, int exerciseId, const QVariant& date, int achieved,
                  const QString& time) {
    db::Connection connection(userDatabase);
    // The calories are fixed at 0.5 for each row, so these rows suit tests of repetitions and
    // dates.
    db::Statement statement =
        connection.prepare(QStringLiteral("INSERT INTO Achievement (ExerciseId, ExerciseDate, ExerciseTime, "
                                          "Achieved, CalorieBurnt) VALUES (?, ?, ?, ?, 0.5)"));
    // A failed ASSERT leaves this helper alone; the calling test runs on.
    ASSERT_TRUE(statement.isValid()) << connection.errorMessage().toStdString();
    statement.bindInt(1, exerciseId);
    if (date.isNull()) {
        statement.bindNull(2);
    } else {
        statement.bindText(2, date.toString());
    }
    statement.bindText(3, time);
    statement.bindInt(4, achieved);
    ASSERT_TRUE(statement.execute()) << connection.errorMessage().toStdString();
}

QString daysAgo(int days) {
    return platform::Clock::now().date().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

int achievementRows(const QString& userDatabase) {
    db::Connection connection(userDatabase, db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare(QStringLiteral("SELECT count(*) FROM Achievement"));
    // -1 tells a failed query from an empty table, which counts 0.
    return statement.step() ? statement.columnInt(0) : -1;
}

} // namespace testsupport
