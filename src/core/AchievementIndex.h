#pragma once

#include "core/UserSchema.h"

#include <QFuture>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

struct sqlite3;

// The indexes that turn the reads of a long history (a target's look-up, the graph's day sums, the
// calories, an exercise's statistics) into short walks instead of sorts or scans of every row; they
// change no result (the user schema's steps 3 and 4). A new user database gets it with its table. A database
// of an older version gets it from this builder: on its own connection and thread, so that no launch waits
// for it, while the screens' reads go on meanwhile (the same results, only slower).
//
// It builds one index per transaction, the look-ups' index first, with the file in write-ahead mode
// meanwhile: its memory stays that of SQLite's page cache, readers (the screens', another program's) read
// on beside it without waiting, and a writer waits for one index at most. What a quit or a kill leaves
// built stays; the next launch builds the rest and puts the file back in its usual rollback-journal
// mode.
class AchievementIndexBuilder {
public:
    // The schema's indexes (its step 3) as one text; empty when the script cannot be had.
    static QString createStatement();
    // The indexes it makes.
    static QStringList indexNames();

    explicit AchievementIndexBuilder(QString userDatabase);
    // Stops a build still running (the index under way is rolled back, the ones done stay) and waits.
    ~AchievementIndexBuilder();
    AchievementIndexBuilder(const AchievementIndexBuilder&) = delete;
    AchievementIndexBuilder& operator=(const AchievementIndexBuilder&) = delete;

    // Builds the index unless the database has it already; once.
    void start();
    bool isRunning() const { return m_running; }
    // The reads of a screen, by the indexes (and the kept total) they need to be short.
    enum class Reads {
        // A target's look-up.
        Lookups,
        // The calories' periods and total.
        Calories,
        // One exercise's statistics.
        Statistics,
    };
    // Whether those reads find what they need by now; until then each reads every row. True also when
    // the build ended without it: they are slow then, but nothing comes to wait for.
    bool isReady(Reads reads) const;
    bool hasLookupIndex() const { return isReady(Reads::Lookups); }
    // Waits until the build has ended; true when the index is there.
    bool wait();

private:
    void run();
    // Makes the calories' kept total when the file has none that is current; SQLite's result code.
    int keepTotal(sqlite3* db);
    bool stopping();
    // Puts the file in another journal mode once no other connection is using it; false when it stays.
    bool switchJournal(sqlite3* db, const char* pragma, const char* mode);

    QString m_path;
    // The schema's indexes, in the order they are built.
    std::vector<UserSchema::Index> m_indexes;
    // The readiness bits each kind of read needs.
    unsigned m_lookupBits = 0;
    unsigned m_caloriesBits = 0;
    unsigned m_statisticsBits = 0;
    std::optional<QFuture<void>> m_build;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_built{false};
    // One bit per index built (m_indexes' order), and one for the kept total.
    std::atomic<unsigned> m_ready{0};
    std::mutex m_lock;
    // The builder's connection while it is open, so that the destructor can interrupt it.
    sqlite3* m_db = nullptr;
    bool m_stopping = false;
};
