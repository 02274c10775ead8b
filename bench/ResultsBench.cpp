// The results screens as the user waits for them: a fresh calories screen (its four sums) and a fresh
// results screen of one exercise (its eight statistics), each pushed as its opener pushes it, then the
// event loop run until its first frame is painted (once, as the user sees it). Every iteration is a new
// screen, and every read opens a new connection, so SQLite's cache starts empty each time. The user database
// holds 100,000 or 1,000,000 results over ten years (the history of the start preview's benchmark), "today"
// being its last day; the reference is the same screen on an empty user database, in turns with it, so both
// meet the same machine load.
//
// Each screen is pushed with its slide, as its opener pushes it, from a fresh main bundle, so no picture
// is kept from an earlier open: the first frame is the slide's first, with both screens drawn into its
// pictures. The slide then runs to its end on the virtual clock. The results screen's pictures come in off
// the main thread after that frame; pictures_frame_ms times the frame that shows them.
//
// The results screen is also set beside a plain page over the same window, in the same turns and without a
// slide (median_ms_plain_page): it reads the exercise's row of the catalogue and the same statistics from
// the same history, decodes the same pictures on the main thread, then lays out and paints plain labels
// showing them; ratio_plain_page is the first frame against it, pictures_ratio_plain_page the frame with
// the pictures.
#include "UserHistory.h"
#include "catalogue/CaloriesResultViewController.h"
#include "catalogue/ExerciseResultDetailViewController.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "BenchSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace {

bench::Trainer* g_trainer = nullptr;
std::vector<int> g_exercises;

// `results` results as a current trainer keeps them (with the indexes its launch makes), or as an older
// version left them (none); written on first use and kept for the run.
QString historyDatabase(int results, bool indexed) {
    static std::map<std::pair<int, bool>, QString> made;
    if (const auto it = made.find({results, indexed}); it != made.end()) {
        return it->second;
    }
    const QString path =
        QDir(g_trainer->home.path()).filePath(QStringLiteral("history-%1-%2.sql").arg(results).arg(indexed));
    if (!bench::writeUserHistory(path, g_exercises, results, indexed)) {
        return {};
    }
    made[{results, indexed}] = path;
    return path;
}

QString emptyDatabase() {
    const QString path = QDir(g_trainer->home.path()).filePath(QStringLiteral("empty.sql"));
    if (!QFile::exists(path) && !bench::writeUserHistory(path, g_exercises, 0, true)) {
        return {};
    }
    return path;
}

platform::VirtualClock* g_clock = nullptr;
double g_picturesMs = -1;

