// Launch to the first painted window, the trainer against a reference window doing comparable work (a
// plain window of the same size with as much text). Every launch is a fresh process: the trainer
// (startup_child, the trainer's start with a first-paint watcher) or the reference program. The two run in
// turn (reference, trainer, reference, ...) so that a busy machine slows both alike; each case reports the
// medians of both, their ratio, and the medians of the children's peak resident memory until their first
// paint.
#include "AudioFiles.h"
#include "BenchSupport.h"
#include "FirstPaint.h"
#include "SongLibrary.h"
#include "UserHistory.h"

#include "core/Utility.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/media/FolderMediaLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run {
    double seconds = 0;
    double peakKiB = 0;
    QSize window;
};

void setHomeEnvironment(const std::string& home) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
}

// The trainer's window size, which the reference takes too.
QSize g_windowSize;

// Fork to the first paint of the child's window, and the child's peak memory until then.
Run launch(bool trainer, const QString& home) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const long long start = FirstPaint::monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The children's log lines would bury the report.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        setHomeEnvironment(home.toStdString());
        // A platform named by the caller stays (xcb for a real window); offscreen otherwise.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // A bundle named by the caller stays, so an older build can be compared on its own bundle.
        setenv("WORKOUT_TRAINER_BUNDLE", WT_BUNDLE_DIR, 0);
        const std::string fd = std::to_string(fds[1]);
        if (trainer) {
            // Another build's child may be named, to compare two builds on one machine.
            const char* child = std::getenv("WT_STARTUP_CHILD");
            child = child && *child ? child : WT_STARTUP_CHILD;
            execl(child, child, fd.c_str(), static_cast<char*>(nullptr));
        } else {
            const std::string width = std::to_string(g_windowSize.width());
            const std::string height = std::to_string(g_windowSize.height());
            execl(WT_REFERENCE_WINDOW, WT_REFERENCE_WINDOW, fd.c_str(), width.c_str(), height.c_str(),
                  static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(fds[1]);
    FirstPaint::Report report;
    const bool got = read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got) {
        return {};
    }
    return {static_cast<double>(report.paintedNs - start) / 1e9, static_cast<double>(report.peakKiB),
            QSize(static_cast<int>(report.width), static_cast<int>(report.height))};
}

QString userDatabasePath(const QString& home) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    const QString path = Utility::getStandardUserDataPath();
    qputenv("XDG_DATA_HOME", saved);
    return path;
}

std::vector<int> catalogue() {
    const QString bundle = qEnvironmentVariable("WORKOUT_TRAINER_BUNDLE", QStringLiteral(WT_BUNDLE_DIR));
    return bench::exerciseIds(QDir(bundle).filePath(QStringLiteral("Exercise.sql")));
}

// One case: `prepare` makes the trainer's home ready before each of its launches (outside the time).
void measure(benchmark::State& state, const std::function<bool(const QString& home)>& prepare) {
    QTemporaryDir referenceHome;
    {
        // The size the trainer's window takes here, for the reference.
        QTemporaryDir probe;
        g_windowSize = launch(true, probe.path()).window;
    }
    std::vector<double> referenceMs, trainerMs, referenceKiB, trainerKiB;
    for (auto _ : state) {
        const Run reference = launch(false, referenceHome.path());
        QTemporaryDir fresh;
        if (!prepare(fresh.path())) {
            state.SkipWithError("cannot prepare the trainer's home");
            return;
        }
        const Run trainer = launch(true, fresh.path());
        if (reference.seconds <= 0 || trainer.seconds <= 0) {
            state.SkipWithError("a child did not paint");
            return;
        }
        state.SetIterationTime(trainer.seconds);
        referenceMs.push_back(reference.seconds * 1e3);
        trainerMs.push_back(trainer.seconds * 1e3);
        referenceKiB.push_back(reference.peakKiB);
        trainerKiB.push_back(trainer.peakKiB);
    }
    const double refMs = bench::median(referenceMs);
    const double refKiB = bench::median(referenceKiB);
    state.counters["reference_ms"] = refMs;
    state.counters["trainer_ms"] = bench::median(trainerMs);
    state.counters["time_ratio"] = refMs > 0 ? bench::median(trainerMs) / refMs : 0;
    state.counters["reference_KiB"] = refKiB;
    state.counters["trainer_KiB"] = bench::median(trainerKiB);
    state.counters["memory_ratio"] = refKiB > 0 ? bench::median(trainerKiB) / refKiB : 0;
    state.counters["window_width"] = g_windowSize.width();
    state.counters["window_height"] = g_windowSize.height();
}

