#include "core/AchievementIndex.h"

#include "core/AchievementTotal.h"
#include "core/Database.h"

#include "platform/Log.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <array>

namespace {

struct Index {
    const char* name;
    const char* columns;
};

constexpr std::array<Index, 5> kIndexes{{
    // A target's look-up: the latest results of an exercise.
    {"AchievementByExerciseDateTime", "ExerciseId, ExerciseDate, ExerciseTime DESC"},
    // An exercise's day sums read from the index alone, without a look-up of each row in the table.
    {"AchievementDaySums", "ExerciseId, ExerciseDate, Achieved"},
    // The calories of a period read from a range of the index.
    {"AchievementCaloriesByDate", "ExerciseDate, CalorieBurnt"},
    // An exercise's lowest and highest result at the two ends of its range, its average and total from the
    // index alone.
    {"AchievementByExerciseAchieved", "ExerciseId, Achieved"},
    // An exercise's calories from the index alone, in the table's order (its rows' ids), so that their sum
    // is the one a file without indexes gives to the last bit; also the narrowest for the calories' total.
    {"AchievementCaloriesByExercise", "ExerciseId, AchievementId, CalorieBurnt"},
}};

// Long enough for a screen's read to finish; reads never hold the database for long.
constexpr int kBusyMilliseconds = 10000;

} // namespace

QString AchievementIndexBuilder::createStatement() {
    QStringList statements;
    for (const Index& index : kIndexes) {
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON Achievement (%2)")
                          .arg(QLatin1String(index.name), QLatin1String(index.columns));
    }
    return statements.join(QStringLiteral("; "));
}

QStringList AchievementIndexBuilder::indexNames() {
    QStringList names;
    for (const Index& index : kIndexes) {
        names << QLatin1String(index.name);
    }
    return names;
}

AchievementIndexBuilder::AchievementIndexBuilder(QString userDatabase) : m_path(std::move(userDatabase)) {}

AchievementIndexBuilder::~AchievementIndexBuilder() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
        if (m_db) {
            sqlite3_interrupt(m_db);
        }
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void AchievementIndexBuilder::start() {
    if (m_thread.joinable()) {
        return;
    }
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

bool AchievementIndexBuilder::wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return m_built;
}

int AchievementIndexBuilder::keepTotal(sqlite3* db) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopping) {
            return SQLITE_INTERRUPT;
        }
    }
    if (AchievementTotal::isKept(db)) {
        return SQLITE_OK;
    }
    // A transaction of its own: a file whose table cannot give the sum still gets its indexes.
    db::addRunningSum(db);
    const QByteArray script = "BEGIN; " + AchievementTotal::createStatement().toUtf8() + "; COMMIT";
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

void AchievementIndexBuilder::run() {
    const QByteArray path = m_path.toUtf8();
    const QByteArray create = createStatement().toUtf8();
    sqlite3* db = nullptr;
    // An existing file only: a missing database is not this builder's to make.
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopping) {
            rc = SQLITE_INTERRUPT;
        }
        m_db = rc == SQLITE_OK ? db : nullptr;
    }
    bool present = false;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        sqlite3_stmt* probe = nullptr;
        QStringList marks;
        for (std::size_t i = 0; i < kIndexes.size(); ++i) {
            marks << QStringLiteral("?");
        }
        const QByteArray count =
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND name IN (%1)")
                .arg(marks.join(QStringLiteral(", ")))
                .toUtf8();
        rc = sqlite3_prepare_v2(db, count.constData(), -1, &probe, nullptr);
        if (rc == SQLITE_OK) {
            for (std::size_t i = 0; i < kIndexes.size(); ++i) {
                sqlite3_bind_text(probe, static_cast<int>(i) + 1, kIndexes[i].name, -1, SQLITE_STATIC);
            }
            present = sqlite3_step(probe) == SQLITE_ROW &&
                      sqlite3_column_int(probe, 0) == static_cast<int>(kIndexes.size());
        }
        sqlite3_finalize(probe);
    }
    if (rc == SQLITE_OK && !present) {
        // A spilling cache would take the exclusive lock for the rest of the build and keep every read
        // of the screens waiting; unspilled, readers wait only for the commit.
        sqlite3_exec(db, "PRAGMA cache_spill=OFF", nullptr, nullptr, nullptr);
        // All or none, so that a quit on the way leaves nothing half done.
        const QByteArray script = "BEGIN; " + create + "; COMMIT";
        rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        present = rc == SQLITE_OK;
    }
    if (rc == SQLITE_OK) {
        rc = keepTotal(db);
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_db = nullptr;
    }
    sqlite3_close_v2(db);
    m_built = present;
    m_running = false;
    if (rc != SQLITE_OK && rc != SQLITE_INTERRUPT && QCoreApplication::instance()) {
        // The log belongs to the main thread. Without the total the calories are walked, as before.
        const QString what = present ? QStringLiteral("Total of calories not kept: %1")
                                     : QStringLiteral("Index of results not built: %1");
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [what, rc] { platform::log(what.arg(QString::fromUtf8(sqlite3_errstr(rc)))); },
            Qt::QueuedConnection);
    }
}
