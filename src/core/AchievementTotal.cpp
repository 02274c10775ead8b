#include "core/AchievementTotal.h"

#include "core/Database.h"

#include <sqlite3.h>

namespace AchievementTotal {

namespace {

// Only SQLite's own arithmetic in the triggers: every writer runs them, also one without running_sum().
// A value added by SQL ("Total + x", NULL adding nothing) is the double running_sum() adds.
constexpr const char* kTable = "CREATE TABLE IF NOT EXISTS AchievementTotal (Id INTEGER PRIMARY KEY "
                               "CHECK (Id = 1), Total DOUBLE, LastId INTEGER)";

// A row after the last one (LastId NULL: the table was empty) adds its value; anything else, or a value
// that is neither a number nor NULL, drops the sum.
constexpr const char* kInsertTrigger =
    "CREATE TRIGGER AchievementTotalInsert AFTER INSERT ON Achievement BEGIN "
    "DELETE FROM AchievementTotal WHERE NOT ((LastId IS NULL OR NEW.AchievementId > LastId) AND "
    "typeof(NEW.CalorieBurnt) IN ('real', 'integer', 'null')); "
    "UPDATE AchievementTotal SET Total = CASE WHEN NEW.CalorieBurnt IS NULL THEN Total "
    "ELSE Total + NEW.CalorieBurnt END, LastId = NEW.AchievementId; END";

constexpr const char* kUpdateTrigger =
    "CREATE TRIGGER AchievementTotalUpdate AFTER UPDATE ON Achievement BEGIN "
    "DELETE FROM AchievementTotal; END";

// Once the last row is gone the sum is known again: nothing.
constexpr const char* kDeleteTrigger =
    "CREATE TRIGGER AchievementTotalDelete AFTER DELETE ON Achievement BEGIN "
    "DELETE FROM AchievementTotal; "
    "INSERT INTO AchievementTotal (Id, Total, LastId) SELECT 1, 0.0, NULL "
    "WHERE NOT EXISTS (SELECT 1 FROM Achievement); END";

constexpr const char* kScan = "SELECT running_sum(CalorieBurnt) FROM Achievement NOT INDEXED";

constexpr const char* kRead =
    "SELECT Total FROM AchievementTotal WHERE Total IS NOT NULL AND (SELECT count(*) FROM sqlite_master "
    "WHERE type = 'trigger' AND tbl_name = 'Achievement' AND name IN ('AchievementTotalInsert', "
    "'AchievementTotalUpdate', 'AchievementTotalDelete')) = 3";

} // namespace

QString createStatement() {
    return QStringLiteral(
               "%1; DROP TRIGGER IF EXISTS AchievementTotalInsert; "
               "DROP TRIGGER IF EXISTS AchievementTotalUpdate; "
               "DROP TRIGGER IF EXISTS AchievementTotalDelete; %2; %3; %4; "
               "DELETE FROM AchievementTotal; "
               "INSERT INTO AchievementTotal (Id, Total, LastId) "
               "SELECT 1, running_sum(CalorieBurnt), max(AchievementId) FROM Achievement NOT INDEXED")
        .arg(QLatin1String(kTable), QLatin1String(kInsertTrigger), QLatin1String(kUpdateTrigger),
             QLatin1String(kDeleteTrigger));
}

QString scanStatement() {
    return QLatin1String(kScan);
}

std::optional<double> read(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    std::optional<double> total;
    // An older file has no such table: the prepare fails and the walk answers.
    if (db && sqlite3_prepare_v2(db, kRead, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        total = sqlite3_column_double(statement, 0);
    }
    sqlite3_finalize(statement);
    return total;
}

bool isKept(sqlite3* db) {
    return read(db).has_value();
}

bool deleteAllResults(db::Connection& connection, QString& failure) {
    if (!connection.isOpen()) {
        failure = connection.errorMessage();
        return false;
    }
    // Without its delete trigger the table is emptied in one step instead of row by row, then the
    // triggers and the sum (0.0) are made again; all in one transaction, so a kill leaves all or nothing.
    connection.addRunningSum();
    if (connection.exec(QStringLiteral("BEGIN; DROP TRIGGER IF EXISTS AchievementTotalDelete; "
                                       "DELETE from Achievement; %1; COMMIT")
                            .arg(createStatement()))) {
        return true;
    }
    failure = connection.errorMessage();
    const int code = sqlite3_errcode(connection.handle());
    connection.exec(QStringLiteral("ROLLBACK"));
    if (code != SQLITE_ERROR) {
        // Busy, full or failing: the plain delete would fail the same way.
        return false;
    }
    // A table the sum cannot read (no calories column): emptied as before.
    if (connection.exec(QStringLiteral("DELETE from Achievement"))) {
        return true;
    }
    failure = connection.errorMessage();
    return false;
}

} // namespace AchievementTotal
