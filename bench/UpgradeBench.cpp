// The first launch after an upgrade on 1,000,000 results, while the launch builds the older file's
// indexes, beside a normal launch on the same history already indexed (the reference). Each run is a
// fresh process (upgrade_child): the trainer, and a user who navigates from the first paint on (START
// and back, the calories, an exercise's results) until the build has ended. The two run in turn. Each
// reports the main thread's longest stall, the peak memory of the whole run and the time to the build's
// end; meanwhile two outside readers (another process: this one) read the file over and over, one that
// does not wait at all and one that waits up to 100 ms for a lock, and count "database is locked".
#include "BenchSupport.h"
#include "UpgradeReport.h"
#include "UserHistory.h"

#include "core/Utility.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kResults = 1000000;
constexpr int kRounds = 3;

void setHomeEnvironment(const std::string& home) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
}

QString userDatabasePath(const QString& home) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    const QString path = Utility::getStandardUserDataPath();
    qputenv("XDG_DATA_HOME", saved);
    return path;
}

// Another program's reads: open, read a month's sums, close, again and again until told to stop.
struct OutsideReader {
    std::atomic<int> reads{0};
    std::atomic<int> locked{0};
    std::atomic<int> failed{0};

    void run(const std::string& path, int busyMs, const std::atomic<bool>& stop) {
        while (!stop) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_busy_timeout(db, busyMs);
                const int rc = sqlite3_exec(db,
                                            "SELECT count(*), sum(CalorieBurnt) FROM Achievement WHERE "
                                            "ExerciseDate > '2024-12-01'",
                                            nullptr, nullptr, nullptr);
                ++reads;
                if ((rc & 0xff) == SQLITE_BUSY) {
                    ++locked;
                } else if (rc != SQLITE_OK) {
                    ++failed;
                }
            }
            sqlite3_close(db);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

struct Run {
    UpgradeReport report;
    int reads = 0;
    int lockedNoWait = 0;
    int locked100Ms = 0;
    int failed = 0;
    bool ok = false;
};

Run launch(const QString& home) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0) {
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        setHomeEnvironment(home.toStdString());
        // A platform named by the caller stays (xcb for a real window); offscreen otherwise.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("WORKOUT_TRAINER_BUNDLE", WT_BUNDLE_DIR, 0);
        const std::string fd = std::to_string(fds[1]);
        const std::string rounds = std::to_string(kRounds);
        // Another build's child may be named, to compare two builds on one machine.
        const char* child = std::getenv("WT_UPGRADE_CHILD");
        child = child && *child ? child : WT_UPGRADE_CHILD;
        execl(child, child, fd.c_str(), rounds.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const std::string path = userDatabasePath(home).toStdString();
    std::atomic<bool> stop{false};
    OutsideReader noWait;
    OutsideReader patient;
    std::thread first([&] { noWait.run(path, 0, stop); });
    std::thread second([&] { patient.run(path, 100, stop); });
    run.ok = read(fds[0], &run.report, sizeof run.report) == static_cast<ssize_t>(sizeof run.report);
    close(fds[0]);
    stop = true;
    first.join();
    second.join();
    int status = 0;
    waitpid(pid, &status, 0);
    run.reads = noWait.reads + patient.reads;
    run.lockedNoWait = noWait.locked;
    run.locked100Ms = patient.locked;
    run.failed = noWait.failed + patient.failed;
    return run;
}

std::vector<int> catalogue() {
    const QString bundle = qEnvironmentVariable("WORKOUT_TRAINER_BUNDLE", QStringLiteral(WT_BUNDLE_DIR));
    return bench::exerciseIds(QDir(bundle).filePath(QStringLiteral("Exercise.sql")));
}

// The journal mode the file is left in: every version writes with "delete".
std::string journalMode(const QString& path) {
    sqlite3* db = nullptr;
    std::string mode;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return mode;
}

void BM_NavigateDuringUpgradeBuild1000000Results(benchmark::State& state) {
    // Homes as a returning user's launch left them; the user database of the current version or of the
    // version before the indexes, on the same history.
    QTemporaryDir normal;
    QTemporaryDir upgrade;
    for (const QTemporaryDir* home : {&normal, &upgrade}) {
        QDir().mkpath(QFileInfo(userDatabasePath(home->path())).path());
        if (!bench::writeUserHistory(userDatabasePath(home->path()), catalogue(), kResults,
                                     home == &normal)) {
            state.SkipWithError("cannot write the user database");
            return;
        }
    }
    std::vector<double> stall, stallReference, kib, kibReference, build, over100, locked0, locked100;
    int leftInWal = 0;
    for (auto _ : state) {
        QTemporaryDir freshNormal;
        QTemporaryDir freshUpgrade;
        if (!bench::copyTree(normal.path(), freshNormal.path()) ||
            !bench::copyTree(upgrade.path(), freshUpgrade.path())) {
            state.SkipWithError("cannot copy the homes");
            return;
        }
        const Run reference = launch(freshNormal.path());
        const Run run = launch(freshUpgrade.path());
        if (!reference.ok || !run.ok) {
            state.SkipWithError("a child did not report");
            return;
        }
        state.SetIterationTime(run.report.buildMs / 1e3);
        stall.push_back(run.report.longestStallMs);
        stallReference.push_back(reference.report.longestStallMs);
        over100.push_back(run.report.stallsOver100Ms);
        kib.push_back(static_cast<double>(run.report.peakKiB));
        kibReference.push_back(static_cast<double>(reference.report.peakKiB));
        build.push_back(run.report.buildMs);
        locked0.push_back(run.lockedNoWait);
        locked100.push_back(run.locked100Ms);
        leftInWal += journalMode(userDatabasePath(freshUpgrade.path())) == "delete" ? 0 : 1;
        std::fprintf(stderr,
                     "round: build %.0f ms, stall %.1f ms (reference %.1f), over 100 ms %d, peak %lld KiB "
                     "(reference %lld), reads %d, locked without waiting %d, waiting 100 ms %d, failed %d, "
                     "rounds %d\n",
                     run.report.buildMs, run.report.longestStallMs, reference.report.longestStallMs,
                     run.report.stallsOver100Ms, run.report.peakKiB, reference.report.peakKiB, run.reads,
                     run.lockedNoWait, run.locked100Ms, run.failed, run.report.rounds);
    }
    state.counters["build_ms"] = bench::median(build);
    state.counters["longest_stall_ms"] = bench::median(stall);
    state.counters["reference_longest_stall_ms"] = bench::median(stallReference);
    state.counters["stalls_over_100ms"] = bench::median(over100);
    state.counters["peak_KiB"] = bench::median(kib);
    state.counters["reference_peak_KiB"] = bench::median(kibReference);
    state.counters["memory_ratio"] = bench::median(kib) / std::max(1.0, bench::median(kibReference));
    state.counters["locked_reads_no_wait"] = bench::median(locked0);
    state.counters["locked_reads_100ms"] = bench::median(locked100);
    state.counters["left_in_wal"] = leftInWal;
}

BENCHMARK(BM_NavigateDuringUpgradeBuild1000000Results)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
