// The calories screen as the user waits for it on 1,000,000 results over ten years: a fresh screen
// (its four sums: three periods and the kept total with its check), pushed as the results menu pushes it,
// then the event loop run until its first frame is painted. The file is a current trainer's, indexed,
// and this launch's builder has been over it, as after any launch. Every iteration is a new screen, and
// every read opens a new connection. In turns with it, the reference is the same screen on an empty user
// database. A second case times the kept total's read alone, beside the count of rows it used to make.
#include "BenchSupport.h"
#include "UserHistory.h"
#include "catalogue/CaloriesResultViewController.h"

#include "core/AchievementIndex.h"
#include "core/AchievementTotal.h"
#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"

#include "platform/foundation/VirtualClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kResults = 1000000;

bench::Trainer* g_trainer = nullptr;
std::vector<int> g_exercises;

QString database(int results) {
    const QString path =
        QDir(g_trainer->home.path()).filePath(QStringLiteral("calories-%1.sql").arg(results));
    if (!QFile::exists(path)) {
        if (!bench::writeUserHistory(path, g_exercises, results, true)) {
            return {};
        }
        // As the launch's builder goes over an existing file.
        AchievementIndexBuilder builder(path);
        builder.start();
        builder.wait();
    }
    return path;
}

double firstLoad(const QString& path) {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    delegate.userDataDBPath = path;
    delegate.navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    delegate.navigationController->pushViewController(std::make_shared<CaloriesResultViewController>(),
                                                      false);
    if (!bench::paintNextFrame(*delegate.window)) {
        return -1.0;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BM_CaloriesFirstLoad1000000Results(benchmark::State& state) {
    const QString history = database(kResults);
    const QString empty = database(0);
    if (history.isEmpty() || empty.isEmpty()) {
        state.SkipWithError("cannot write the user database");
        return;
    }
    std::vector<double> loaded;
    std::vector<double> reference;
    for (auto _ : state) {
        const double ms = firstLoad(history);
        const double referenceMs = firstLoad(empty);
        if (ms < 0 || referenceMs < 0) {
            state.SkipWithError("the screen painted no frame");
            break;
        }
        loaded.push_back(ms);
        reference.push_back(referenceMs);
        state.SetIterationTime(ms / 1e3);
    }
    bench::reportMedians(state, loaded, reference, "median_ms_empty_database");
    g_trainer->delegate->navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
}

// The total's read on a fresh connection, beside the count of every row on another fresh connection.
void BM_KeptTotalRead1000000Results(benchmark::State& state) {
    const QString history = database(kResults);
    std::vector<double> read;
    std::vector<double> counted;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            db::Connection connection(history, db::Connection::Mode::ReadOnly);
            benchmark::DoNotOptimize(AchievementTotal::read(connection.handle()));
        }
        read.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        {
            db::Connection connection(history, db::Connection::Mode::ReadOnly);
            db::Statement count = connection.prepare(QStringLiteral("SELECT count(*) FROM Achievement"));
            benchmark::DoNotOptimize(count.step());
        }
        counted.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        state.SetIterationTime(read.back() / 1e3);
    }
    bench::reportMedians(state, read, counted, "median_ms_count_of_rows");
}

BENCHMARK(BM_CaloriesFirstLoad1000000Results)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(3);
BENCHMARK(BM_KeptTotalRead1000000Results)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    bench::Trainer trainer(argc, argv, WT_BUNDLE_DIR);
    if (!trainer.ready()) {
        return 1;
    }
    g_trainer = &trainer;
    g_exercises = bench::exerciseIds(bench::bundleExerciseDatabase());
    trainer.launch();
    QCoreApplication::processEvents();
    // Today is the history's last day, so that every period has its results.
    platform::VirtualClock clock(QDateTime(QDate(2024, 12, 31), QTime(20, 0)));
    bench::runBenchmarks(argc, argv);
    return 0;
}
