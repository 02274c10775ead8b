#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <unordered_map>

namespace platform {

namespace {

Clock* g_current = nullptr;

SystemClock& systemClock() {
    // Never destroyed: tasks may still be cancelled while statics are torn down at exit.
    static SystemClock* clock = new SystemClock;
    return *clock;
}

} // namespace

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

struct SystemClock::Impl {
    struct Task {
        // The task's single-shot timer is bound to this context; deleting it cancels the timer.
        QObject* context;
        std::function<void()> fn;
    };
    QElapsedTimer started;
    // The functions live here, not in Qt's timer, so that cancelling releases their captures at once.
    std::unordered_map<TaskId, Task> tasks;
};

SystemClock::SystemClock() : d(new Impl) {
    d->started.start();
}

SystemClock::~SystemClock() {
    auto tasks = std::move(d->tasks);
    d->tasks.clear();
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
    auto* context = new QObject;
    d->tasks.emplace(id, Impl::Task{context, std::move(fn)});
    QTimer::singleShot(interval, Qt::PreciseTimer, context, [this, id] {
        auto it = d->tasks.find(id);
        if (it == d->tasks.end()) {
            return;
        }
        std::function<void()> task = std::move(it->second.fn);
        it->second.context->deleteLater();
        d->tasks.erase(it);
        if (task) {
            task();
        }
    });
    return id;
}

void SystemClock::cancel(TaskId id) {
    auto it = d->tasks.find(id);
    if (it == d->tasks.end()) {
        return;
    }
    std::function<void()> task = std::move(it->second.fn);
    QObject* context = it->second.context;
    d->tasks.erase(it);
    delete context;
    // `task` goes last: its captures may schedule or cancel again.
}

} // namespace platform
