/*
 * Builds a SQLite file of generated exercise results, and reads from a resource database the
 * exercise ids such results refer to. The writer starts from a new file, creates the table, then
 * adds the rows through one prepared statement inside a single transaction. The indexes and the
 * total, when asked for, join that same transaction, so one COMMIT or ROLLBACK at the end settles
 * them together with the rows.
 */
#include "UserHistory.h"

#include "core/AchievementIndex.h"
#include "core/AchievementTotal.h"
#include "core/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <random>

namespace bench {

namespace {

constexpr int kYears = 10;

// The table as the trainer creates it; kept here verbatim, since older versions made the same.
constexpr const char* kCreateTable =
    "CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, ExerciseId INTEGER, ExerciseDate TEXT, "
    "ExerciseTime TEXT, Achieved INTEGER, CalorieBurnt DOUBLE)";

// Closes the connection on every way out. SQLite wants a handle closed even after a failed open,
// and takes a null one as a no-op. Statements must be finalized before this runs, or sqlite3_close
// refuses with SQLITE_BUSY.
struct Closer {
    sqlite3* db = nullptr;
    ~Closer() { sqlite3_close(db); }
};

} // namespace

QString bundleExerciseDatabase() {
    return QDir(qEnvironmentVariable("WORKOUT_TRAINER_BUNDLE")).filePath(QStringLiteral("Exercise.sql"));
}

std::vector<int> exerciseIds(const QString& resourceDatabase) {
    std::vector<int> ids;
    Closer db;
    if (sqlite3_open_v2(resourceDatabase.toUtf8().constData(), &db.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        return ids;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.db, "select exercise_id from exercise", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    return ids;
}

bool writeUserHistory(const QString& path, const std::vector<int>& exercises, int results, bool indexed) {
    // With no ids, size() - 1 below would wrap round to the largest size_t and the picks would
    // index past the vector.
    if (exercises.empty()) {
        return false;
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    Closer db;
    if (sqlite3_open(path.toUtf8().constData(), &db.db) != SQLITE_OK ||
        sqlite3_exec(db.db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db.db,
                           "INSERT INTO Achievement (AchievementId, ExerciseId, ExerciseDate, ExerciseTime, "
                           "Achieved, CalorieBurnt) VALUES (NULL, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr) != SQLITE_OK) {
        return false;
    }
    std::mt19937 random(20240305);
    const QDate last(2024, 12, 31);
    // 31 December 2024 less ten years, plus a day, is 1 January 2015; both ends can be drawn, as
    // offsets 0 and 3652.
    const QDate first = last.addYears(-kYears).addDays(1);
    std::uniform_int_distribution<int> day(0, static_cast<int>(first.daysTo(last)));
    // Minutes since midnight, 06:00 to 22:00 inclusive; 605 is written as "10:05".
    std::uniform_int_distribution<int> minute(6 * 60, 22 * 60);
    std::uniform_int_distribution<std::size_t> exercise(0, exercises.size() - 1);
    std::uniform_int_distribution<int> achieved(1, 60);
    bool written = true;
    for (int i = 0; i < results && written; ++i) {
        const QByteArray date = first.addDays(day(random)).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        const int m = minute(random);
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d", m / 60, m % 60);
        const int reps = achieved(random);
        sqlite3_bind_int(insert, 1, exercises[exercise(random)]);
        sqlite3_bind_text(insert, 2, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, time, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, reps);
        sqlite3_bind_double(insert, 5, reps * 0.15);
        // The step's result is taken before the reset, which the statement needs before it can be
        // bound again.
        written = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (written && indexed) {
        db::addRunningSum(db.db);
        const QByteArray made = (AchievementIndexBuilder::createStatement() + QStringLiteral("; ") +
                                 AchievementTotal::createStatement())
                                    .toUtf8();
        written = sqlite3_exec(db.db, made.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // A rollback that succeeds still returns false, because written is false then.
    return sqlite3_exec(db.db, written ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK &&
           written;
}

} // namespace bench
