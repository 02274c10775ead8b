// Each iteration starts a fresh process on its own home, the trainer (this program in its child role) or
// the bare reference window, and measures the time from fork to the first paint of its window and the
// child's peak resident memory.
#include "FirstPaint.h"
#include "app/AppAssembly.h"

#include "core/ExercisesAppDelegate.h"

#include "platform/Application.h"
#include "platform/Window.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int runTrainer(int fd, int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    FirstPaint watcher(fd);
    qtApplication.installEventFilter(&watcher);
    platform::Application application(app::makeApplicationDelegate());
    return application.exec();
}

struct Run {
    double seconds = 0;
    double peakKiB = 0;
};

Run startChild(const char* self, const char* role, const QString& home) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const long long start = FirstPaint::monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string h = home.toStdString();
        setenv("HOME", h.c_str(), 1);
        setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("WORKOUT_TRAINER_BUNDLE", WT_BUNDLE_DIR, 1);
        const std::string fd = std::to_string(fds[1]);
        if (std::strcmp(role, "bare") == 0) {
            execl(WT_BARE_WINDOW, WT_BARE_WINDOW, fd.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(self, self, "--child", role, fd.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(fds[1]);
    long long painted = 0;
    const bool got = read(fds[0], &painted, sizeof painted) == static_cast<ssize_t>(sizeof painted);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!got) {
        return {};
    }
    return {static_cast<double>(painted - start) / 1e9, static_cast<double>(usage.ru_maxrss)};
}

const char* g_self = nullptr;

// A returning user's start, or with `firstLaunch` the very first one on a fresh home.
void measure(benchmark::State& state, const char* role, bool firstLaunch) {
    QTemporaryDir reused;
    if (!firstLaunch) {
        startChild(g_self, role, reused.path());
    }
    double peak = 0;
    for (auto _ : state) {
        QTemporaryDir fresh;
        const Run run = startChild(g_self, role, firstLaunch ? fresh.path() : reused.path());
        if (run.seconds <= 0) {
            state.SkipWithError("child did not paint");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKiB);
    }
    state.counters["peak_KiB"] = peak;
}

void BM_BareWindowFirstPaint(benchmark::State& state) {
    measure(state, "bare", false);
}
void BM_TrainerFirstPaint(benchmark::State& state) {
    measure(state, "trainer", false);
}
void BM_TrainerFirstLaunchFirstPaint(benchmark::State& state) {
    measure(state, "trainer", true);
}

BENCHMARK(BM_BareWindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TrainerFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TrainerFirstLaunchFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        return runTrainer(std::atoi(argv[3]), childArgc, argv);
    }
    g_self = "/proc/self/exe";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
