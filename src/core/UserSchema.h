#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

namespace db {
class Connection;
}

// The user database's schema: SQL scripts among the program's resources (resources/userdata/), and the
// version a file has reached, kept in its user_version. A new file gets schema.sql and every later step
// in one transaction; an older one goes up one step at a time, schema-N.sql taking it from N - 1 to N:
//   1  the results table without CalorieBurnt, as the first versions made it;
//   2  schema-2.sql, the calories column: at the launch, before anything reads the table;
//   3  schema-3.sql, the indexes of results: after the first paint, by AchievementIndexBuilder;
//   4  schema-4.sql, the kept total of calories: by the builder, right after the first index.
// Every step only adds, so a file stays readable and writable by the versions before it, which leave the
// user_version alone. A file from before versions has user_version 0; its version is what it holds.
namespace UserSchema {

constexpr int kVersion = 4;

// The statements of a script ("schema.sql", "schema-3.sql"), in order, without their semicolons. None,
// and a log line once, when it is missing or damaged.
QStringList statements(const QString& script);
// The statements that take a file from `version` - 1 to `version`.
QStringList step(int version);

// An index of step 3, by the name the file keeps it under.
struct Index {
    QString name;
    QString statement;
};
std::vector<Index> indexes();

// The file's version: its user_version, or, for a file from before versions, what it holds. 0 without a
// results table, -1 when it cannot be read.
int version(sqlite3* db);
// Records `version` as the file's, unless it is at that one or a later one already (a newer trainer's).
bool recordVersion(sqlite3* db, int version);

enum class Made {
    // Table, indexes and kept total, at the current version.
    Whole,
    // The table alone, when a later step's script cannot be had or run: results can be saved, and the
    // builder tries the rest after the first paint.
    TableOnly,
    Nothing,
};
// Makes a new file's schema.
Made create(db::Connection& connection);

// Step 2 when the file needs it, with the log line "Adding CalorieBurnt to Database".
void addCalorieColumn(const QString& path);

// Tests: reads the scripts from `folder` instead of the resources; empty: the resources again.
void setScriptFolder(const QString& folder);

} // namespace UserSchema
