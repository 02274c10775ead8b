#include "core/AchievementTotal.h"

#include "core/Database.h"
#include "core/UserSchema.h"

#include <QSet>

#include <sqlite3.h>

#include <mutex>

namespace AchievementTotal {

namespace {

constexpr const char* kScan = "SELECT running_sum(CalorieBurnt) FROM Achievement NOT INDEXED";

// No trigger on delete: it would make SQLite delete row by row, a reset of a long history taking
// seconds in every version (tens of seconds with the indexes). Every version's own delete empties the
// table, and a delete of the last rows leaves the kept last id above the table's; both show at once in
// the last id, which is the end of the table's tree. A row deleted in the middle, by another program,
// shows only in the count: that is read once a launch (verify, on the builder's thread) and here until
// then; each later row counts on both sides or drops the sum, so a count once short stays short.
constexpr const char* kTriggers =
    "(SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'Achievement' AND name IN "
    "('AchievementTotalInsert', 'AchievementTotalUpdate')) = 2";

constexpr const char* kReadCounted =
    "SELECT Total FROM AchievementTotal WHERE Total IS NOT NULL AND Rows = (SELECT count(*) FROM "
    "Achievement) AND LastId IS (SELECT max(AchievementId) FROM Achievement) AND ";

constexpr const char* kReadLast =
    "SELECT Total FROM AchievementTotal WHERE Total IS NOT NULL AND LastId IS (SELECT max(AchievementId) "
    "FROM Achievement) AND ";

// The files whose rows were counted against the kept count since the launch; one per process in use.
std::mutex g_countedLock;
QSet<QByteArray> g_counted;

QByteArray fileOf(sqlite3* db) {
    const char* name = sqlite3_db_filename(db, "main");
    return name ? QByteArray(name) : QByteArray();
}

std::optional<double> readWith(sqlite3* db, const char* check) {
    sqlite3_stmt* statement = nullptr;
    std::optional<double> total;
    const QByteArray sql = QByteArray(check) + kTriggers;
    // An older file has no such table: the prepare fails and the walk answers.
    if (db && sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        total = sqlite3_column_double(statement, 0);
    }
    sqlite3_finalize(statement);
    return total;
}

} // namespace

QString createStatement() {
    return UserSchema::step(4).join(QStringLiteral("; "));
}

QString scanStatement() {
    return QLatin1String(kScan);
}

std::optional<double> read(sqlite3* db) {
    if (!db) {
        return std::nullopt;
    }
    bool counted = false;
    {
        std::lock_guard<std::mutex> guard(g_countedLock);
        counted = g_counted.contains(fileOf(db));
    }
    return readWith(db, counted ? kReadLast : kReadCounted);
}

bool verify(sqlite3* db) {
    if (!db) {
        return false;
    }
    const bool kept = readWith(db, kReadCounted).has_value();
    std::lock_guard<std::mutex> guard(g_countedLock);
    if (kept) {
        g_counted.insert(fileOf(db));
    } else {
        g_counted.remove(fileOf(db));
    }
    return kept;
}

void forgetCounts() {
    std::lock_guard<std::mutex> guard(g_countedLock);
    g_counted.clear();
}

bool isKept(sqlite3* db) {
    return read(db).has_value();
}

bool deleteAllResults(db::Connection& connection, QString& failure) {
    if (!connection.isOpen()) {
        failure = connection.errorMessage();
        return false;
    }
    // The rows and then the sum of none made again, in one transaction: a kill leaves all or nothing.
    connection.addRunningSum();
    const QString total = createStatement();
    if (!total.isEmpty() &&
        connection.exec(QStringLiteral("BEGIN; DELETE from Achievement; %1; COMMIT").arg(total))) {
        return true;
    }
    failure = connection.errorMessage();
    const int code = total.isEmpty() ? SQLITE_ERROR : sqlite3_errcode(connection.handle());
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
