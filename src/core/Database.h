#pragma once

#include <QByteArrayView>
#include <QString>

#include <chrono>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Statement;

// How a value is stored.
enum class ValueType { Integer, Real, Text, Blob, Null };

// One connection for one operation, on the thread that opened it: opened on construction, closed on
// destruction in every case (also after a failed open). Declare statements after their connection so they
// are finalized first.
class Connection {
public:
    enum class Mode { ReadWrite, ReadOnly };

    explicit Connection(const QString& path, Mode mode = Mode::ReadWrite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_open; }
    sqlite3* handle() const { return m_db; }
    // SQLite's text for the last failure on this connection.
    QString errorMessage() const;

    // How long every connection waits for another holder of the file's lock before giving up.
    static void setBusyTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds busyTimeout();

    // Adds the function "running_sum(x)" to this connection: the values of x, in the order the statement
    // visits its rows, each added in turn to a double that starts at 0.0 (NULL adds nothing), which is
    // what a loop over the rows' values gives, without handing each row out of the database.
    bool addRunningSum();
    // One-shot execute without row callback or error text; true on success.
    bool exec(const QString& sql);
    // An invalid statement when the connection is not open or the text does not prepare.
    Statement prepare(const QString& sql);

private:
    sqlite3* m_db = nullptr;
    bool m_open = false;
};

// Settles SQLite's process-wide options; before the first connection, else it changes nothing.
void configureLibrary();

// running_sum() (see Connection::addRunningSum) on a connection of one's own; true when added.
bool addRunningSum(sqlite3* db);

// A prepared statement, finalized on destruction whether or not a row was read.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // True while a row is ready.
    bool step();
    // True once stepping has gone through every row; false after a read error (a damaged file) too.
    bool done() const { return m_done; }
    bool bindInt(int index, int value);
    bool bindDouble(int index, double value);
    bool bindText(int index, const QString& value);
    bool bindNull(int index);
    // Runs a statement without result rows; true when it completed.
    bool execute();
    void reset();

    int columnInt(int column) const;
    double columnDouble(int column) const;
    // UTF-8 text; the empty text for NULL.
    QString columnText(int column) const;
    bool columnIsNull(int column) const;
    // How the value is stored (before any conversion).
    ValueType columnType(int column) const;
    qint64 columnInt64(int column) const;
    // The UTF-8 bytes of a text, valid until the next step.
    QByteArrayView columnBytes(int column) const;

private:
    void finalize();

    sqlite3_stmt* m_stmt = nullptr;
    bool m_done = false;
};

} // namespace db
