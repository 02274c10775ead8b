// One push and one pop as the user sees them, slide included: a fresh results screen of one exercise
// pushed as the exercise list pushes it, on 100,000 results over ten years, with its 350 ms slide on the
// real clock until the slide has ended and its last frame is painted; then popped the same way. Counted
// per navigation: the main thread's CPU time, the frames the window painted, the paint events its
// widgets got, the longest gap between two frames during the slide, and the time to the first frame. The
// reference, in turns with it, is the same push and pop without a slide: the page switches and its
// frame is painted. Run it in a real window (an X server, or Xvfb) to count what reaches the screen.
#include "UserHistory.h"
#include "catalogue/ExerciseResultDetailViewController.h"

#include "core/ExercisesAppDelegate.h"

#include "platform/ui/InputBlocker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "BenchSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kResults = 100000;

bench::Trainer* g_trainer = nullptr;
std::vector<int> g_exercises;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// What one navigation cost.
struct Navigation {
    double cpuMs = 0;
    double firstFrameMs = 0;
    double longestGapMs = 0;
    int frames = 0;
    int paints = 0;
};

// Watches the window's frames and every widget's paints until the navigation has ended and the window
// has nothing left to paint: the frame the end asks for is painted, or none is asked for because the
// last frame of the slide shows already what the screens paint where they stay.
class Watch : public QObject {
public:
    explicit Watch(QWidget& window) : m_window(window) {
        QCoreApplication::instance()->installEventFilter(this);
        m_clock.start();
    }
    ~Watch() override { QCoreApplication::instance()->removeEventFilter(this); }

    // The navigation has ended: once what it asked to paint is painted, and `atRest` holds, it is done.
    void ended() {
        m_ended = true;
        // Posted after any paint the end asked for, which comes first.
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

    // Runs the loop (sleeping while idle) until the navigation has ended, `atRest` holds and nothing is
    // left to paint.
    bool run(const std::function<bool()>& atRest) {
        m_atRest = atRest;
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(3000, &loop, [&loop] { loop.exit(1); });
        const bool ok = m_settled || loop.exec() == 0;
        m_loop = nullptr;
        return ok;
    }

    Navigation result;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            if (!m_framePending) {
                settleIfDone();
            }
            return true;
        }
        return QObject::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++result.paints;
        } else if (watched == &m_window && event->type() == QEvent::UpdateRequest) {
            // The frame is painted when the window has handled it: counted once the loop comes back.
            m_framePending = true;
            QTimer::singleShot(0, this, [this] { framePainted(); });
        }
        return false;
    }

private:
    void framePainted() {
        const double now = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
        if (result.frames == 0) {
            result.firstFrameMs = now;
        } else if (!m_ended) {
            // Between frames of the slide: once it has ended nothing moves, and the time to the frame its
            // end asks for is no gap in what the user watches.
            result.longestGapMs = std::max(result.longestGapMs, now - m_lastFrame);
        }
        m_lastFrame = now;
        ++result.frames;
        m_framePending = false;
        settleIfDone();
    }

    void settleIfDone() {
        if (m_ended && m_atRest && m_atRest() && !m_settled) {
            m_settled = true;
            if (m_loop) {
                m_loop->quit();
            }
        }
    }

    QWidget& m_window;
    QElapsedTimer m_clock;
    double m_lastFrame = 0;
    std::function<bool()> m_atRest;
    QEventLoop* m_loop = nullptr;
    bool m_settled = false;
    bool m_ended = false;
    bool m_framePending = false;
};

// One push or pop, animated or not, until it has ended and its last frame is painted; a negative CPU time
// when it did not come to rest.
Navigation navigate(bool push, bool animated) {
    ExercisesAppDelegate& delegate = *g_trainer->delegate;
    platform::NavigationController& navigation = *delegate.navigationController;
    platform::Window& window = *delegate.window;
    Watch watch(window);
    const double cpuStart = threadCpuMs();
    if (push) {
        auto screen = std::make_shared<ExerciseResultDetailViewController>();
        screen->m_iExerciseId = g_exercises.front();
        navigation.pushViewController(std::move(screen), animated);
    } else {
        navigation.popViewController(animated);
    }
    if (!platform::NavigationController::afterSlide(&window, [&watch] { watch.ended(); })) {
        watch.ended();
    }
    // At rest once the window takes input again.
    const bool ok = watch.run([&window] { return !platform::InputBlocker::isBlocked(&window); });
    Navigation result = watch.result;
    result.cpuMs = ok ? threadCpuMs() - cpuStart : -1;
    return result;
}

void report(benchmark::State& state, const char* prefix, const std::vector<Navigation>& runs) {
    auto medianOf = [&runs](auto field) {
        std::vector<double> values;
        for (const Navigation& n : runs) {
            values.push_back(static_cast<double>(field(n)));
        }
        return bench::median(values);
    };
    const std::string p(prefix);
    state.counters[p + "cpu_ms"] = medianOf([](const Navigation& n) { return n.cpuMs; });
    state.counters[p + "frames"] = medianOf([](const Navigation& n) { return n.frames; });
    state.counters[p + "paints"] = medianOf([](const Navigation& n) { return n.paints; });
    state.counters[p + "first_frame_ms"] = medianOf([](const Navigation& n) { return n.firstFrameMs; });
    state.counters[p + "longest_gap_ms"] = medianOf([](const Navigation& n) { return n.longestGapMs; });
    double worst = 0;
    for (const Navigation& n : runs) {
        worst = std::max(worst, n.longestGapMs);
    }
    state.counters[p + "worst_gap_ms"] = worst;
}

void BM_PushAndPop(benchmark::State& state) {
    const bool push = state.range(0) != 0;
    std::vector<Navigation> slid;
    std::vector<Navigation> switched;
    for (auto _ : state) {
        // In turns: with the slide, then the reference's page switch, each from the same stack.
        for (bool animated : {true, false}) {
            if (!push) {
                navigate(true, false);
            }
            const Navigation n = navigate(push, animated);
            if (push) {
                navigate(false, false);
            }
            if (n.cpuMs < 0) {
                state.SkipWithError("no frame came");
                return;
            }
            (animated ? slid : switched).push_back(n);
            bench::wait(20);
        }
        state.SetIterationTime(slid.back().cpuMs / 1e3);
    }
    report(state, "", slid);
    report(state, "reference_", switched);
    const double cpu = state.counters["cpu_ms"];
    const double referenceCpu = state.counters["reference_cpu_ms"];
    state.counters["cpu_ratio"] = referenceCpu > 0 ? cpu / referenceCpu : 0.0;
    state.counters["first_frame_ratio"] =
        state.counters["reference_first_frame_ms"] > 0
            ? state.counters["first_frame_ms"] / state.counters["reference_first_frame_ms"]
            : 0.0;
}

BENCHMARK(BM_PushAndPop)
    ->ArgName("push")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    bench::Trainer trainer(argc, argv, WT_BUNDLE_DIR);
    if (!trainer.ready()) {
        return 1;
    }
    g_trainer = &trainer;
    g_exercises = bench::exerciseIds(bench::bundleExerciseDatabase());
    const QString history = QDir(trainer.home.path()).filePath(QStringLiteral("history.sql"));
    if (!bench::writeUserHistory(history, g_exercises, kResults, true)) {
        return 1;
    }
    trainer.launch();
    trainer.delegate->userDataDBPath = history;
    bench::wait(200);
    bench::runBenchmarks(argc, argv);
    return 0;
}
