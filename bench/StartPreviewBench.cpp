// The start preview's first load as the user waits for it: a fresh screen, pushed as START pushes it,
// then its delayed load (the session tiles and the targets of the whole catalogue), the layout and the
// first paint of the window. Every iteration is a new screen with new tiles and cells; the user database
// holds 100,000 or 1,000,000 results over ten years, as a returning user's file has them.
//
// BM_StartPreviewAsPressed times what the user sees after tapping START on the home screen: from the
// button's release, the push with its slide and the load after its delay, on the real clock, to the first
// frame (first_frame_ms, the slide's first frame) and to the first frame showing the loaded tiles
// (content_frame_ms, 0.1 s of it the screen's load delay); first_frame_without_slide_ms is the same push
// without the slide, to show how much of the first frame the slide takes.
//
// The reference, in turns with the trainer so that both meet the same load: a plain page over the same
// window, without a slide, that makes the same database reads (the plan check, the catalogue, the plan's
// sessions, the exercise names and one target look-up per exercise in one read transaction on the user
// database), then builds, lays out and paints plain Qt widgets showing as much (a title, two buttons, the
// tiles in view with their texts, a title row and the session's exercises with their targets) until its
// first frame. Beside the delayed load alone (BM_StartPreviewFirstLoad) it reads only what that load
// reads: the targets. The screen decodes no pictures, so neither does the reference.
#include "UserHistory.h"
#include "workout/RootViewController.h"
#include "workout/StartPreviewDayView.h"
#include "workout/StartPreviewViewController.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"
#include "core/SessionSelectorUtility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "BenchSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
    const std::vector<int> exercises = bench::exerciseIds(bench::bundleExerciseDatabase());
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
    if (!bench::paintNextFrame(window)) {
        return -1.0;
    }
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

// What the reference shows, read as plainly as it can be read.
struct PlanReads {
    QStringList selectedIds;
    std::map<int, QString> names;
    std::map<int, QString> units;
    std::map<int, int> targets;
    int sessions = 0;
};

enum class Reads {
    // Everything from the tap on: the plan check, the catalogue, the sessions, the names, the targets.
    All,
    // What the delayed load reads: the targets.
    Targets,
};

// One target, as the screen defines it: the mean of the last three results, 10 without any, held within
// 1 to 99.
int plainTarget(db::Statement& statement, int exercise) {
    statement.reset();
    statement.bindInt(1, exercise);
    statement.bindInt(2, 3);
    const double mean = statement.step() ? std::trunc(statement.columnDouble(0)) : 0.0;
    statement.reset();
    return mean == 0.0 || !std::isfinite(mean) ? 10 : static_cast<int>(std::clamp(mean, 1.0, 99.0));
}

PlanReads readPlan(Reads reads, const QString& userDatabase) {
    PlanReads plan;
    const QString resources = bench::bundleExerciseDatabase();
    std::vector<int> exercises;
    {
        db::Connection connection(resources, db::Connection::Mode::ReadOnly);
        if (reads == Reads::All) {
            // The plan check reads both tables through.
            for (const char* table : {"select * from session", "select * from exercise"}) {
                db::Statement statement = connection.prepare(QString::fromLatin1(table));
                int rows = 0;
                while (statement.step()) {
                    ++rows;
                }
                benchmark::DoNotOptimize(rows);
            }
            db::Statement catalogue = connection.prepare(QStringLiteral("select * from exercise"));
            while (catalogue.step()) {
                const int id = catalogue.columnInt(0);
                plan.names[id] = catalogue.columnText(1);
                benchmark::DoNotOptimize(catalogue.columnText(2));
                benchmark::DoNotOptimize(catalogue.columnText(3));
                benchmark::DoNotOptimize(catalogue.columnText(4));
                plan.units[id] = catalogue.columnText(5);
            }
            db::Statement sessions = connection.prepare(QStringLiteral("select * from session"));
            while (sessions.step()) {
                if (plan.sessions++ == 0) {
                    for (int column = 1; column <= 6; ++column) {
                        plan.selectedIds.append(QString::number(sessions.columnInt(column)));
                    }
                }
            }
            db::Statement names =
                connection.prepare(QStringLiteral("select exercise_id, name from exercise"));
            while (names.step()) {
                exercises.push_back(names.columnInt(0));
                plan.names[names.columnInt(0)] = names.columnText(1);
            }
        } else {
            db::Statement names = connection.prepare(QStringLiteral("select exercise_id from exercise"));
            while (names.step()) {
                exercises.push_back(names.columnInt(0));
            }
        }
    }
    db::Connection connection(userDatabase);
    connection.exec(QStringLiteral("BEGIN"));
    {
        db::Statement statement = connection.prepare(
            QStringLiteral("select avg(Achieved) from Achievement where Achievement.AchievementId in "
                           "(select AchievementId from Achievement where ExerciseId=?1 order by "
                           "ExerciseDate, ExerciseTime desc limit ?2)"));
        for (const int exercise : exercises) {
            plan.targets[exercise] = plainTarget(statement, exercise);
        }
    }
    connection.exec(QStringLiteral("COMMIT"));
    return plan;
}

