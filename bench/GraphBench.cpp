// One exercise's day-sum graph as the user waits for it: a new graph screen for the exercise with the
// most results (its day sums read from the user database), pushed as the results screen pushes it, laid
// out and painted in the trainer's window at phone size: the event loop runs until the window's first
// frame is painted, once, as the user sees it. The user database holds 100,000 results over ten years, as
// a returning user's file has it (with the index) or an older version's (without), or 1,000,000 with the
// index. Beside it, interleaved, the reference: the same rows read from the user database on a new
// connection and added up by day plainly, then a bare Qt Charts view of a line of those points, shown in a
// window of the same size already on screen and painted the same way (from a module, GraphReference.cpp);
// reference_chart_ms is its chart alone.
//
// The run's first graph (first_open_ms) is reached as the user reaches it: after the launch, the busiest
// exercise's results screen slides in as the exercise list pushes it and is painted, the user reads it for
// 300 ms (a quick user's pause before the next tap), then taps its View Graph button. It is timed from the
// tap to the end of the first frame with the graph in place; the graph's slide is run to its end at once on
// a virtual clock, so that the slide's own frame pacing is not counted and the frame is the one the later,
// unanimated iterations time.
#include "UserHistory.h"
#include "catalogue/ExerciseResultDetailViewController.h"
#include "catalogue/PlotViewController.h"
#include "catalogue/ResultOtherCellView.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"

#include "platform/foundation/VirtualClock.h"
#include "platform/graph/GraphHostingView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "BenchSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// How long the user reads the results screen before tapping View Graph.
constexpr int kPauseMs = 300;

bench::Trainer* g_trainer = nullptr;
// The first graph of the run, the only one that can wait for the chart module and makes the first chart,
// reached from the results screen (see above), and the reference's first chart. Whichever comes first in
// the run pays Qt Charts' first uses; $WT_GRAPH_REFERENCE_FIRST=1 has the reference come first. The
// reference's first is timed without the load of its module (reported apart as reference_load_ms): a bare
// application linked against Qt Charts has it mapped from its start, long before its first chart.
double firstOpenMs = -1;
double referenceFirstMs = -1;
double referenceLoadMs = -1;

QString historyDatabase(int results, bool indexed) {
    const QString path = QDir(g_trainer->home.path())
                             .filePath(QStringLiteral("%1-%2.sql")
                                           .arg(indexed ? QStringLiteral("indexed") : QStringLiteral("older"))
                                           .arg(results));
    if (QFile::exists(path)) {
        return path;
    }
    const std::vector<int> exercises = bench::exerciseIds(bench::bundleExerciseDatabase());
    return bench::writeUserHistory(path, exercises, results, indexed) ? path : QString();
}

