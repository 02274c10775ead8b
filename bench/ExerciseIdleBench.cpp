// The exercise screen while its timer runs, on the real clock: how often the main thread wakes up and how
// much CPU the process takes per second, with the frame animation and the second ticks going. In turns
// with it, the reference is a plain window of the same size that shows the same scaled frames at the
// same pace with one QTimer and updates a label once a second with another. Each round starts the
// exercise afresh (START, the count-down, then a few seconds to settle past the delayed music requests)
// and counts over a few seconds of real time; the medians of the rounds and their ratio are reported,
// and the events the main thread handled in the trainer's last round, by type and receiver class, are
// written to stderr to show what wakes it.
#include "workout/ExerciseViewController.h"

#include "core/ExercisesAppDelegate.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "BenchSupport.h"
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMetaEnum>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

bench::Trainer* g_trainer = nullptr;

// Real seconds counted in each round, after the count-down and the settling.
constexpr int kCountedMs = 4000;
constexpr int kCountDownMs = 3300;
constexpr int kSettleMs = 4500;

double cpuMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One counted stretch of the main thread: its sleeps ended, the CPU of the process and of the thread,
// and the events handled, by type and receiver class.
class Watch : public QObject {
public:
    struct Figures {
        double wakeupsPerSecond = 0;
        double cpuMsPerSecond = 0;
        double mainCpuMsPerSecond = 0;
    };

    Figures count(int milliseconds) {
        m_events.clear();
        m_blocks = 0;
        auto* dispatcher = QAbstractEventDispatcher::instance();
        const auto blocked = connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ++m_blocks; },
            Qt::DirectConnection);
        QCoreApplication::instance()->installEventFilter(this);
        const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double thread = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        QElapsedTimer real;
        real.start();
        bench::wait(milliseconds);
        const double seconds = static_cast<double>(real.nsecsElapsed()) / 1e9;
        Figures figures;
        figures.cpuMsPerSecond = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process) / seconds;
        figures.mainCpuMsPerSecond = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - thread) / seconds;
        QCoreApplication::instance()->removeEventFilter(this);
        disconnect(blocked);
        figures.wakeupsPerSecond = static_cast<double>(m_blocks) / seconds;
        m_seconds = seconds;
        return figures;
    }

    void print(const char* title) const {
        std::vector<std::pair<int, QString>> sorted;
        for (const auto& [what, count] : m_events) {
            sorted.emplace_back(count, what);
        }
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        std::fprintf(stderr, "%s: events per second of the main thread, by type and receiver\n", title);
        for (const auto& [count, what] : sorted) {
            std::fprintf(stderr, "  %6.2f  %s\n", count / m_seconds, qPrintable(what));
        }
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        static const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
        const char* type = types.valueToKey(event->type());
        QString what = QStringLiteral("%1 -> %2")
                           .arg(type ? QString::fromLatin1(type) : QString::number(event->type()),
                                QString::fromLatin1(receiver->metaObject()->className()));
        if (!receiver->objectName().isEmpty()) {
            what += QStringLiteral(" \"%1\"").arg(receiver->objectName());
        }
        ++m_events[what];
        return false;
    }

private:
    std::map<QString, int> m_events;
    int m_blocks = 0;
    double m_seconds = 1;
};

// A fresh exercise screen on the stack, as the start preview's START leaves it (the session without the
// first tips, so no pop-up covers it).
std::shared_ptr<ExerciseViewController> openExercise() {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    delegate.navigationController->popToRootViewController(false);
    g_iGender = 1;
    g_iStartSession = 5;
    g_iExerciseIndex = 2;
    delegate.loadData();
    auto screen = std::make_shared<ExerciseViewController>(
        platform::Device::interfaceName(QStringLiteral("ExerciseViewController")));
    delegate.ExerciseView = screen;
    delegate.navigationController->pushViewController(screen, false);
    bench::wait(500);
    return screen;
}