// A home as one earlier launch left it, copied for every launch so none sees another's changes.
class Template {
public:
    // `history` results in the user database (none: the database the trainer made); with `upgrade` the
    // database of the version before the index.
    Template(int history, bool upgrade) {
        if (!m_home.isValid() || launch(true, m_home.path()).seconds <= 0) {
            return;
        }
        m_ok = history == 0 ||
               bench::writeUserHistory(userDatabasePath(m_home.path()), catalogue(), history, !upgrade);
    }
    bool copyTo(const QString& home) const {
        if (!m_ok) {
            return false;
        }
        return bench::copyTree(m_home.path(), home);
    }
    bool ok() const { return m_ok; }
    QString path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    bool m_ok = false;
};

void BM_FirstLaunch(benchmark::State& state) {
    measure(state, [](const QString&) { return true; });
}

void BM_ReturningUserEmptyHistory(benchmark::State& state) {
    const Template home(0, false);
    measure(state, [&](const QString& fresh) { return home.copyTo(fresh); });
}

void BM_ReturningUser100000Results(benchmark::State& state) {
    const Template home(100000, false);
    measure(state, [&](const QString& fresh) { return home.copyTo(fresh); });
}

void BM_FirstLaunchAfterUpgrade1000000Results(benchmark::State& state) {
    const Template home(1000000, true);
    measure(state, [&](const QString& fresh) { return home.copyTo(fresh); });
}

// The music cases: "Music On" with 50 picked songs of a music folder of 10,000 small tagged songs, which
// all their launches share (the XDG music folder of every home points to it). Made once, when first asked.
constexpr int kSongs = 10000;
constexpr int kPicked = 50;

const QString& musicFolder() {
    static QTemporaryDir folder;
    static const QString music = [] {
        const QString path = folder.filePath(QStringLiteral("Music"));
        if (!bench::writeSongLibrary(path, kSongs)) {
            return QString();
        }
        return path;
    }();
    return music;
}

// A returning user's home with music on and songs picked; with `cached` the library's cache a launch left.
class MusicTemplate {
public:
    explicit MusicTemplate(bool cached) : m_home(0, false) {
        const QString music = musicFolder();
        if (!m_home.ok() || music.isEmpty()) {
            return;
        }
        const QString home = m_home.path();
        QFile dirs(home + QStringLiteral("/config/user-dirs.dirs"));
        if (!dirs.open(QIODevice::WriteOnly) ||
            dirs.write(QStringLiteral("XDG_MUSIC_DIR=\"%1\"\n").arg(music).toUtf8()) < 0) {
            return;
        }
        dirs.close();
        // The library's cache and the settings where the trainer keeps them in that home.
        const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
        const QString cache = platform::FolderMediaLibrary::standardCachePath();
        const QString settingsPath = platform::UserDefaults::standardFilePath();
        qputenv("XDG_CACHE_HOME", savedCache);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        std::vector<platform::MediaItem> songs;
        {
            platform::FolderMediaLibrary library({music}, cache);
            library.waitUntilScanned();
            songs = library.songs();
        }
        if (songs.size() != static_cast<std::size_t>(kSongs) || (!cached && !QFile::remove(cache))) {
            return;
        }
        QVariantList picked;
        for (int i = 0; i < kPicked; ++i) {
            // Spread over the library, as a user picks.
            const auto& song = songs[static_cast<std::size_t>(i) * songs.size() / kPicked];
            picked.append(QVariant::fromValue(static_cast<qlonglong>(song.persistentID)));
        }
        platform::UserDefaults settings(settingsPath);
        settings.setBool(QStringLiteral("Music On"), true);
        settings.setArray(QStringLiteral("Selected Songs"), picked);
        m_ok = settings.synchronize();
    }
    bool copyTo(const QString& home) const { return m_ok && m_home.copyTo(home); }

private:
    Template m_home;
    bool m_ok = false;
};

void BM_MusicOn10000SongsCached(benchmark::State& state) {
    const MusicTemplate home(true);
    measure(state, [&](const QString& fresh) { return home.copyTo(fresh); });
}

void BM_MusicOn10000SongsNoCache(benchmark::State& state) {
    const MusicTemplate home(false);
    measure(state, [&](const QString& fresh) { return home.copyTo(fresh); });
}

BENCHMARK(BM_FirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ReturningUserEmptyHistory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ReturningUser100000Results)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_FirstLaunchAfterUpgrade1000000Results)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
BENCHMARK(BM_MusicOn10000SongsCached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_MusicOn10000SongsNoCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char** argv) {
    // For the music cases' library, which loads the song tags module from beside the program.
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
