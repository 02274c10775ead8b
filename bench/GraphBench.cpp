// One exercise's day-sum graph as the user waits for it: a new graph screen for the exercise with the
// most results (its day sums read from the user database), pushed as the results screen pushes it, laid
// out and painted in the trainer's window at phone size. The user database holds 100,000 results over ten
// years, as a returning user's file has it (with the index) or an older version's (without). Beside it,
// interleaved, the reference: a bare Qt Charts view of a line with as many points, given from memory,
// shown and painted at the same size (from a module, GraphReference.cpp).
#include "UserHistory.h"
#include "catalogue/PlotViewController.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"

#include "platform/GraphHostingView.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include "BenchSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kResults = 100000;

bench::Trainer* g_trainer = nullptr;
// The first graph of the run, the only one that waits for the chart module and makes the first chart.
double firstOpenMs = -1;

QString historyDatabase(bool indexed) {
    const QString path = QDir(g_trainer->home.path())
                             .filePath(indexed ? QStringLiteral("indexed.sql") : QStringLiteral("older.sql"));
    if (QFile::exists(path)) {
        return path;
    }
    const std::vector<int> exercises = bench::exerciseIds(
        QDir(qEnvironmentVariable("WORKOUT_TRAINER_BUNDLE")).filePath(QStringLiteral("Exercise.sql")));
    return bench::writeUserHistory(path, exercises, kResults, indexed) ? path : QString();
}

// The exercise with the most results, so the longest graph.
int busiestExercise(const QString& database) {
    db::Connection connection(database, db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare(QStringLiteral(
        "SELECT ExerciseId FROM Achievement GROUP BY ExerciseId ORDER BY count(*) DESC, ExerciseId LIMIT 1"));
    return statement.step() ? statement.columnInt(0) : 0;
}

// The reference, from its module: a plain chart of `points`, shown and painted at phone size; its
// milliseconds, or a negative number when the module cannot be loaded.
double referenceChart(const QList<QPointF>& points, double maxY) {
    using Reference = double (*)(const QList<QPointF>*, double);
    static const auto reference = reinterpret_cast<Reference>(
        QLibrary::resolve(QStringLiteral(WT_GRAPH_REFERENCE), "wt_reference_chart"));
    return reference ? reference(&points, maxY) : -1.0;
}

void BM_GraphFirstLoad(benchmark::State& state) {
    const bool indexed = state.range(0) != 0;
    const QString database = historyDatabase(indexed);
    if (database.isEmpty()) {
        state.SkipWithError("cannot write the user database");
        return;
    }
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    delegate.userDataDBPath = database;
    const int exercise = busiestExercise(database);
    platform::Window& window = *delegate.window;
    std::vector<double> graph;
    std::vector<double> reference;
    int days = 0;
    for (auto _ : state) {
        delegate.navigationController->popToRootViewController(false);
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        auto screen = std::make_shared<PlotViewController>(exercise);
        delegate.navigationController->pushViewController(screen, false);
        QCoreApplication::sendPostedEvents();
        window.repaint();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (firstOpenMs < 0) {
            firstOpenMs = ms;
        }
        graph.push_back(ms);
        state.SetIterationTime(ms / 1e3);

        days = static_cast<int>(screen->graph->plots().front()->points().size());
        QList<QPointF> points;
        for (const QPointF& point : screen->graph->plots().front()->points()) {
            points.append(point);
        }
        const double referenceMs = referenceChart(points, screen->graph->yRange().length);
        if (referenceMs < 0) {
            state.SkipWithError("cannot load the reference chart");
            return;
        }
        reference.push_back(referenceMs);
    }
    bench::reportMedians(state, graph, reference, "reference_median_ms");
    state.counters["days"] = days;
    state.counters["first_open_ms"] = firstOpenMs;
    delegate.navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
}

BENCHMARK(BM_GraphFirstLoad)
    ->ArgName("indexed")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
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