// The plain window: the same frames, scaled once, at the same place and pace, and a label counting down
// once a second, half a second after the frames change.
Watch::Figures reference(const ExerciseViewController& screen, Watch& watch) {
    const platform::ImageView& shown = *screen.exercise_TransparentImage;
    std::vector<QPixmap> frames;
    const QSize pixels = shown.size() * shown.devicePixelRatioF();
    for (const QPixmap& frame : shown.animationImages()) {
        QPixmap scaled = frame.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(shown.devicePixelRatioF());
        frames.push_back(scaled);
    }
    const int frameMs =
        static_cast<int>(shown.animationDuration().count() * 1000.0 / static_cast<double>(frames.size()));

    QWidget window;
    window.resize(g_trainer->delegate->window->size());
    auto* picture = new QLabel(&window);
    picture->setGeometry(shown.mapTo(shown.window(), QPoint(0, 0)).x(),
                         shown.mapTo(shown.window(), QPoint(0, 0)).y(), shown.width(), shown.height());
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(frames.front());
    auto* left = new QLabel(&window);
    left->setGeometry(screen.times_left->mapTo(screen.times_left->window(), QPoint(0, 0)).x(),
                      screen.times_left->mapTo(screen.times_left->window(), QPoint(0, 0)).y(),
                      screen.times_left->width(), screen.times_left->height());
    left->setFont(screen.times_left->font());
    int seconds = 35;
    left->setText(screen.times_left->text());
    std::size_t index = 0;
    QTimer frameTimer;
    frameTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer, &QTimer::timeout, [&] {
        index = (index + 1) % frames.size();
        picture->setPixmap(frames[index]);
    });
    QTimer secondTimer;
    secondTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&secondTimer, &QTimer::timeout,
                     [&] { left->setText(QStringLiteral("Time left: %1 sec").arg(--seconds)); });
    window.show();
    bench::paintNextFrame(window);
    // The trainer's exercise timer starts at the end of the count-down, half a second after its frames
    // (the screen is pushed half a second before START, and the count-down lasts whole seconds): the same
    // phase here.
    frameTimer.start(frameMs);
    QTimer::singleShot(500, Qt::PreciseTimer, &secondTimer, [&secondTimer] { secondTimer.start(1000); });
    bench::wait(kSettleMs / 4);
    return watch.count(kCountedMs);
}

void BM_ExerciseTimerRunning(benchmark::State& state) {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    std::vector<double> wakeups;
    std::vector<double> cpu;
    std::vector<double> mainCpu;
    std::vector<double> referenceWakeups;
    std::vector<double> referenceCpu;
    Watch watch;
    Watch referenceWatch;
    for (auto _ : state) {
        auto screen = openExercise();
        screen->startT_o->click();
        bench::wait(kCountDownMs);
        if (!screen->timer || !screen->exercise_TransparentImage->isAnimating()) {
            state.SkipWithError("the exercise timer did not start");
            return;
        }
        bench::wait(kSettleMs);
        const Watch::Figures trainer = watch.count(kCountedMs);
        // STOP.
        screen->startT_o->click();
        delegate.navigationController->popToRootViewController(false);
        bench::wait(300);
        const Watch::Figures plain = reference(*screen, referenceWatch);
        screen.reset();
        delegate.ExerciseView.reset();
        wakeups.push_back(trainer.wakeupsPerSecond);
        cpu.push_back(trainer.cpuMsPerSecond);
        mainCpu.push_back(trainer.mainCpuMsPerSecond);
        referenceWakeups.push_back(plain.wakeupsPerSecond);
        referenceCpu.push_back(plain.cpuMsPerSecond);
        state.SetIterationTime(trainer.cpuMsPerSecond / 1e3);
    }
    const double w = bench::median(wakeups);
    const double rw = bench::median(referenceWakeups);
    const double c = bench::median(cpu);
    const double rc = bench::median(referenceCpu);
    state.counters["wakeups_per_s"] = w;
    state.counters["wakeups_per_s_reference"] = rw;
    state.counters["wakeups_ratio"] = rw > 0 ? w / rw : 0.0;
    state.counters["cpu_ms_per_s"] = c;
    state.counters["cpu_ms_per_s_main_thread"] = bench::median(mainCpu);
    state.counters["cpu_ms_per_s_reference"] = rc;
    state.counters["cpu_ratio"] = rc > 0 ? c / rc : 0.0;
    watch.print("trainer, exercise timer running");
    referenceWatch.print("reference window");
}

BENCHMARK(BM_ExerciseTimerRunning)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return bench::runOnLaunchedTrainer(argc, argv, WT_BUNDLE_DIR, g_trainer);
}
