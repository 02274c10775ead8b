#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace testsupport {

void execSql(const QString& path, const QStringList& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    for (const QString& sql : statements) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << sql.toStdString() << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

} // namespace testsupport