// The exercise with the most results, so the longest graph.
int busiestExercise(const QString& database) {
    db::Connection connection(database, db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare(QStringLiteral(
        "SELECT ExerciseId FROM Achievement GROUP BY ExerciseId ORDER BY count(*) DESC, ExerciseId LIMIT 1"));
    return statement.step() ? statement.columnInt(0) : 0;
}

// The reference, from its module: a plain chart of `points`, shown and painted in a window of the
// trainer's size, on screen as the trainer's is; its milliseconds, or a negative number when the module
// cannot be loaded or no frame came.
double referenceChart(const QList<QPointF>& points, double maxY, QWidget& window) {
    using Reference = double (*)(const QList<QPointF>*, double, QWidget*, bool (*)(QWidget&));
    QElapsedTimer loading;
    loading.start();
    static const auto reference = reinterpret_cast<Reference>(
        QLibrary::resolve(QStringLiteral(WT_GRAPH_REFERENCE), "wt_reference_chart"));
    if (referenceLoadMs < 0) {
        referenceLoadMs = static_cast<double>(loading.nsecsElapsed()) / 1e6;
    }
    const double ms = reference ? reference(&points, maxY, &window, &bench::paintNextFrame) : -1.0;
    if (referenceFirstMs < 0 && ms >= 0) {
        referenceFirstMs = ms;
    }
    return ms;
}

// Back to the root screen, the graph screen gone.
void closeGraph(std::shared_ptr<PlotViewController>& screen) {
    g_trainer->delegate->navigationController->popToRootViewController(false);
    screen.reset();
    QCoreApplication::processEvents();
}

// A new graph screen of `exercise`, pushed and painted; its milliseconds to the end of its first frame, or
// a negative number when no frame came.
double openGraph(int exercise, std::shared_ptr<PlotViewController>& screen) {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    QElapsedTimer timer;
    timer.start();
    screen = std::make_shared<PlotViewController>(exercise);
    delegate.navigationController->pushViewController(screen, false);
    if (!bench::paintNextFrame(*delegate.window)) {
        return -1.0;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The graph of `exercise` as the user opens it (see above): its results screen slid in and painted, read
// for a pause, then its View Graph button tapped; the milliseconds from the tap to the end of the graph's
// first frame, or a negative number when something did not show.
double openGraphFromResults(int exercise, std::shared_ptr<PlotViewController>& screen) {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    platform::NavigationController& navigation = *delegate.navigationController;
    auto results = std::make_shared<ExerciseResultDetailViewController>();
    results->m_iExerciseId = exercise;
    navigation.pushViewController(results, true);
    if (!bench::paintNextFrame(*delegate.window)) {
        return -1.0;
    }
    // The slide, then the row in sight as the user scrolls to it, then the pause.
    bench::wait(static_cast<int>(platform::NavigationController::transitionDuration().count() * 1000.0));
    const platform::IndexPath row{0, ExerciseResultDetailViewController::graphRow()};
    results->m_ctrlTable->scrollToRowAtIndexPath(row, false);
    auto* cell = qobject_cast<ResultOtherCellView*>(results->m_ctrlTable->cellForRowAtIndexPath(row));
    if (!cell || !bench::paintNextFrame(*delegate.window)) {
        return -1.0;
    }
    bench::wait(kPauseMs);
    QElapsedTimer timer;
    timer.start();
    {
        platform::VirtualClock slide;
        cell->m_ctrlBtn->click();
        slide.advance(platform::NavigationController::transitionDuration());
        screen = std::dynamic_pointer_cast<PlotViewController>(navigation.viewControllers().back());
        if (!screen || !bench::paintNextFrame(*delegate.window)) {
            return -1.0;
        }
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The points the graph draws, one a day in date order, and its y range's length, read for the reference.
QList<QPointF> daySums(const QString& database, int exercise, double* maxY) {
    db::Connection connection(database, db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare(QStringLiteral(
        "SELECT sum(Achieved) FROM Achievement WHERE ExerciseId = ? AND ExerciseDate IS NOT NULL "
        "GROUP BY ExerciseDate HAVING sum(Achieved) >= 1 ORDER BY ExerciseDate"));
    statement.bindInt(1, exercise);
    QList<QPointF> points;
    int highest = 0;
    while (statement.step()) {
        const int sum = statement.columnInt(0);
        points.append(QPointF(points.size(), sum));
        highest = std::max(highest, sum);
    }
    *maxY = (highest / 10) * 10 + 14;
    return points;
}

// The reference's own read of the same rows the graph reads (an exercise's results in date order, on a
// new connection), added up by day as plainly as it can be: its points and y range, as daySums gives them.
QList<QPointF> readDaySums(const QString& database, int exercise, double* maxY) {
    db::Connection connection(database, db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare(QStringLiteral(
        "SELECT ExerciseDate, Achieved FROM Achievement WHERE ExerciseId = ? ORDER BY ExerciseDate"));
    statement.bindInt(1, exercise);
    QList<QPointF> points;
    int highest = 0;
    QString day;
    qint64 sum = 0;
    bool inDay = false;
    const auto endDay = [&] {
        if (inDay && sum >= 1) {
            points.append(QPointF(points.size(), static_cast<double>(sum)));
            highest = std::max(highest, static_cast<int>(sum));
        }
    };
    while (statement.step()) {
        if (statement.columnType(0) == db::ValueType::Null) {
            continue;
        }
        const QString date = statement.columnText(0);
        if (!inDay || date != day) {
            endDay();
            day = date;
            sum = 0;
            inDay = true;
        }
        sum += statement.columnInt(1);
    }
    endDay();
    *maxY = (highest / 10) * 10 + 14;
    return points;
}

void BM_GraphFirstLoad(benchmark::State& state) {
    const bool indexed = state.range(0) != 0;
    const QString database = historyDatabase(static_cast<int>(state.range(1)), indexed);
    if (database.isEmpty()) {
        state.SkipWithError("cannot write the user database");
        return;
    }
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    delegate.userDataDBPath = database;
    const int exercise = busiestExercise(database);
    QWidget referenceWindow;
    referenceWindow.resize(delegate.window->size());
    referenceWindow.show();
    bench::wait(50);
    double maxY = 0.0;
    const QList<QPointF> points = daySums(database, exercise, &maxY);
    std::shared_ptr<PlotViewController> screen;
    const bool referenceFirst = qEnvironmentVariableIntValue("WT_GRAPH_REFERENCE_FIRST") != 0;
    if (referenceFirst && referenceChart(points, maxY, referenceWindow) < 0) {
        state.SkipWithError("cannot paint the reference chart");
        return;
    }
    // The first graph, not counted among the iterations; the reference is given the points it drew.
    const bool first = firstOpenMs < 0;
    const double firstMs = first ? openGraphFromResults(exercise, screen) : openGraph(exercise, screen);
    if (firstMs < 0) {
        state.SkipWithError("the graph painted no frame");
        return;
    }
    if (first) {
        firstOpenMs = firstMs;
    }
    const std::vector<QPointF>& drawn = screen->graph->plots().front()->points();
    if (!std::equal(drawn.begin(), drawn.end(), points.begin(), points.end())) {
        state.SkipWithError("the reference's points are not the graph's");
        return;
    }
    {
        double readMaxY = 0.0;
        if (readDaySums(database, exercise, &readMaxY) != points || readMaxY != maxY) {
            state.SkipWithError("the reference's read is not the graph's");
            return;
        }
    }
    std::vector<double> graph;
    std::vector<double> reference;
    std::vector<double> chartOnly;
    for (auto _ : state) {
        closeGraph(screen);
        const double ms = openGraph(exercise, screen);
        QElapsedTimer read;
        read.start();
        double readMaxY = 0.0;
        const QList<QPointF> readPoints = readDaySums(database, exercise, &readMaxY);
        const double readMs = static_cast<double>(read.nsecsElapsed()) / 1e6;
        const double chartMs = referenceChart(readPoints, readMaxY, referenceWindow);
        if (ms < 0 || chartMs < 0) {
            state.SkipWithError(ms < 0 ? "the graph painted no frame" : "cannot paint the reference chart");
            return;
        }
        graph.push_back(ms);
        reference.push_back(readMs + chartMs);
        chartOnly.push_back(chartMs);
        state.SetIterationTime(ms / 1e3);
    }
    bench::reportMedians(state, graph, reference, "reference_median_ms");
    state.counters["reference_chart_ms"] = bench::median(chartOnly);
    state.counters["days"] = static_cast<double>(points.size());
    state.counters["first_open_ms"] = firstOpenMs;
    state.counters["reference_first_ms"] = referenceFirstMs;
    state.counters["reference_load_ms"] = referenceLoadMs;
    closeGraph(screen);
}

BENCHMARK(BM_GraphFirstLoad)
    ->ArgNames({"indexed", "results"})
    ->Args({1, 100000})
    ->Args({0, 100000})
    ->Args({1, 1000000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench::runOnLaunchedTrainer(argc, argv, WT_BUNDLE_DIR, g_trainer);
}
