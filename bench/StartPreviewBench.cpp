// The start preview's first load as the user waits for it: a fresh screen, pushed as START pushes it,
// then its delayed load (the session tiles and the targets of the whole catalogue), the layout and the
// first paint of the window. Every iteration is a new screen with new tiles and cells; the user database
// holds 100,000 or 1,000,000 results over ten years, as a returning user's file has them.
#include "UserHistory.h"
#include "workout/StartPreviewDayView.h"
#include "workout/StartPreviewViewController.h"

#include "core/ExercisesAppDelegate.h"

#include "platform/NavigationController.h"
#include "platform/Timer.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include "BenchSupport.h"
#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Goal for the load: one frame.
constexpr double kFrameMs = 16.0;

bench::Trainer* g_trainer = nullptr;

// One user database per history size, written on first use and kept for the run.
QString historyDatabase(int results) {
    static std::map<int, QString> made;
    if (const auto it = made.find(results); it != made.end()) {
        return it->second;
    }
    const QString path = QDir(g_trainer->home.path()).filePath(QStringLiteral("history-%1.sql").arg(results));
    const std::vector<int> exercises = bench::exerciseIds(
        QDir(qEnvironmentVariable("WORKOUT_TRAINER_BUNDLE")).filePath(QStringLiteral("Exercise.sql")));
    if (!bench::writeUserHistory(path, exercises, results, true)) {
        return {};
    }
    made[results] = path;
    return path;
}

void BM_StartPreviewFirstLoad(benchmark::State& state) {
    const QString database = historyDatabase(static_cast<int>(state.range(0)));
    if (database.isEmpty()) {
        state.SkipWithError("cannot write the user database");
        return;
    }
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    delegate.userDataDBPath = database;
    platform::Window& window = *delegate.window;
    std::size_t tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        delegate.navigationController->popToRootViewController(false);
        QCoreApplication::processEvents();
        auto screen =
            std::make_shared<StartPreviewViewController>(QStringLiteral("StartPreviewViewController"));
        delegate.m_arrSessionResult.clear();
        delegate.loadData();
        delegate.navigationController->pushViewController(screen, false);
        // The screen as it stands behind the busy overlay, laid out and painted.
        QCoreApplication::sendPostedEvents();
        window.repaint();
        // The delayed load runs here instead of 0.1 s later.
        platform::cancelPreviousPerformRequests(screen.get());
        state.ResumeTiming();

        screen->getDataInfos();
        QCoreApplication::sendPostedEvents();
        window.repaint();

        state.PauseTiming();
        // Tiles made within the load; the others may follow after the paint.
        tiles = 0;
        for (const auto& tile : screen->m_arrSessionViews) {
            tiles += tile ? 1 : 0;
        }
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["goal_ms"] = kFrameMs;
    delegate.navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
}

BENCHMARK(BM_StartPreviewFirstLoad)
    ->ArgName("results")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    bench::Trainer trainer(argc, argv, WT_BUNDLE_DIR);
    if (!trainer.ready()) {
        return 1;
    }
    g_trainer = &trainer;
    trainer.launch([] { platform::UserDefaults::standard().setBool(QStringLiteral("Male"), true); });
    bench::wait(100);
    bench::runBenchmarks(argc, argv);
    return 0;
}
