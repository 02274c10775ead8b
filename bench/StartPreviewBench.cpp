// The start preview's first load as the user waits for it: a fresh screen, pushed as START pushes it,
// then its delayed load (the session tiles and the targets of the whole catalogue), the layout and the
// first paint of the window. Every iteration is a new screen with new tiles and cells; the user database
// holds 100,000 or 1,000,000 results over ten years, as a returning user's file has them. In turns with
// it, the reference builds, lays out and paints plain Qt widgets showing as much in the same window (two
// coloured squares with a text, a title row and six rows of two texts), so both meet the same load.
//
// BM_StartPreviewAsPressed times what the user sees after the press instead: the push with its slide and
// the load after its delay, on the real clock, to the first frame (first_frame_ms, the slide's first
// frame) and to the first frame showing the loaded tiles (content_frame_ms), beside the same reference.
#include "UserHistory.h"
#include "workout/StartPreviewDayView.h"
#include "workout/StartPreviewViewController.h"

#include "core/ExercisesAppDelegate.h"

#include "platform/NavigationController.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include "BenchSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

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

// The delayed load with the layout and paint it causes, in milliseconds. Kept out of line, so that a
// profiler can collect this part alone (callgrind --toggle-collect=*timedLoad*).
[[gnu::noinline]] double timedLoad(StartPreviewViewController& screen, platform::Window& window) {
    QElapsedTimer timer;
    timer.start();
    screen.getDataInfos();
    QCoreApplication::sendPostedEvents();
    window.repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// A fresh screen waiting behind its busy overlay, laid out and painted, then its delayed load timed.
double firstLoad(std::size_t& tiles) {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    platform::Window& window = *delegate.window;
    delegate.navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
    auto screen = std::make_shared<StartPreviewViewController>(QStringLiteral("StartPreviewViewController"));
    delegate.m_arrSessionResult.clear();
    delegate.loadData();
    delegate.navigationController->pushViewController(screen, false);
    QCoreApplication::sendPostedEvents();
    window.repaint();
    // The delayed load runs here instead of 0.1 s later.
    platform::cancelPreviousPerformRequests(screen.get());
    const double ms = timedLoad(*screen, window);
    // Tiles made within the load; the others follow after the paint.
    tiles = 0;
    for (const auto& tile : screen->m_arrSessionViews) {
        tiles += tile ? 1 : 0;
    }
    return ms;
}

QLabel* referenceLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(17);
    label->setFont(font);
    return label;
}

// Plain widgets showing what the loaded screen shows, over the same window, made, laid out and painted.
[[gnu::noinline]] double referenceLoad(platform::Window& window) {
    QElapsedTimer timer;
    timer.start();
    auto* page = new QWidget(&window);
    page->setGeometry(window.rect());
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    auto* strip = new QWidget(page);
    strip->setFixedSize(280, 224);
    for (int i = 0; i < 2; ++i) {
        auto* square = new QWidget(strip);
        square->setGeometry(280 * i + 28, 0, 224, 224);
        QPalette palette = square->palette();
        palette.setColor(QPalette::Window, QColor(51, 107, 188));
        square->setPalette(palette);
        square->setAutoFillBackground(true);
        auto* text = referenceLabel(QStringLiteral("Session %1").arg(i + 1), square);
        text->setGeometry(0, 0, 224, 224);
        text->setAlignment(Qt::AlignCenter);
    }
    column->addWidget(strip, 0, Qt::AlignHCenter);
    for (int row = 0; row < 7; ++row) {
        auto* line = new QWidget(page);
        line->setFixedHeight(row == 0 ? 50 : 44);
        auto* texts = new QHBoxLayout(line);
        texts->addWidget(
            referenceLabel(row == 0 ? QStringLiteral("Exercises") : QStringLiteral("Push Up"), line), 1);
        texts->addWidget(
            referenceLabel(row == 0 ? QStringLiteral("Target") : QStringLiteral("10 reps"), line));
        column->addWidget(line);
    }
    column->addStretch(1);
    page->show();
    QCoreApplication::sendPostedEvents();
    window.repaint();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    delete page;
    return ms;
}

void BM_StartPreviewFirstLoad(benchmark::State& state) {
    const QString database = historyDatabase(static_cast<int>(state.range(0)));
    if (database.isEmpty()) {
        state.SkipWithError("cannot write the user database");
        return;
    }
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    delegate.userDataDBPath = database;
    std::size_t tiles = 0;
    std::vector<double> loaded;
    std::vector<double> reference;
    for (auto _ : state) {
        const double ms = firstLoad(tiles);
        delegate.navigationController->popToRootViewController(false);
        QCoreApplication::processEvents();
        reference.push_back(referenceLoad(*delegate.window));
        loaded.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    bench::reportMedians(state, loaded, reference, "median_ms_reference");
    state.counters["tiles"] = static_cast<double>(tiles);
    delegate.navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
}

struct Pressed {
    double firstFrameMs = -1;
    double contentFrameMs = -1;
};

// START as the user presses it: the push with its slide, the delayed load when it falls due, and the
// frames in between, each to the end of its paint.
Pressed asPressed() {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    platform::Window& window = *delegate.window;
    delegate.navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
    Pressed result;
    QElapsedTimer timer;
    timer.start();
    auto screen = std::make_shared<StartPreviewViewController>(QStringLiteral("StartPreviewViewController"));
    delegate.m_arrSessionResult.clear();
    delegate.loadData();
    delegate.navigationController->pushViewController(screen, true);
    if (!bench::paintNextFrame(window)) {
        return result;
    }
    result.firstFrameMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    auto loaded = [&screen] {
        return std::any_of(screen->m_arrSessionViews.begin(), screen->m_arrSessionViews.end(),
                           [](const auto& tile) { return tile != nullptr; });
    };
    while (!loaded() && timer.elapsed() < 3000) {
        bench::paintNextFrame(window);
    }
    if (loaded() && bench::paintNextFrame(window)) {
        result.contentFrameMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    // The slide to its end, so the next press starts from rest.
    while (timer.elapsed() < 1000) {
        QCoreApplication::processEvents();
    }
    return result;
}

void BM_StartPreviewAsPressed(benchmark::State& state) {
    const QString database = historyDatabase(static_cast<int>(state.range(0)));
    if (database.isEmpty()) {
        state.SkipWithError("cannot write the user database");
        return;
    }
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    delegate.userDataDBPath = database;
    std::vector<double> first;
    std::vector<double> content;
    std::vector<double> reference;
    for (auto _ : state) {
        const Pressed pressed = asPressed();
        delegate.navigationController->popToRootViewController(false);
        QCoreApplication::processEvents();
        reference.push_back(referenceLoad(*delegate.window));
        if (pressed.contentFrameMs < 0) {
            state.SkipWithError("the screen painted no content");
            break;
        }
        first.push_back(pressed.firstFrameMs);
        content.push_back(pressed.contentFrameMs);
        state.SetIterationTime(pressed.firstFrameMs / 1e3);
    }
    bench::reportMedians(state, first, reference, "median_ms_reference");
    state.counters["first_frame_ms"] = bench::median(first);
    state.counters["content_frame_ms"] = bench::median(content);
    delegate.navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
}

BENCHMARK(BM_StartPreviewAsPressed)
    ->ArgName("results")
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11)
    ->Repetitions(3);

BENCHMARK(BM_StartPreviewFirstLoad)
    ->ArgName("results")
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    return bench::runOnLaunchedTrainer(argc, argv, WT_BUNDLE_DIR, g_trainer);
}
