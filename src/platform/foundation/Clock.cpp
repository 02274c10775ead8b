#include "platform/foundation/Clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

namespace {

Clock* g_current = nullptr;

SystemClock& systemClock() {
    // Never destroyed: tasks may still be cancelled while statics are torn down at exit.
    static SystemClock* clock = new SystemClock;
    return *clock;
}

} // namespace

Clock::Clock() {
    static std::atomic<std::uint64_t> next{1};
    m_serial = next++;
}

Clock::~Clock() = default;

QDateTime Clock::now() {
    return current().currentTime();
}

Clock& Clock::current() {
    return g_current ? *g_current : systemClock();
}

void Clock::setCurrent(Clock* clock) {
    g_current = clock;
}

Seconds Clock::uptime() const {
    return Seconds(currentTime().toMSecsSinceEpoch() / 1000.0);
}

Clock::TaskId Clock::nextTaskId() {
    static std::atomic<TaskId> next{1};
    return next++;
}

// Tasks due later run on timers of this one object, so that a tick of a running timer or animation
// allocates no timer object of its own and leaves nothing to delete later: no event posted for it, no
// extra turn of the loop.
struct SystemClock::Impl : QObject {
    struct Task {
        // A task of the next turn runs on a single-shot bound to this context; deleting it cancels it.
        QObject* context = nullptr;
        // A task due later runs on this timer of the Impl.
        int timerId = 0;
        std::function<void()> fn;
    };
    QElapsedTimer started;
    // The functions live here, not in Qt's timer, so that cancelling releases their captures at once.
    std::unordered_map<TaskId, Task> tasks;
    std::unordered_map<int, TaskId> byTimer;
    // Frames: their due uptimes, woken by one timer file of nanosecond resolution.
    std::map<TaskId, double> frames;
    int frameTimer = -1;
    QSocketNotifier* frameNotifier = nullptr;

    ~Impl() override {
        delete frameNotifier;
        if (frameTimer >= 0) {
            ::close(frameTimer);
        }
    }

    double now() const { return static_cast<double>(started.nsecsElapsed()) / 1e9; }

    bool startFrames() {
        if (frameNotifier) {
            return true;
        }
        frameTimer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (frameTimer < 0) {
            return false;
        }
        frameNotifier = new QSocketNotifier(frameTimer, QSocketNotifier::Read);
        QObject::connect(frameNotifier, &QSocketNotifier::activated, this, [this] { runFrames(); });
        return true;
    }

    void armFrames() {
        double next = -1.0;
        for (const auto& [id, due] : frames) {
            next = next < 0.0 ? due : std::min(next, due);
        }
        itimerspec wake{};
        if (next >= 0.0) {
            // A zero value disarms: what is due now waits a nanosecond.
            const double delay = std::max(1e-9, next - now());
            wake.it_value.tv_sec = static_cast<time_t>(delay);
            wake.it_value.tv_nsec = static_cast<long>((delay - std::floor(delay)) * 1e9);
            if (wake.it_value.tv_sec == 0 && wake.it_value.tv_nsec == 0) {
                wake.it_value.tv_nsec = 1;
            }
        }
        ::timerfd_settime(frameTimer, 0, &wake, nullptr);
    }

    void runFrames() {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto got = ::read(frameTimer, &expirations, sizeof expirations);
        const double at = now();
        std::vector<std::pair<double, TaskId>> due;
        for (const auto& [id, time] : frames) {
            if (time <= at) {
                due.emplace_back(time, id);
            }
        }
        // A late wake finds several due: they run in the order they were due, not the order asked.
        std::sort(due.begin(), due.end());
        for (const auto& [time, id] : due) {
            frames.erase(id);
        }
        armFrames();
        for (const auto& [time, id] : due) {
            run(id);
        }
    }

    void run(TaskId id) {
        auto it = tasks.find(id);
        if (it == tasks.end()) {
            return;
        }
        std::function<void()> task = std::move(it->second.fn);
        if (it->second.context) {
            it->second.context->deleteLater();
        }
        tasks.erase(it);
        if (task) {
            task();
        }
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        const int timerId = event->timerId();
        killTimer(timerId);
        const auto it = byTimer.find(timerId);
        if (it == byTimer.end()) {
            return;
        }
        const TaskId id = it->second;
        byTimer.erase(it);
        run(id);
    }
};

SystemClock::SystemClock() : d(new Impl) {
    d->started.start();
}

SystemClock::~SystemClock() {
    auto tasks = std::move(d->tasks);
    d->tasks.clear();
    d->byTimer.clear();
    for (auto& [id, task] : tasks) {
        delete task.context;
    }
    tasks.clear();
    delete d;
}

QDateTime SystemClock::currentTime() const {
    return QDateTime::currentDateTime();
}

Seconds SystemClock::uptime() const {
    return Seconds(d->started.nsecsElapsed() / 1e9);
}

Clock::TaskId SystemClock::schedule(Seconds delay, std::function<void()> fn) {
    const TaskId id = nextTaskId();
    double ms = delay.count() * 1000.0;
    if (!std::isfinite(ms) || ms < 0.0) {
        ms = 0.0;
    }
    // Round up so a task never runs before it is due.
    const int interval = ms > 2.0e9 ? 2000000000 : static_cast<int>(std::ceil(ms));
    if (interval > 0 && d->thread() == QThread::currentThread()) {
        const int timerId = d->startTimer(interval, Qt::PreciseTimer);
        if (timerId > 0) {
            d->tasks.emplace(id, Impl::Task{nullptr, timerId, std::move(fn)});
            d->byTimer.emplace(timerId, id);
            return id;
        }
    }
    auto* context = new QObject;
    d->tasks.emplace(id, Impl::Task{context, 0, std::move(fn)});
    QTimer::singleShot(interval, Qt::PreciseTimer, context, [this, id] { d->run(id); });
    return id;
}

Clock::TaskId SystemClock::scheduleFrame(Seconds delay, std::function<void()> fn) {
    double seconds = delay.count();
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 60.0 ||
        d->thread() != QThread::currentThread() || !d->startFrames()) {
        return schedule(delay, std::move(fn));
    }
    const TaskId id = nextTaskId();
    d->tasks.emplace(id, Impl::Task{nullptr, 0, std::move(fn)});
    d->frames.emplace(id, d->now() + seconds);
    d->armFrames();
    return id;
}

void SystemClock::cancel(TaskId id) {
    auto it = d->tasks.find(id);
    if (it == d->tasks.end()) {
        return;
    }
    d->frames.erase(id);
    std::function<void()> task = std::move(it->second.fn);
    QObject* context = it->second.context;
    const int timerId = it->second.timerId;
    d->tasks.erase(it);
    delete context;
    if (timerId != 0) {
        d->byTimer.erase(timerId);
        d->killTimer(timerId);
    }
    // `task` goes last: its captures may schedule or cancel again.
}

} // namespace platform
