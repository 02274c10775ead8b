#include "BenchSupport.h"

#include "app/AppAssembly.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Style.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

// Notes the window's update request, which paints what is dirty before its event returns.
class FrameWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) {
            painted = true;
        }
        return false;
    }
};

constexpr qint64 kFrameWaitMs = 5000;

} // namespace

bool copyTree(const QString& from, const QString& to) {
    QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir()) {
            if (!QDir().mkpath(target) || !copyTree(entry.filePath(), target)) {
                return false;
            }
        } else if (!QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

bool useTemporaryHome(const QTemporaryDir& home, const char* bundleDir) {
    // A platform named by the caller stays (xcb on an X server, for a real window); offscreen otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary home\n");
        return false;
    }
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    if (!qEnvironmentVariableIsSet("WORKOUT_TRAINER_BUNDLE")) {
        qputenv("WORKOUT_TRAINER_BUNDLE", bundleDir);
    }
    return true;
}

Trainer::Trainer(int& argc, char** argv, const char* bundleDir) {
    // As the trainer's start settles it, before any database is opened.
    db::configureLibrary();
    if (useTemporaryHome(home, bundleDir)) {
        qtApplication = std::make_unique<QApplication>(argc, argv);
    }
    // The forms follow the window's idiom, not the offscreen screen's size, which would pick the tablet's.
    pad = QApplication::arguments().contains(QStringLiteral("--idiom=pad"));
    platform::Device::setIdiom(pad ? platform::UserInterfaceIdiom::Pad : platform::UserInterfaceIdiom::Phone);
}

Trainer::~Trainer() {
    quit();
}

void Trainer::launch(const std::function<void()>& beforeLaunch) {
    delegate = app::makeApplicationDelegate();
    if (beforeLaunch) {
        beforeLaunch();
    }
    application = std::make_unique<platform::Application>(delegate);
    application->launch();
    delegate->window->resize(pad ? QSize(1024, 768) : QSize(390, 844));
    // The whole style sheet, as after the first paint, which the benchmarks of later screens need not wait
    // for: no screen's first opening pays for it.
    platform::completeApplicationStyleSheet();
}

void Trainer::quit() {
    application.reset();
    delegate.reset();
}

void runBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

int runOnLaunchedTrainer(int& argc, char** argv, const char* bundleDir, Trainer*& current) {
    Trainer trainer(argc, argv, bundleDir);
    if (!trainer.ready()) {
        return 1;
    }
    current = &trainer;
    trainer.launch([] { platform::UserDefaults::standard().setBool(QStringLiteral("Male"), true); });
    wait(100);
    runBenchmarks(argc, argv);
    current = nullptr;
    return 0;
}

void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool paintNextFrame(QWidget& window) {
    FrameWatch watch;
    window.installEventFilter(&watch);
    QElapsedTimer waited;
    waited.start();
    while (!watch.painted && waited.elapsed() < kFrameWaitMs) {
        QCoreApplication::processEvents();
    }
    window.removeEventFilter(&watch);
    return watch.painted;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

void reportMedians(benchmark::State& state, const std::vector<double>& timedMs,
                   const std::vector<double>& referenceMs, const char* referenceName) {
    const double timed = median(timedMs);
    const double reference = median(referenceMs);
    state.counters["median_ms"] = timed;
    state.counters[referenceName] = reference;
    state.counters["ratio"] = reference > 0 ? timed / reference : 0.0;
    state.counters["goal_ms"] = kFrameMs;
}

} // namespace bench
