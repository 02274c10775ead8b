#pragma once

#include <QString>

#include <optional>

struct sqlite3;

namespace db {
class Connection;
}

// The sum of every result's calories, kept by the database itself in a one-row table that triggers on
// the results update inside each writer's own transaction, whichever version of the trainer writes. It
// is the sum a walk of the table in its rows' order gives, to the last bit: a result appended after the
// last row adds its value; any other change (a row inserted before the last, deleted or updated) leaves
// the kept sum unused, and the walk answers until the launch's builder or a reset makes it again.
namespace AchievementTotal {

// Makes (or makes again) the table, its triggers and the sum of the rows there now, in the caller's
// transaction; the connection needs running_sum(). The user schema's step 4; empty when its script
// cannot be had.
QString createStatement();

// Whether the kept sum is there and its triggers with it.
bool isKept(sqlite3* db);

// The kept sum, or nothing when the database keeps none (an older file, or a change that dropped it).
// Once verify() has counted the file's rows this launch, it checks the table's last id instead of
// counting them again.
std::optional<double> read(sqlite3* db);

// Whether the kept sum is there and current, its rows counted; remembers the answer for read().
bool verify(sqlite3* db);

// Forgets every count verify() remembered: a launch counts again.
void forgetCounts();

// The walk of the whole table in its rows' order, as the kept sum adds them; needs running_sum().
QString scanStatement();

// Deletes every result in one transaction and keeps the sum (0.0) for what is saved next; true when
// they are gone, otherwise SQLite's text for why in `failure`.
bool deleteAllResults(db::Connection& connection, QString& failure);

} // namespace AchievementTotal
