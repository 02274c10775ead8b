// The results screens as the user waits for them: a fresh calories screen (its four sums) and a fresh
// results screen of one exercise (its eight statistics), each pushed as its opener pushes it, laid out
// and painted once. Every iteration is a new screen, and every read opens a new connection, so SQLite's
// cache starts empty each time. The user database holds 100,000 results over ten years (the history of
// the start preview's benchmark), "today" being its last day; the reference is the same screen on an
// empty user database, in turns with it, so both meet the same machine load.
#include "UserHistory.h"
#include "app/AppAssembly.h"
#include "catalogue/CaloriesResultViewController.h"
#include "catalogue/ExerciseResultDetailViewController.h"

#include "core/ExercisesAppDelegate.h"

#include "platform/Application.h"
#include "platform/NavigationController.h"
#include "platform/VirtualClock.h"
#include "platform/Window.h"

#include "BenchSupport.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// Goal for the load: one frame.
constexpr double kFrameMs = 16.0;
constexpr int kResults = 100000;

struct World {
    std::shared_ptr<ExercisesAppDelegate> delegate;
    std::unique_ptr<platform::Application> application;
    QString home;
    std::vector<int> exercises;
};
World* g_world = nullptr;

// The history as a current trainer keeps it (with the indexes its launch makes), or as an older version
// left it (none); written on first use and kept for the run.
QString historyDatabase(bool indexed) {
    static std::map<bool, QString> made;
    if (const auto it = made.find(indexed); it != made.end()) {
        return it->second;
    }
    const QString path = QDir(g_world->home).filePath(QStringLiteral("history-%1.sql").arg(indexed));
    if (!bench::writeUserHistory(path, g_world->exercises, kResults, indexed)) {
        return {};
    }
    made[indexed] = path;
    return path;
}

QString emptyDatabase() {
    const QString path = QDir(g_world->home).filePath(QStringLiteral("empty.sql"));
    if (!QFile::exists(path) && !bench::writeUserHistory(path, g_world->exercises, 0, true)) {
        return {};
    }
    return path;
}

// From the screen's creation to its first paint, in milliseconds.
double firstLoad(const QString& database,
                 const std::function<std::shared_ptr<platform::ViewController>()>& make) {
    ExercisesAppDelegate& delegate = *g_world->delegate;
    delegate.userDataDBPath = database;
    delegate.navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    delegate.navigationController->pushViewController(make(), false);
    QCoreApplication::sendPostedEvents();
    delegate.window->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void runInTurns(benchmark::State& state,
                const std::function<std::shared_ptr<platform::ViewController>()>& make) {
    const QString history = historyDatabase(state.range(0) != 0);
    const QString empty = emptyDatabase();
    if (history.isEmpty() || empty.isEmpty()) {
        state.SkipWithError("cannot write the user database");
        return;
    }
    std::vector<double> loaded;
    std::vector<double> reference;
    for (auto _ : state) {
        const double ms = firstLoad(history, make);
        reference.push_back(firstLoad(empty, make));
        loaded.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    const double m1 = bench::median(loaded);
    const double m0 = bench::median(reference);
    state.counters["median_ms"] = m1;
    state.counters["median_ms_empty_database"] = m0;
    state.counters["ratio"] = m0 > 0 ? m1 / m0 : 0.0;
    state.counters["goal_ms"] = kFrameMs;
    g_world->delegate->navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
}

void BM_CaloriesFirstLoad(benchmark::State& state) {
    runInTurns(state, [] { return std::make_shared<CaloriesResultViewController>(); });
}

void BM_ExerciseResultsFirstLoad(benchmark::State& state) {
    runInTurns(state, [] {
        auto screen = std::make_shared<ExerciseResultDetailViewController>();
        screen->m_iExerciseId = g_world->exercises.front();
        return screen;
    });
}

BENCHMARK(BM_CaloriesFirstLoad)
    ->ArgName("indexed")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(3);

BENCHMARK(BM_ExerciseResultsFirstLoad)
    ->ArgName("indexed")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!bench::useTemporaryHome(home, WT_BUNDLE_DIR)) {
        return 1;
    }
    QApplication qtApplication(argc, argv);

    World world;
    g_world = &world;
    world.home = home.path();
    world.exercises = bench::exerciseIds(
        QDir(qEnvironmentVariable("WORKOUT_TRAINER_BUNDLE")).filePath(QStringLiteral("Exercise.sql")));
    world.delegate = app::makeApplicationDelegate();
    world.application = std::make_unique<platform::Application>(world.delegate);
    world.application->launch();
    world.delegate->window->resize(390, 844);
    QCoreApplication::processEvents();
    // Today is the history's last day, so that every period has its results.
    platform::VirtualClock clock(QDateTime(QDate(2024, 12, 31), QTime(20, 0)));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    world.application.reset();
    world.delegate.reset();
    return 0;
}
