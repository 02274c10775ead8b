#include "Clock.h"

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
    QElapsedTimer started;
    // Each task's timer lives in its own context object; deleting the context cancels the timer.
    std::unordered_map<TaskId, QObject*> contexts;
};

SystemClock::SystemClock() : d(new Impl) {
    d->started.start();
}

SystemClock::~SystemClock() {
    for (auto& [id, context] : d->contexts) {
        delete context;
    }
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
    d->contexts.emplace(id, context);
    QTimer::singleShot(interval, Qt::PreciseTimer, context, [this, id, context, fn = std::move(fn)] {
        d->contexts.erase(id);
        context->deleteLater();
        fn();
    });
    return id;
}

void SystemClock::cancel(TaskId id) {
    auto it = d->contexts.find(id);
    if (it == d->contexts.end()) {
        return;
    }
    QObject* context = it->second;
    d->contexts.erase(it);
    delete context;
}

} // namespace platform
