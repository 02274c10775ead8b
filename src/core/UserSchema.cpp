#include "core/UserSchema.h"

#include "core/AchievementTotal.h"
#include "core/Database.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QThread>

#include <sqlite3.h>

#include <mutex>

// Registers the compiled-in scripts before their first use, which may come before static initialisation
// has reached them (another file's static reading the schema).
static void registerScripts() {
    Q_INIT_RESOURCE(userdata_schema);
}

namespace UserSchema {

namespace {

// Compiled into the program (resources/userdata/), so that no bundle of another build can hold a schema
// that does not match the code.
constexpr const char* kResourceFolder = ":/userdata";

// A script is a few kilobytes; anything far larger is not one of ours.
constexpr qint64 kMaxScriptBytes = 1 << 20;

// Made on first use: a static of another file may read the schema before this file's statics exist.
struct Scripts {
    std::mutex lock;
    QString folder;
    QHash<QString, QStringList> loaded;
};

Scripts& scripts() {
    static Scripts kept;
    return kept;
}

// The log belongs to the main thread; the builder reads the scripts on its own.
void report(const QString& line) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        platform::log(line);
        return;
    }
    QMetaObject::invokeMethod(
        application, [line] { platform::log(line); }, Qt::QueuedConnection);
}

// The statements of the text, or why there are none.
QStringList parse(const QString& text, QString& problem) {
    QString body;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QLatin1String("--"))) {
            body += line + QLatin1Char('\n');
        }
    }
    QStringList statements;
    QString pending;
    for (const QChar c : body) {
        pending += c;
        // A semicolon inside a trigger's body or a quoted text does not end the statement.
        if (c == QLatin1Char(';') && sqlite3_complete(pending.toUtf8().constData())) {
            const QString statement = pending.chopped(1).trimmed();
            if (!statement.isEmpty()) {
                statements << statement;
            }
            pending.clear();
        }
    }
    if (!pending.trimmed().isEmpty()) {
        problem = QStringLiteral("it ends inside a statement");
        return {};
    }
    if (statements.isEmpty()) {
        problem = QStringLiteral("it holds no statement");
    }
    return statements;
}

QStringList load(const QString& folder, const QString& script) {
    const QString path = folder + QLatin1Char('/') + script;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("User database schema %1 is missing: %2").arg(script, file.errorString()));
        return {};
    }
    const QByteArray bytes = file.read(kMaxScriptBytes + 1);
    QString problem;
    QStringList statements;
    if (bytes.size() > kMaxScriptBytes) {
        problem = QStringLiteral("it is too long");
    } else {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        if (decoder.hasError()) {
            problem = QStringLiteral("it is not UTF-8 text");
        } else {
            statements = parse(text, problem);
        }
    }
    if (!problem.isEmpty()) {
        report(QStringLiteral("User database schema %1 is damaged: %2").arg(script, problem));
        return {};
    }
    return statements;
}

int userVersion(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int version = -1;
    if (db && sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        version = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    return version;
}

// The answer of a one-row count; -1 when it cannot be read.
int count(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* statement = nullptr;
    int found = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        found = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    return found;
}

} // namespace

QStringList statements(const QString& script) {
    Scripts& all = scripts();
    std::lock_guard<std::mutex> guard(all.lock);
    const auto kept = all.loaded.constFind(script);
    if (kept != all.loaded.constEnd()) {
        return *kept;
    }
    registerScripts();
    // A failure is kept too: told once, not at every use.
    const QStringList loaded =
        load(all.folder.isEmpty() ? QString::fromLatin1(kResourceFolder) : all.folder, script);
    all.loaded.insert(script, loaded);
    return loaded;
}

QStringList step(int version) {
    return statements(QStringLiteral("schema-%1.sql").arg(version));
}

