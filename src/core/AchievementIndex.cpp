#include "core/AchievementIndex.h"

#include "core/AchievementTotal.h"
#include "core/Database.h"
#include "core/UserSchema.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/WorkerPools.h"

#include <QCoreApplication>
#include <QtConcurrent>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The reads' indexes, by the names the schema gives them (schema-3.sql, which also sets the order they
// are built in: the look-ups' first).
constexpr const char* kLookupIndex = "AchievementByExerciseDateTime";
constexpr const char* kCaloriesIndex = "AchievementCaloriesByDate";
constexpr std::array<const char*, 3> kStatisticsIndexes{
    {"AchievementByExerciseDateTime", "AchievementByExerciseAchieved", "AchievementCaloriesByExercise"}};

// The kept total's bit beside the indexes' in the builder's readiness.
constexpr unsigned kTotalBit = 1u << 8;

// Long enough for a screen's read to finish; reads never hold the database for long.
constexpr int kBusyMilliseconds = 10000;

// A change of journal mode is tried every 20 ms for three seconds without waiting, then once waiting up to a
// second, ten rounds at most; after that the build goes on in memory, or the next launch puts the file
// back in its journal.
constexpr int kJournalAttempts = 150;
constexpr int kJournalRounds = 10;
constexpr int kJournalWaitMilliseconds = 1000;
constexpr auto kJournalPause = std::chrono::milliseconds(20);

// The write-ahead log kept no longer than this between the builder's checkpoints.
constexpr const char* kWalLimit = "PRAGMA journal_size_limit=4194304";

QByteArray journalMode(sqlite3* db, const char* pragma) {
    sqlite3_stmt* statement = nullptr;
    QByteArray mode;
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))).toLower();
    }
    sqlite3_finalize(statement);
    return mode;
}

// Copies what it can of the log into the file without waiting for readers; true when all of it is.
bool checkpointed(sqlite3* db) {
    int logFrames = 0;
    int copiedFrames = 0;
    return sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) ==
               SQLITE_OK &&
           copiedFrames == logFrames;
}

bool hasIndex(sqlite3* db, const QString& name) {
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    const QByteArray text = name.toUtf8();
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='index' AND name=?", -1, &statement,
                           nullptr) == SQLITE_OK &&
        sqlite3_bind_text(statement, 1, text.constData(), -1, SQLITE_STATIC) == SQLITE_OK) {
        found = sqlite3_step(statement) == SQLITE_ROW;
    }
    sqlite3_finalize(statement);
    return found;
}

} // namespace

QString AchievementIndexBuilder::createStatement() {
    return UserSchema::step(3).join(QStringLiteral("; "));
}

QStringList AchievementIndexBuilder::indexNames() {
    QStringList names;
    for (const UserSchema::Index& index : UserSchema::indexes()) {
        names << index.name;
    }
    return names;
}

AchievementIndexBuilder::AchievementIndexBuilder(QString userDatabase)
    : m_path(std::move(userDatabase)), m_indexes(UserSchema::indexes()) {
    // Kept in the bits of the builder's readiness, one per index, below the kept total's.
    m_indexes.resize(std::min<std::size_t>(m_indexes.size(), 8));
    const auto bitOf = [this](const char* name) {
        for (std::size_t i = 0; i < m_indexes.size(); ++i) {
            if (m_indexes[i].name == QLatin1String(name)) {
                return 1u << i;
            }
        }
        // Not in the schema: nothing to wait for.
        return 0u;
    };
    m_lookupBits = bitOf(kLookupIndex);
    m_caloriesBits = bitOf(kCaloriesIndex) | kTotalBit;
    for (const char* name : kStatisticsIndexes) {
        m_statisticsBits |= bitOf(name);
    }
}

AchievementIndexBuilder::~AchievementIndexBuilder() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
        if (m_db) {
            sqlite3_interrupt(m_db);
        }
    }
    if (m_build) {
        m_build->waitForFinished();
    }
}

void AchievementIndexBuilder::start() {
    if (m_build) {
        return;
    }
    // What is there already counts as ready from the start: a screen asking before the worker has looked
    // would otherwise wait for indexes the file has.
    unsigned present = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (std::size_t i = 0; i < m_indexes.size(); ++i) {
            present |= hasIndex(db, m_indexes[i].name) ? 1u << i : 0u;
        }
    }
    sqlite3_close_v2(db);
    m_ready = present;
    m_running = true;
    m_build = QtConcurrent::run(platform::WorkerPools::longRunning(), [this] { run(); });
}

bool AchievementIndexBuilder::wait() {
    if (m_build) {
        m_build->waitForFinished();
    }
    return m_built;
}

bool AchievementIndexBuilder::isReady(Reads reads) const {
    if (!m_running) {
        return true;
    }
    const unsigned ready = m_ready;
    switch (reads) {
    case Reads::Lookups:
        return (ready & m_lookupBits) == m_lookupBits;
    case Reads::Calories:
        return (ready & m_caloriesBits) == m_caloriesBits;
    case Reads::Statistics:
        return (ready & m_statisticsBits) == m_statisticsBits;
    }
    return true;
}