// From the screen's creation to the end of its first frame, in milliseconds; negative when no frame came.
double firstLoad(const QString& database,
                 const std::function<std::shared_ptr<platform::ViewController>()>& make) {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    delegate.userDataDBPath = database;
    delegate.navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
    // No picture kept from an earlier open.
    platform::Bundle::setMainPath(platform::Bundle::main().bundlePath());
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<platform::ViewController> screen = make();
    delegate.navigationController->pushViewController(screen, true);
    if (!bench::paintNextFrame(*delegate.window)) {
        return -1.0;
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    g_picturesMs = -1;
    if (auto* results = dynamic_cast<ExerciseResultDetailViewController*>(screen.get())) {
        while (results->m_ctrlImgExercise->animationImages().empty() && timer.elapsed() < 3000) {
            QCoreApplication::processEvents();
        }
        if (bench::paintNextFrame(*delegate.window)) {
            g_picturesMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        }
    }
    g_clock->advance(platform::NavigationController::transitionDuration());
    QCoreApplication::processEvents();
    return ms;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// One statistic's first value on `connection`, as text.
QString plainValue(db::Connection& connection, const char* sql, int exercise) {
    db::Statement statement = connection.prepare(QLatin1String(sql));
    statement.bindInt(1, exercise);
    return statement.step() ? statement.columnText(0) : QString();
}

// The plain page of an exercise's results over the trainer's window, without a slide: the exercise's row
// of the catalogue, the same eight statistics read from `database` on one connection (the latest result
// too, for the improvement), the pictures the screen shows decoded from the same files on the main thread,
// then its name, description, first picture and rows of texts laid out and painted to the end of the first
// frame. Milliseconds; negative when no frame came.
double plainResultsPage(const QString& database, int exercise) {
    platform::Window& window = *g_trainer->delegate->window;
    QElapsedTimer timer;
    timer.start();
    QString name;
    QString description;
    QStringList pictures;
    {
        db::Connection catalogue(platform::Bundle::main().pathForResource(QStringLiteral("Exercise.sql")),
                                 db::Connection::Mode::ReadOnly);
        db::Statement row = catalogue.prepare(QStringLiteral("SELECT * FROM exercise where exercise_id = ?"));
        row.bindInt(1, exercise);
        if (row.step()) {
            name = row.columnText(1);
            description = row.columnText(2);
            for (int column = 3; column <= 6; ++column) {
                pictures.append(row.columnText(column).trimmed());
            }
        }
    }
    QStringList values;
    {
        db::Connection results(database, db::Connection::Mode::ReadOnly);
        for (const char* sql :
             {"SELECT ExerciseDate from Achievement where ExerciseId = ?  order by ExerciseDate DESC, "
              "ExerciseTime DESC, AchievementId ASC",
              "SELECT Achieved from Achievement where ExerciseId=? order by ExerciseDate ASC, ExerciseTime "
              "ASC, "
              "AchievementId ASC",
              "SELECT Achieved from Achievement where ExerciseId=? order by Achieved ASC, AchievementId ASC",
              "SELECT Achieved from Achievement where ExerciseId=? order by Achieved DESC, AchievementId ASC",
              "SELECT avg(Achieved) from Achievement where ExerciseId=?",
              "SELECT sum(Achieved) from Achievement where ExerciseId=?",
              "SELECT sum(CalorieBurnt) from Achievement where ExerciseId=?",
              "SELECT Achieved from Achievement where ExerciseId=? order by ExerciseDate DESC, ExerciseTime "
              "DESC, "
              "AchievementId ASC"}) {
            values.append(plainValue(results, sql, exercise));
        }
    }
    // The files the screen's pictures come from: the double-size one where there is one.
    std::vector<QPixmap> decoded;
    for (const QString& picture : pictures) {
        if (picture.isEmpty()) {
            continue;
        }
        const QString base = QFileInfo(picture).completeBaseName();
        QString file =
            platform::Bundle::main().pathForResource(base + QStringLiteral("@2x"), QStringLiteral("png"));
        if (file.isEmpty()) {
            file = platform::Bundle::main().pathForResource(base, QStringLiteral("png"));
        }
        if (!file.isEmpty()) {
            decoded.push_back(QPixmap::fromImage(QImage(file)));
        }
    }
    auto* page = new QWidget(&window);
    page->setGeometry(window.rect());
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->addWidget(plainLabel(name, page));
    auto* picture = new QLabel(page);
    picture->setFixedSize(180, 180);
    picture->setScaledContents(true);
    if (!decoded.empty()) {
        picture->setPixmap(decoded.front());
    }
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addWidget(plainLabel(description, page));
    for (const QString& value : values) {
        auto* line = new QHBoxLayout;
        line->addWidget(plainLabel(QStringLiteral("Statistic"), page), 1);
        line->addWidget(plainLabel(value, page));
        column->addLayout(line);
    }
    column->addStretch(1);
    page->show();
    const bool painted = bench::paintNextFrame(window);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    delete page;
    QCoreApplication::processEvents();
    return painted && !decoded.empty() ? ms : -1.0;
}

using PlainPage = std::function<double(const QString& database)>;

void runInTurns(benchmark::State& state,
                const std::function<std::shared_ptr<platform::ViewController>()>& make,
                const PlainPage& plain = {}) {
    const QString history = historyDatabase(static_cast<int>(state.range(1)), state.range(0) != 0);
    const QString empty = emptyDatabase();
    if (history.isEmpty() || empty.isEmpty()) {
        state.SkipWithError("cannot write the user database");
        return;
    }
    std::vector<double> loaded;
    std::vector<double> reference;
    std::vector<double> pictures;
    std::vector<double> plainMs;
    for (auto _ : state) {
        const double ms = firstLoad(history, make);
        if (g_picturesMs >= 0) {
            pictures.push_back(g_picturesMs);
        }
        const double referenceMs = firstLoad(empty, make);
        const double plainPageMs = plain ? plain(history) : 0.0;
        if (ms < 0 || referenceMs < 0 || plainPageMs < 0) {
            state.SkipWithError("the screen painted no frame");
            break;
        }
        if (plain) {
            plainMs.push_back(plainPageMs);
        }
        reference.push_back(referenceMs);
        loaded.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    bench::reportMedians(state, loaded, reference, "median_ms_empty_database");
    if (!pictures.empty()) {
        state.counters["pictures_frame_ms"] = bench::median(pictures);
    }
    if (!plainMs.empty()) {
        const double plainMedian = bench::median(plainMs);
        state.counters["median_ms_plain_page"] = plainMedian;
        state.counters["ratio_plain_page"] = plainMedian > 0 ? bench::median(loaded) / plainMedian : 0.0;
        if (!pictures.empty()) {
            state.counters["pictures_ratio_plain_page"] =
                plainMedian > 0 ? bench::median(pictures) / plainMedian : 0.0;
        }
    }
    g_trainer->delegate->navigationController->popToRootViewController(false);
    QCoreApplication::processEvents();
}

void BM_CaloriesFirstLoad(benchmark::State& state) {
    runInTurns(state, [] { return std::make_shared<CaloriesResultViewController>(); });
}

void BM_ExerciseResultsFirstLoad(benchmark::State& state) {
    runInTurns(
        state,
        [] {
            auto screen = std::make_shared<ExerciseResultDetailViewController>();
            screen->m_iExerciseId = g_exercises.front();
            return screen;
        },
        [](const QString& database) { return plainResultsPage(database, g_exercises.front()); });
}

// Both screens alike: on the older and the current history of 100,000 results, and the current one of
// 1,000,000, timed by hand, 40 turns three times.
void inTurns(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"indexed", "results"})
        ->Args({0, 100000})
        ->Args({1, 100000})
        ->Args({1, 1000000})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(40)
        ->Repetitions(3);
}

BENCHMARK(BM_CaloriesFirstLoad)->Apply(inTurns);
BENCHMARK(BM_ExerciseResultsFirstLoad)->Apply(inTurns);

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
    g_clock = &clock;
    bench::runBenchmarks(argc, argv);
    return 0;
}