std::vector<Index> indexes() {
    static const QRegularExpression kName(QStringLiteral("^CREATE INDEX IF NOT EXISTS (\\w+) ON "),
                                          QRegularExpression::CaseInsensitiveOption);
    std::vector<Index> found;
    for (const QString& statement : step(3)) {
        const QRegularExpressionMatch match = kName.match(statement);
        if (match.hasMatch()) {
            found.push_back({match.captured(1), statement});
        }
    }
    return found;
}

int version(sqlite3* db) {
    const int stored = userVersion(db);
    if (stored != 0) {
        return stored;
    }
    if (count(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='Achievement'") <= 0) {
        return 0;
    }
    if (count(db, "SELECT count(*) FROM pragma_table_info('Achievement') WHERE name='CalorieBurnt'") <= 0) {
        return 1;
    }
    const std::vector<Index> all = indexes();
    QStringList names;
    for (const Index& index : all) {
        names << index.name;
    }
    const QByteArray present =
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND name IN ('%1')")
            .arg(names.join(QStringLiteral("', '")))
            .toUtf8();
    if (all.empty() || count(db, present) != static_cast<int>(all.size())) {
        return 2;
    }
    return AchievementTotal::isKept(db) ? 4 : 3;
}

bool recordVersion(sqlite3* db, int version) {
    const int stored = userVersion(db);
    if (stored < 0) {
        return false;
    }
    if (stored >= version) {
        return true;
    }
    const QByteArray sql = "PRAGMA user_version=" + QByteArray::number(version);
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Made create(db::Connection& connection) {
    const QStringList table = statements(QStringLiteral("schema.sql"));
    if (table.isEmpty()) {
        return Made::Nothing;
    }
    QStringList later;
    bool whole = true;
    for (int version = 3; version <= kVersion; ++version) {
        const QStringList statements = step(version);
        whole = whole && !statements.isEmpty();
        later << statements;
    }
    connection.addRunningSum();
    // Nothing is saved in it yet, so the commit waits for no disk sync: a kill still leaves the journal to
    // roll back, a power cut at worst a file that the next launch repairs, and the first saved result syncs
    // it all.
    const auto made = [&connection](const QStringList& statements, int version) {
        return connection.exec(
            QStringLiteral("PRAGMA synchronous=OFF; BEGIN; %1; PRAGMA user_version=%2; COMMIT")
                .arg(statements.join(QStringLiteral("; ")))
                .arg(version));
    };
    if (whole && made(table + later, kVersion)) {
        return Made::Whole;
    }
    if (whole) {
        const QString failure = connection.errorMessage();
        connection.exec(QStringLiteral("ROLLBACK"));
        if (!made(table, 2)) {
            return Made::Nothing;
        }
        platform::log(QStringLiteral("User database schema could not be made whole: %1").arg(failure));
        return Made::TableOnly;
    }
    return made(table, 2) ? Made::TableOnly : Made::Nothing;
}

void addCalorieColumn(const QString& path) {
    {
        db::Connection connection(path);
        if (connection.isOpen() &&
            connection.prepare(QStringLiteral("SELECT CalorieBurnt from Achievement")).isValid()) {
            return;
        }
    }
    platform::log(QStringLiteral("Adding CalorieBurnt to Database"));
    const QStringList statements = step(2);
    if (statements.isEmpty()) {
        return;
    }
    db::Connection connection(path);
    if (!connection.isOpen()) {
        return;
    }
    // The column and the version together; a file without the table stays as it is.
    const int stored = userVersion(connection.handle());
    const QString record = stored >= 0 && stored < 2 ? QStringLiteral("; PRAGMA user_version=2") : QString();
    if (!connection.exec(
            QStringLiteral("BEGIN; %1%2; COMMIT").arg(statements.join(QStringLiteral("; ")), record))) {
        connection.exec(QStringLiteral("ROLLBACK"));
    }
}

void setScriptFolder(const QString& folder) {
    Scripts& all = scripts();
    std::lock_guard<std::mutex> guard(all.lock);
    all.folder = folder;
    all.loaded.clear();
}

} // namespace UserSchema