bool AchievementIndexBuilder::stopping() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stopping;
}

int AchievementIndexBuilder::keepTotal(sqlite3* db) {
    if (stopping()) {
        return SQLITE_INTERRUPT;
    }
    // The full check, rows counted: also a change no trigger follows (a row deleted by another program)
    // is found here, once a launch, beside the screens.
    if (AchievementTotal::verify(db)) {
        return SQLITE_OK;
    }
    const QString total = AchievementTotal::createStatement();
    if (total.isEmpty()) {
        // The schema's script is missing or damaged, which it has said: the calories are walked.
        return SQLITE_ERROR;
    }
    // A transaction of its own: a file whose table cannot give the sum still gets its indexes.
    db::addRunningSum(db);
    const QByteArray script = "BEGIN; " + total.toUtf8() + "; COMMIT";
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    AchievementTotal::verify(db);
    return rc;
}

bool AchievementIndexBuilder::switchJournal(sqlite3* db, const char* pragma, const char* mode) {
    // The switch needs the file to itself. Waiting for it holds back every reader that comes meanwhile
    // behind the ones still reading, so it is tried now and then first, which holds back none; readers
    // that never leave the file a moment are then waited for, as any writer waits.
    bool switched = false;
    // Once at least, also when stopping: a quit puts the file back in its journal when it can.
    for (int round = 0; round < kJournalRounds && !switched && (round == 0 || !stopping()); ++round) {
        sqlite3_busy_timeout(db, 0);
        for (int attempt = 0; attempt < kJournalAttempts && !(switched = journalMode(db, pragma) == mode);
             ++attempt) {
            if (stopping()) {
                break;
            }
            std::this_thread::sleep_for(kJournalPause);
        }
        if (!switched && !stopping()) {
            sqlite3_busy_timeout(db, kJournalWaitMilliseconds);
            switched = journalMode(db, pragma) == mode;
        }
    }
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    return switched;
}

void AchievementIndexBuilder::run() {
    const QByteArray path = m_path.toUtf8();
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
    std::vector<std::size_t> missing;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyMilliseconds);
        unsigned present = 0;
        for (std::size_t i = 0; i < m_indexes.size(); ++i) {
            if (hasIndex(db, m_indexes[i].name)) {
                present |= 1u << i;
            } else {
                missing.push_back(i);
            }
        }
        m_ready = present;
    }
    // Left so by a kill or a busy end of an earlier build.
    bool ahead = rc == SQLITE_OK && journalMode(db, "PRAGMA journal_mode") == "wal";
    if (rc == SQLITE_OK && !missing.empty() && !ahead) {
        // A rollback journal would keep readers out while the cache spills, or every index in memory until
        // the commit; the log lets them read on. Where the log cannot be had (a file system without shared
        // memory, readers that never let go of the file), each index is built in memory as before.
        ahead = switchJournal(db, "PRAGMA journal_mode=WAL", "wal");
        if (!ahead) {
            sqlite3_exec(db, "PRAGMA cache_spill=OFF", nullptr, nullptr, nullptr);
        }
    }
    if (ahead) {
        sqlite3_exec(db, kWalLimit, nullptr, nullptr, nullptr);
    }
    bool totalDone = false;
    int totalRc = SQLITE_OK;
    for (const std::size_t index : missing) {
        if (rc != SQLITE_OK || stopping()) {
            rc = rc == SQLITE_OK ? SQLITE_INTERRUPT : rc;
            break;
        }
        // One index, one transaction: all of it or none, and what is built stays.
        const QByteArray create = m_indexes[index].statement.toUtf8();
        rc = sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            m_ready |= 1u << index;
        }
        if (rc == SQLITE_OK && index == 0) {
            // The calories' total right after: the calories screen reads it next to the periods.
            totalRc = keepTotal(db);
            totalDone = true;
            m_ready |= kTotalBit;
        }
    }
    const bool present = rc == SQLITE_OK;
    if (present && !totalDone) {
        totalRc = keepTotal(db);
    }
    if (present) {
        rc = totalRc;
    }
    if (rc == SQLITE_OK && !m_indexes.empty()) {
        // Everything the schema has is there: the file is at its version, told in its user_version.
        UserSchema::recordVersion(db, UserSchema::kVersion);
    }
    m_ready |= kTotalBit;
    if (ahead) {
        // The log copied into the file beside the readers first, so that the switch, which has the file
        // to itself, has nothing left to copy.
        for (int attempt = 0; attempt < kJournalAttempts / 3 && !checkpointed(db) && !stopping(); ++attempt) {
            std::this_thread::sleep_for(kJournalPause);
        }
        // Back to the journal every version writes with, once the other connections have closed: the
        // log's content moves into the file, and the file is whole on its own again.
        switchJournal(db, "PRAGMA journal_mode=DELETE", "delete");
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
