#pragma once

#include <QString>

namespace db {
class Connection;
}

// One exercise's recorded results turned into the texts its results screen shows. Every call reads the
// user database afresh, on its own connection or on one the caller holds open for several reads (a
// screen's fill); a database that cannot be read, or no rows, gives the empty date, "0" and "0.0".
struct ExerciseResultUtility {
    static QString getLastCompletedDate(int exerciseId);
    static QString getFirstCompletedReps(int exerciseId);
    static QString getLastCompletedReps(int exerciseId);
    static QString getMinimumReps(int exerciseId);
    static QString getMaximumReps(int exerciseId);
    static QString getAverageReps(int exerciseId);
    static QString getTotalReps(int exerciseId);
    static QString getTotalCaloriesBurnt(int exerciseId);

    // The same on the user database opened read-only by the caller.
    static QString getLastCompletedDate(int exerciseId, db::Connection& connection);
    static QString getFirstCompletedReps(int exerciseId, db::Connection& connection);
    static QString getLastCompletedReps(int exerciseId, db::Connection& connection);
    static QString getMinimumReps(int exerciseId, db::Connection& connection);
    static QString getMaximumReps(int exerciseId, db::Connection& connection);
    static QString getAverageReps(int exerciseId, db::Connection& connection);
    static QString getTotalReps(int exerciseId, db::Connection& connection);
    static QString getTotalCaloriesBurnt(int exerciseId, db::Connection& connection);
    // A stored "yyyy-MM-dd" date as "dd MMM yyyy" in the current locale; the empty text when it is not
    // such a date.
    static QString getFormattedDate(const QString& date);
};
