// The start preview's delayed load (the targets of the whole catalogue and the session tiles) for a
// user with 100,000 saved results over ten years. The user database is made once per run in a temporary
// home; the trainer is launched on it offscreen and the preview opened as START opens it.
#include "app/AppAssembly.h"
#include "workout/StartPreviewViewController.h"

#include "core/ExercisesAppDelegate.h"
#include "core/SessionSelectorUtility.h"

#include "platform/Application.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kResults = 100000;
constexpr int kYears = 10;
// Goal for the load: one frame.
constexpr double kFrameMs = 16.0;

void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<int> exerciseIds(const QString& resourceDatabase) {
    std::vector<int> ids;
    sqlite3* db = nullptr;
    sqlite3_open_v2(resourceDatabase.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select exercise_id from exercise", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ids;
}

// The user database as the trainer creates it, filled with results on random days and times of the last
// ten years (a fixed seed, so every run reads the same rows).
bool writeUserDatabase(const QString& path, const std::vector<int>& exercises) {
    QDir().mkpath(QFileInfo(path).path());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK || exercises.empty()) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(
        db,
        "CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, ExerciseId INTEGER, ExerciseDate "
        "TEXT, ExerciseTime TEXT, Achieved INTEGER, CalorieBurnt DOUBLE)",
        nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO Achievement (AchievementId, ExerciseId, ExerciseDate, ExerciseTime, Achieved, "
        "CalorieBurnt) VALUES (NULL, ?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    std::mt19937 random(20240305);
    const QDate first = QDate(2024, 12, 31).addYears(-kYears).addDays(1);
    const int days = static_cast<int>(first.daysTo(QDate(2024, 12, 31))) + 1;
    std::uniform_int_distribution<int> day(0, days - 1);
    std::uniform_int_distribution<int> minute(6 * 60, 22 * 60);
    std::uniform_int_distribution<std::size_t> exercise(0, exercises.size() - 1);
    std::uniform_int_distribution<int> achieved(1, 60);
    for (int i = 0; i < kResults; ++i) {
        const QByteArray date = first.addDays(day(random)).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        const int m = minute(random);
        const QByteArray time = QStringLiteral("%1:%2")
                                    .arg(m / 60, 2, 10, QLatin1Char('0'))
                                    .arg(m % 60, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        const int reps = achieved(random);
        sqlite3_bind_int(insert, 1, exercises[exercise(random)]);
        sqlite3_bind_text(insert, 2, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, time.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, reps);
        sqlite3_bind_double(insert, 5, reps * 0.15);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const bool committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return committed;
}

// The launched trainer with the start preview open, shared by the benchmarks.
struct World {
    std::shared_ptr<ExercisesAppDelegate> delegate;
    std::unique_ptr<platform::Application> application;
    std::shared_ptr<StartPreviewViewController> screen;
};
World* g_world = nullptr;

bool execUserSql(const char* sql) {
    sqlite3* db = nullptr;
    const bool done =
        sqlite3_open(g_world->delegate->userDataDBPath.toUtf8().constData(), &db) == SQLITE_OK &&
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

void BM_StartPreviewDelayedLoad(benchmark::State& state) {
    StartPreviewViewController& screen = *g_world->screen;
    for (auto _ : state) {
        screen.getDataInfos();
        state.PauseTiming();
        // What the run loop does between two loads: layouts, deferred deletions.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(screen.m_arrSessionViews.size());
    state.counters["goal_ms"] = kFrameMs;
}

void BM_TargetInfosOfTheCatalogue(benchmark::State& state) {
    const QMap<QString, QString> exercises = SessionSelectorUtility::getExerciseInfos();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SessionSelectorUtility::getTargetInfos(exercises));
    }
    state.counters["exercises"] = static_cast<double>(exercises.size());
}

// The statements as written, without the index the launch adds.
void BM_StartPreviewDelayedLoadWithoutIndex(benchmark::State& state) {
    if (!execUserSql("DROP INDEX IF EXISTS AchievementByExerciseDateTime")) {
        state.SkipWithError("cannot drop the index");
        return;
    }
    BM_StartPreviewDelayedLoad(state);
}

BENCHMARK(BM_StartPreviewDelayedLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TargetInfosOfTheCatalogue)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Last: it takes the index away for the rest of the run.
BENCHMARK(BM_StartPreviewDelayedLoadWithoutIndex)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary home\n");
        return 1;
    }
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    if (!qEnvironmentVariableIsSet("WORKOUT_TRAINER_BUNDLE")) {
        qputenv("WORKOUT_TRAINER_BUNDLE", WT_BUNDLE_DIR);
    }
    QApplication qtApplication(argc, argv);

    World world;
    g_world = &world;
    world.delegate = app::makeApplicationDelegate();
    const QString userDatabase = ExercisesAppDelegate::standardUserDataDBPath();
    const std::vector<int> exercises = exerciseIds(
        QDir(qEnvironmentVariable("WORKOUT_TRAINER_BUNDLE")).filePath(QStringLiteral("Exercise.sql")));
    if (!writeUserDatabase(userDatabase, exercises)) {
        std::fprintf(stderr, "cannot write the user database %s\n", qPrintable(userDatabase));
        return 1;
    }
    platform::UserDefaults::standard().setBool(QStringLiteral("Male"), true);
    world.application = std::make_unique<platform::Application>(world.delegate);
    world.application->launch();
    world.delegate->window->resize(390, 844);
    world.screen = std::make_shared<StartPreviewViewController>(QStringLiteral("StartPreviewViewController"));
    world.delegate->loadData();
    world.delegate->navigationController->pushViewController(world.screen, false);
    // The first load, behind the busy overlay, as on screen.
    wait(300);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    world.delegate->navigationController->popToRootViewController(false);
    world.screen.reset();
    wait(50);
    world.application.reset();
    world.delegate.reset();
    return 0;
}