// The plain page of the reference (see above) over `window`, from its reads to the end of its first frame,
// in milliseconds; negative when no frame came.
[[gnu::noinline]] double referenceLoad(platform::Window& window, Reads reads, const QString& userDatabase) {
    QElapsedTimer timer;
    timer.start();
    const PlanReads plan = readPlan(reads, userDatabase);
    auto* page = new QWidget(&window);
    page->setGeometry(window.rect());
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QPushButton(QStringLiteral("RETURN"), page));
    bar->addWidget(referenceLabel(QStringLiteral("Sessions"), page), 1);
    column->addLayout(bar);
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
        const int id =
            row > 0 && row - 1 < plan.selectedIds.size() ? plan.selectedIds.at(row - 1).toInt() : 0;
        const auto name = plan.names.find(id);
        const auto target = plan.targets.find(id);
        const auto unit = plan.units.find(id);
        texts->addWidget(referenceLabel(row == 0                   ? QStringLiteral("Exercises")
                                        : name != plan.names.end() ? name->second
                                                                   : QStringLiteral("Push Up"),
                                        line),
                         1);
        texts->addWidget(referenceLabel(
            row == 0 ? QStringLiteral("Target")
                     : QStringLiteral("%1 %2")
                           .arg(target != plan.targets.end() ? target->second : 10)
                           .arg(unit != plan.units.end() ? unit->second : QStringLiteral("reps")),
            line));
        column->addWidget(line);
    }
    column->addStretch(1);
    column->addWidget(new QPushButton(QStringLiteral("START"), page));
    page->show();
    const bool painted = bench::paintNextFrame(window);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    delete page;
    QCoreApplication::processEvents();
    return painted ? ms : -1.0;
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
        const double referenceMs = referenceLoad(*delegate.window, Reads::Targets, database);
        if (ms < 0 || referenceMs < 0) {
            state.SkipWithError("no frame came");
            break;
        }
        reference.push_back(referenceMs);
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

// The tap on START to the end of the first frame; the screen shown, or nullptr when none came. Kept out
// of line for a profiler (callgrind --toggle-collect=*tapStart*).
[[gnu::noinline]] StartPreviewViewController* tapStart(RootViewController& home, platform::Window& window) {
    home.start_o->click();
    auto* screen = dynamic_cast<StartPreviewViewController*>(
        ExercisesAppDelegate::shared()->navigationController->viewControllers().back().get());
    return screen && bench::paintNextFrame(window) ? screen : nullptr;
}

// START on the home screen as the user taps it: from the button's release, the push with its slide, the
// delayed load when it falls due, and the frames in between, each to the end of its paint.
Pressed asPressed() {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    platform::Window& window = *delegate.window;
    platform::NavigationController& navigation = *delegate.navigationController;
    navigation.popToRootViewController(false);
    QCoreApplication::processEvents();
    Pressed result;
    auto* home = dynamic_cast<RootViewController*>(navigation.viewControllers().front().get());
    if (!home || !home->start_o->isVisible() || !home->start_o->isEnabled()) {
        return result;
    }
    QElapsedTimer timer;
    timer.start();
    StartPreviewViewController* screen = tapStart(*home, window);
    if (!screen) {
        return result;
    }
    result.firstFrameMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    auto loaded = [screen] {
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

// The same as START does, but pushed without the slide, to the end of the first frame: how much of the
// first frame is the slide's.
double withoutSlide() {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    platform::NavigationController& navigation = *delegate.navigationController;
    navigation.popToRootViewController(false);
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    if (!SessionSelectorUtility::canReadSessionPlan(g_iGender)) {
        return -1.0;
    }
    delegate.m_arrSessionResult.clear();
    delegate.loadData();
    navigation.pushViewController(
        std::make_shared<StartPreviewViewController>(
            platform::Device::interfaceName(QStringLiteral("StartPreviewViewController"))),
        false);
    if (!bench::paintNextFrame(*delegate.window)) {
        return -1.0;
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // Its load to the end, so that the next turn starts from rest.
    bench::wait(200);
    return ms;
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
    std::vector<double> unslid;
    for (auto _ : state) {
        const Pressed pressed = asPressed();
        unslid.push_back(withoutSlide());
        delegate.navigationController->popToRootViewController(false);
        QCoreApplication::processEvents();
        const double referenceMs = referenceLoad(*delegate.window, Reads::All, database);
        if (pressed.contentFrameMs < 0 || referenceMs < 0) {
            state.SkipWithError("the screen painted no content");
            break;
        }
        reference.push_back(referenceMs);
        first.push_back(pressed.firstFrameMs);
        content.push_back(pressed.contentFrameMs);
        state.SetIterationTime(pressed.firstFrameMs / 1e3);
    }
    bench::reportMedians(state, first, reference, "median_ms_reference");
    state.counters["first_frame_ms"] = bench::median(first);
    state.counters["content_frame_ms"] = bench::median(content);
    state.counters["first_frame_without_slide_ms"] = bench::median(unslid);
    // The content frame less the screen's specified load delay, against the same reference.
    const double delay = StartPreviewViewController::loadDelay().count() * 1000.0;
    const double referenceMedian = bench::median(reference);
    state.counters["content_ratio_past_delay"] =
        referenceMedian > 0 ? (bench::median(content) - delay) / referenceMedian : 0.0;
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
