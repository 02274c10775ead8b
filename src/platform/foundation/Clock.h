#pragma once

#include "platform/foundation/Duration.h"

#include <QDateTime>

#include <cstdint>
#include <functional>

namespace platform {

// Source of local time and scheduler of the main run loop. The program runs on SystemClock (Qt's event
// loop); tests install a VirtualClock and advance it instead of sleeping.
class Clock {
public:
    using TaskId = std::uint64_t;

    virtual ~Clock();

    // Local time of the current clock.
    static QDateTime now();
    static Clock& current();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void setCurrent(Clock* clock);

    virtual QDateTime currentTime() const = 0;
    // Runs fn once on the main run loop after delay; 0 means the next turn of the loop.
    virtual TaskId schedule(Seconds delay, std::function<void()> fn) = 0;
    // As schedule, for a frame of an animation: run as close to its time as the run loop can wake, so
    // that frames keep an even pace. Cancelled with cancel().
    virtual TaskId scheduleFrame(Seconds delay, std::function<void()> fn) {
        return schedule(delay, std::move(fn));
    }
    // Cancelling an unknown or already run task does nothing.
    virtual void cancel(TaskId id) = 0;
    // Monotonic run-loop time, unaffected by changes of the wall clock; repeating timers and animations
    // keep their pace on it.
    virtual Seconds uptime() const;

    // Unique to this clock among all clocks made, also when a new one takes a freed one's address.
    std::uint64_t serial() const { return m_serial; }

protected:
    Clock();

    // Task ids are unique across all clocks, so cancelling on the wrong clock never hits another task.
    static TaskId nextTaskId();

private:
    std::uint64_t m_serial;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    QDateTime currentTime() const override;
    TaskId schedule(Seconds delay, std::function<void()> fn) override;
    // Wakes on a timer of its own with a resolution finer than the millisecond of Qt's timers, which
    // round a due time up and leave frames up to a millisecond late, each by another amount.
    TaskId scheduleFrame(Seconds delay, std::function<void()> fn) override;
    void cancel(TaskId id) override;
    Seconds uptime() const override;

private:
    struct Impl;
    Impl* d;
};

} // namespace platform
