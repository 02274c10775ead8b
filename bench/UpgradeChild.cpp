// The trainer as its program starts it, with a user who navigates from the first paint on: START and
// back, the results menu, the calories and back, one exercise's results and back, each push and pop with
// its slide, a short read of each screen in between, for at least `rounds` rounds and until the launch's
// index build has ended. Meanwhile the longest stall of the main thread (a timer due every 4 ms) is
// noted; at the end the child writes an UpgradeReport to the pipe named by its first argument and quits.
#include "UpgradeReport.h"
#include "app/AppAssembly.h"
#include "catalogue/CaloriesResultViewController.h"
#include "catalogue/ExerciseResultDetailViewController.h"
#include "catalogue/ResultsMenuViewController.h"
#include "workout/StartPreviewViewController.h"

#include "core/AchievementIndex.h"
#include "core/ExercisesAppDelegate.h"

#include "platform/ui/BusyOverlay.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kReadMs = 400;
constexpr int kTickMs = 4;

class Driver : public QObject {
public:
    Driver(int fd, int rounds) : m_fd(fd), m_rounds(rounds) {
        // Each stall over 50 ms, with the screen on top, to the file this names.
        if (const char* trace = std::getenv("WT_UPGRADE_TRACE"); trace && *trace) {
            m_trace = std::fopen(trace, "a");
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_started && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_started = true;
            QTimer::singleShot(0, this, [this] { begin(); });
        }
        return false;
    }

private:
    ExercisesAppDelegate& delegate() { return *ExercisesAppDelegate::shared(); }
    platform::NavigationController& navigation() { return *delegate().navigationController; }

    void begin() {
        m_clock.start();
        m_lastTick = m_clock.nsecsElapsed();
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(kTickMs);
        connect(&m_ticker, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double gap = static_cast<double>(now - m_lastTick) / 1e6;
            m_lastTick = now;
            m_report.longestStallMs = std::max(m_report.longestStallMs, gap);
            m_report.stallsOver100Ms += gap > 100.0 ? 1 : 0;
            m_report.stallsOver50Ms += gap > 50.0 ? 1 : 0;
            if (gap > 50.0 && m_trace) {
                const auto top = navigation().topViewController();
                std::fprintf(m_trace, "%.0f ms: stall %.0f ms, %s on top, %s\n",
                             static_cast<double>(now) / 1e6, gap, top ? typeid(*top).name() : "nothing",
                             building() ? "building" : "built");
                std::fflush(m_trace);
            }
            if (m_buildEndMs < 0 && !building()) {
                m_buildEndMs = static_cast<double>(now) / 1e6;
            }
        });
        m_ticker.start();
        // The user's first press, a moment after the home screen shows.
        after(100, [this] { round(); });
    }

    bool building() {
        auto& builder = delegate().m_indexBuilder;
        return !builder || builder->isRunning();
    }

    void after(int ms, std::function<void()> then) { QTimer::singleShot(ms, this, std::move(then)); }

    // Waits until the start preview has its content (its overlay gone), then reads it.
    void whenLoaded(std::function<void()> then) {
        if (platform::BusyOverlay::isShowing()) {
            after(10, [this, then = std::move(then)]() mutable { whenLoaded(std::move(then)); });
            return;
        }
        after(kReadMs, std::move(then));
    }

    void round() {
        navigation().pushViewController(
            std::make_shared<StartPreviewViewController>(QStringLiteral("StartPreviewViewController")), true);
        after(kReadMs, [this] {
            whenLoaded([this] {
                navigation().popViewController(true);
                after(kReadMs, [this] { results(); });
            });
        });
    }

    void results() {
        navigation().pushViewController(std::make_shared<ResultsMenuViewController>(), true);
        after(kReadMs, [this] {
            navigation().pushViewController(std::make_shared<CaloriesResultViewController>(), true);
            after(kReadMs, [this] {
                navigation().popViewController(true);
                after(kReadMs, [this] {
                    auto screen = std::make_shared<ExerciseResultDetailViewController>();
                    screen->m_iExerciseId = nextExercise();
                    navigation().pushViewController(screen, true);
                    after(kReadMs, [this] {
                        navigation().popToRootViewController(true);
                        after(kReadMs, [this] { next(); });
                    });
                });
            });
        });
    }

    // The catalogue's exercises in turn.
    int nextExercise() {
        const auto& exercises = delegate().exercises();
        if (!exercises || exercises->empty()) {
            return 0;
        }
        auto it = exercises->upper_bound(m_exercise);
        m_exercise = it == exercises->end() ? exercises->begin()->first : it->first;
        return m_exercise;
    }

    void next() {
        ++m_report.rounds;
        if (m_report.rounds < m_rounds || building()) {
            round();
            return;
        }
        m_ticker.stop();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        m_report.peakKiB = usage.ru_maxrss;
        m_report.buildMs = m_buildEndMs;
        m_report.navigatedMs = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
        [[maybe_unused]] auto written = write(m_fd, &m_report, sizeof m_report);
        close(m_fd);
        QCoreApplication::quit();
    }

    int m_fd;
    int m_rounds;
    bool m_started = false;
    int m_exercise = -1;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    double m_buildEndMs = -1;
    QTimer m_ticker;
    UpgradeReport m_report;
    std::FILE* m_trace = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    const int fd = argc > 1 ? std::atoi(argv[1]) : 1;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 2;
    app::beginFontLoading();
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, argv);
    Driver driver(fd, rounds);
    qtApplication.installEventFilter(&driver);
    return app::runTrainer();
}
