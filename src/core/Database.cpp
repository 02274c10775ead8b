#include "core/Database.h"

#include <sqlite3.h>

namespace db {

namespace {

void runningSumStep(sqlite3_context* context, int, sqlite3_value** values) {
    auto* sum = static_cast<double*>(sqlite3_aggregate_context(context, sizeof(double)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (sqlite3_value_type(values[0]) != SQLITE_NULL) {
        *sum += sqlite3_value_double(values[0]);
    }
}

void runningSumFinal(sqlite3_context* context) {
    // No context when no row was visited: the sum of nothing.
    const auto* sum = static_cast<const double*>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_double(context, sum ? *sum : 0.0);
}

// Long enough for the index build, a backup tool or another writer to finish, short enough not to look
// hung.
std::chrono::milliseconds g_busyTimeout{5000};
} // namespace

void configureLibrary() {
    // Nothing reads SQLite's memory statistics, and keeping them takes a global lock around every
    // allocation of every statement.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

Connection::Connection(const QString& path, Mode mode) {
    const QByteArray file = path.toUtf8();
    // A connection stays on the thread that opened it, so it needs no lock of its own: without one, each
    // step and column read of a long scan costs a third less.
    const int flags =
        (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOMUTEX;
    m_open = sqlite3_open_v2(file.constData(), &m_db, flags, nullptr) == SQLITE_OK;
    if (m_open) {
        // The index may be being built beside the screens' reads, another process may hold the lock:
        // wait for its commit instead of failing.
        sqlite3_busy_timeout(m_db, static_cast<int>(g_busyTimeout.count()));
    }
}

void Connection::setBusyTimeout(std::chrono::milliseconds timeout) {
    g_busyTimeout = timeout;
}

std::chrono::milliseconds Connection::busyTimeout() {
    return g_busyTimeout;
}

QString Connection::errorMessage() const {
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
}

Connection::~Connection() {
    if (!m_db) {
        return;
    }
    // close_v2: should a statement still be prepared, the connection closes when it is finalized.
    sqlite3_close_v2(m_db);
}

bool addRunningSum(sqlite3* db) {
    return db && sqlite3_create_function_v2(db, "running_sum", 1,
                                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                            nullptr, runningSumStep, runningSumFinal, nullptr) == SQLITE_OK;
}

bool Connection::addRunningSum() {
    return m_open && db::addRunningSum(m_db);
}

bool Connection::exec(const QString& sql) {
    if (!m_open) {
        return false;
    }
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement Connection::prepare(const QString& sql) {
    if (!m_open) {
        return Statement();
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Statement();
    }
    return Statement(stmt);
}

Statement::~Statement() {
    finalize();
}

Statement::Statement(Statement&& other) noexcept : m_stmt(other.m_stmt), m_done(other.m_done) {
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        finalize();
        m_stmt = other.m_stmt;
        m_done = other.m_done;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::finalize() {
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

bool Statement::step() {
    if (!m_stmt) {
        return false;
    }
    const int result = sqlite3_step(m_stmt);
    m_done = result == SQLITE_DONE;
    return result == SQLITE_ROW;
}

bool Statement::bindInt(int index, int value) {
    return m_stmt && sqlite3_bind_int(m_stmt, index, value) == SQLITE_OK;
}

bool Statement::bindDouble(int index, double value) {
    return m_stmt && sqlite3_bind_double(m_stmt, index, value) == SQLITE_OK;
}

bool Statement::bindText(int index, const QString& value) {
    const QByteArray text = value.toUtf8();
    return m_stmt && sqlite3_bind_text(m_stmt, index, text.constData(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT) == SQLITE_OK;
}

bool Statement::bindNull(int index) {
    return m_stmt && sqlite3_bind_null(m_stmt, index) == SQLITE_OK;
}

bool Statement::execute() {
    return m_stmt && sqlite3_step(m_stmt) == SQLITE_DONE;
}

void Statement::reset() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
    }
    m_done = false;
}

int Statement::columnInt(int column) const {
    return m_stmt ? sqlite3_column_int(m_stmt, column) : 0;
}

double Statement::columnDouble(int column) const {
    return m_stmt ? sqlite3_column_double(m_stmt, column) : 0.0;
}

bool Statement::columnIsNull(int column) const {
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

ValueType Statement::columnType(int column) const {
    switch (m_stmt ? sqlite3_column_type(m_stmt, column) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return ValueType::Integer;
    case SQLITE_FLOAT:
        return ValueType::Real;
    case SQLITE_TEXT:
        return ValueType::Text;
    case SQLITE_BLOB:
        return ValueType::Blob;
    default:
        return ValueType::Null;
    }
}

qint64 Statement::columnInt64(int column) const {
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

QByteArrayView Statement::columnBytes(int column) const {
    if (!m_stmt) {
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

QString Statement::columnText(int column) const {
    if (!m_stmt) {
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text) {
        return {};
    }
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

} // namespace db
