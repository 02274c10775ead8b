#pragma once

#include "platform/foundation/Clock.h"

#include <functional>
#include <memory>

namespace platform {

// A run-loop timer, one-shot or repeating. The run loop keeps a scheduled timer alive until it has fired
// for the last time or is invalidated, so a caller need not keep it.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(Seconds interval, bool repeats, Callback callback);
    ~Timer();

    void invalidate();
    bool isValid() const { return m_valid; }
    Seconds interval() const { return Seconds(m_interval); }
    bool repeats() const { return m_repeats; }
    // Fires now, as if due; a one-shot timer is then invalidated.
    void fire();

private:
    Timer(Seconds interval, bool repeats, Callback callback);
    // Schedules the next firing at m_due on the current clock; the task holds the timer.
    void arm();
    void due();

    double m_interval;
    bool m_repeats;
    Callback m_callback;
    bool m_valid = true;
    Clock::TaskId m_task = 0;
    // Uptime of the next firing; repeats count from here, not from when the callback ran.
    double m_due = 0.0;
};

// Delayed performs, cancellable by the target they were made for (an object's address).
void performAfterDelay(const void* target, Seconds delay, std::function<void()> fn);
void cancelPreviousPerformRequests(const void* target);
std::size_t pendingPerformCount(const void* target);

// Keeps an object alive until the next turn of the run loop, so that nothing is destroyed inside one of
// its own callbacks.
void releaseLater(std::shared_ptr<void> object);

} // namespace platform
