/*
 * Gives tests direct SQLite access to a database file, past the program's own code: one function
 * runs statements in order, the other reads the saved Achievement rows back. Each call opens and
 * closes a connection of its own, so nothing is held between calls.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace testsupport {

void execSql(const QString& path, const QStringList& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    for (const QString& sql : statements) {
        char* error = nullptr;
        // A failed statement is reported but does not end the loop, so the later ones still run
        // and the connection is still closed.
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << sql.toStdString() << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

std::vector<SavedRow> savedRows(const QString& path) {
    std::vector<SavedRow> rows;
    sqlite3* db = nullptr;
    // Opening read-only does not create a missing file; the prepare below then fails and the list
    // stays empty.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT ExerciseId, ExerciseDate, ExerciseTime, Achieved, CalorieBurnt FROM Achievement "
            "ORDER BY AchievementId",
            -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            rows.push_back({sqlite3_column_int(stmt, 0),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2))),
                            sqlite3_column_int(stmt, 3), sqlite3_column_double(stmt, 4)});
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace testsupport
