/*
 * Answers each statistic with one query on the Achievement table and returns it as text ready for
 * display. Each one comes in two overloads: the one that takes a connection does the work, and the
 * one without opens a connection through onItsOwn and passes it on. firstValue takes only the
 * first row of a query, so the first, last, lowest and highest results come from the sort order
 * alone.
 */
#include "catalogue/ExerciseResultUtility.h"

#include "core/Database.h"
#include "core/Utility.h"

#include "platform/foundation/Format.h"

#include <QDate>
#include <QLocale>

#include <optional>

namespace {

// Rows that tie on the ordering columns come lowest AchievementId first, so the answer does not depend
// on the order the database happens to return them in.
constexpr const char* kLastDate = "SELECT ExerciseDate from Achievement where ExerciseId = ?  order by "
                                  "ExerciseDate DESC, ExerciseTime DESC, AchievementId ASC";
// Dates are stored year first, the form getFormattedDate parses, so sorting them as text puts them
// in calendar order.
constexpr const char* kFirst = "SELECT Achieved from Achievement where ExerciseId=? order by ExerciseDate "
                               "ASC, ExerciseTime ASC, AchievementId ASC";
// Only date and time are reversed against kFirst, not the id: of two results with the same date
// and time and ids 4 and 9, both queries pick 4.
constexpr const char* kLast = "SELECT Achieved from Achievement where ExerciseId=? order by ExerciseDate "
                              "DESC, ExerciseTime DESC, AchievementId ASC";
constexpr const char* kMinimum =
    "SELECT Achieved from Achievement where ExerciseId=? order by Achieved ASC, AchievementId ASC";
constexpr const char* kMaximum =
    "SELECT Achieved from Achievement where ExerciseId=? order by Achieved DESC, AchievementId ASC";
// Without GROUP BY, avg and sum return one row even when nothing matches, and its value is NULL.
// SQLite reads NULL as 0 when a number is asked for, so the text is still zero; the sorted queries
// above return no row in that case.
constexpr const char* kAverage = "SELECT avg(Achieved) from Achievement where ExerciseId=?";
constexpr const char* kTotal = "SELECT sum(Achieved) from Achievement where ExerciseId=?";
constexpr const char* kCalories = "SELECT sum(CalorieBurnt) from Achievement where ExerciseId=?";

// Column 0 of the statement's first row, read by `read`; nothing when the database is not open, the
// statement does not prepare or there is no row.
template <typename Read>
auto firstValue(db::Connection& connection, const char* sql, int exerciseId, Read read) {
    using Value = decltype(read(std::declval<const db::Statement&>()));
    db::Statement statement = connection.prepare(QLatin1String(sql));
    // Each query has exactly one placeholder, number 1, for the exercise. If binding fails, the
    // statement is not run.
    if (!statement.bindInt(1, exerciseId) || !statement.step()) {
        return std::optional<Value>();
    }
    // The value is read while the statement still stands on its row, as the statement ends with
    // this function. Its type follows from the reader: int, double or QString.
    return std::optional<Value>(read(statement));
}

QString integerStatistic(db::Connection& connection, const char* sql, int exerciseId) {
    const auto value = firstValue(connection, sql, exerciseId,
                                  [](const db::Statement& statement) { return statement.columnInt(0); });
    // No row gives "0", the same text as a stored result of 0.
    return platform::format(QStringLiteral("%d"), {value.value_or(0)});
}

// One statistic on a connection of its own.
template <typename Statistic> QString onItsOwn(Statistic statistic, int exerciseId) {
    // The connection lives until the statistic has been turned into text and closes on return.
    db::Connection connection(Utility::getUserDataPath(), db::Connection::Mode::ReadOnly);
    return statistic(exerciseId, connection);
}

} // namespace

QString ExerciseResultUtility::getLastCompletedDate(int exerciseId) {
    // The name alone is ambiguous between the two overloads; qOverload selects the one that takes
    // a connection. The methods below do the same.
    return onItsOwn(qOverload<int, db::Connection&>(&getLastCompletedDate), exerciseId);
}

QString ExerciseResultUtility::getFirstCompletedReps(int exerciseId) {
    return onItsOwn(qOverload<int, db::Connection&>(&getFirstCompletedReps), exerciseId);
}

QString ExerciseResultUtility::getLastCompletedReps(int exerciseId) {
    return onItsOwn(qOverload<int, db::Connection&>(&getLastCompletedReps), exerciseId);
}

QString ExerciseResultUtility::getMinimumReps(int exerciseId) {
    return onItsOwn(qOverload<int, db::Connection&>(&getMinimumReps), exerciseId);
}

QString ExerciseResultUtility::getMaximumReps(int exerciseId) {
    return onItsOwn(qOverload<int, db::Connection&>(&getMaximumReps), exerciseId);
}

QString ExerciseResultUtility::getAverageReps(int exerciseId) {
    return onItsOwn(qOverload<int, db::Connection&>(&getAverageReps), exerciseId);
}

QString ExerciseResultUtility::getTotalReps(int exerciseId) {
    return onItsOwn(qOverload<int, db::Connection&>(&getTotalReps), exerciseId);
}

QString ExerciseResultUtility::getTotalCaloriesBurnt(int exerciseId) {
    return onItsOwn(qOverload<int, db::Connection&>(&getTotalCaloriesBurnt), exerciseId);
}

QString ExerciseResultUtility::getLastCompletedDate(int exerciseId, db::Connection& connection) {
    const auto date = firstValue(connection, kLastDate, exerciseId,
                                 [](const db::Statement& statement) { return statement.columnText(0); });
    // With no result the date is an empty string, which does not parse, so the text comes out
    // empty.
    return getFormattedDate(date.value_or(QString()));
}

QString ExerciseResultUtility::getFirstCompletedReps(int exerciseId, db::Connection& connection) {
    return integerStatistic(connection, kFirst, exerciseId);
}

QString ExerciseResultUtility::getLastCompletedReps(int exerciseId, db::Connection& connection) {
    return integerStatistic(connection, kLast, exerciseId);
}

QString ExerciseResultUtility::getMinimumReps(int exerciseId, db::Connection& connection) {
    return integerStatistic(connection, kMinimum, exerciseId);
}

QString ExerciseResultUtility::getMaximumReps(int exerciseId, db::Connection& connection) {
    return integerStatistic(connection, kMaximum, exerciseId);
}

QString ExerciseResultUtility::getAverageReps(int exerciseId, db::Connection& connection) {
    // The average is read as a whole number, which cuts off the fraction: 7, 8 and 8 average 7.67
    // and give "7".
    return integerStatistic(connection, kAverage, exerciseId);
}

QString ExerciseResultUtility::getTotalReps(int exerciseId, db::Connection& connection) {
    return integerStatistic(connection, kTotal, exerciseId);
}

QString ExerciseResultUtility::getTotalCaloriesBurnt(int exerciseId, db::Connection& connection) {
    const auto calories = firstValue(connection, kCalories, exerciseId, [](const db::Statement& statement) {
        // Read as a double, unlike the repetitions, to keep one decimal: a sum of 12.34 gives
        // "12.3".
        return statement.columnDouble(0);
    });
    return platform::format(QStringLiteral("%0.1lf"), {calories.value_or(0.0)});
}

QString ExerciseResultUtility::getFormattedDate(const QString& date) {
    // The whole text must match the pattern; a date followed by a time is invalid and gives an
    // empty result.
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) {
        return {};
    }
    // The month's name follows the default locale: "2024-03-05" becomes "05 Mar 2024" in English.
    return QLocale().toString(day, QStringLiteral("dd MMM yyyy"));
}
