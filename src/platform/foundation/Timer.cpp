/*
 * Runs one-shot and repeating timers, delayed calls grouped by target, and deferred releases, all
 * as tasks on the current Clock. A timer's pending task owns the timer, and each firing of a
 * repeating one arms the next from the stored due time. Delayed calls are also entered in a shared
 * table, so that they can be counted or cancelled by target; an entry goes when its task ends.
 */
#include "platform/foundation/Timer.h"

#include "platform/foundation/DisplayChanges.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// A repeating timer needs some interval, or advancing a virtual clock would never end.
constexpr double kMinimumRepeatInterval = 0.0001;

double sanitizedInterval(double seconds, bool repeats) {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        seconds = 0.0;
    }
    return repeats && seconds < kMinimumRepeatInterval ? kMinimumRepeatInterval : seconds;
}

} // namespace

Timer::Timer(Seconds interval, bool repeats, Callback callback)
    : m_interval(sanitizedInterval(interval.count(), repeats)), m_repeats(repeats),
      m_callback(std::move(callback)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(Seconds interval, bool repeats, Callback callback) {
    // arm() calls shared_from_this(), which needs an owning shared_ptr, so arming cannot move into
    // the constructor.
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(callback)));
    timer->m_due = Clock::current().uptime().count() + timer->m_interval;
    timer->arm();
    return timer;
}

void Timer::arm() {
    Clock& clock = Clock::current();
    const double delay = std::max(0.0, m_due - clock.uptime().count());
    m_task = clock.schedule(Seconds(delay), [self = shared_from_this()] { self->due(); });
}

void Timer::due() {
    // This task has already started, so a later invalidate() must not cancel it by its id.
    m_task = 0;
    if (!m_valid) {
        return;
    }
    DisplayChanges::note();
    auto keep = shared_from_this();
    if (m_repeats) {
        // Re-arm before the callback so that invalidating inside it cancels the next firing.
        const double now = Clock::current().uptime().count();
        // With interval 1, a firing due at 10 that runs at 13.4 first gets 11, then ceil(2.4) = 3
        // intervals more: 14.
        m_due += m_interval;
        if (m_due < now - 1e-6) {
            // Fell behind (a busy or suspended loop): skip the missed firings, keep the phase.
            m_due += std::ceil((now - m_due) / m_interval) * m_interval;
        }
        arm();
    }
    // Calls a copy, because invalidate() inside the callback empties m_callback while it is still
    // running.
    Callback callback = m_callback;
    if (callback) {
        callback(*this);
    }
    if (!m_repeats) {
        invalidate();
    }
}

void Timer::invalidate() {
    if (!m_valid) {
        return;
    }
    // Cancelling the task or releasing the callback may drop the last reference to this timer;
    // keep holds it until the method returns.
    auto keep = weak_from_this().lock();
    m_valid = false;
    if (m_task != 0) {
        const Clock::TaskId task = m_task;
        m_task = 0;
        Clock::current().cancel(task);
    }
    // Release what the callback holds now, which breaks cycles through the timer's owner.
    Callback released = std::move(m_callback);
    m_callback = nullptr;
}

// Leaves m_due and the pending task of a repeating timer alone, so its regular firings go on as
// before.
void Timer::fire() {
    if (!m_valid) {
        return;
    }
    auto keep = weak_from_this().lock();
    Callback callback = m_callback;
    if (callback) {
        callback(*this);
    }
    if (!m_repeats) {
        invalidate();
    }
}

namespace {

struct PendingPerform {
    std::uint64_t key;
    Clock::TaskId task;
};

using PerformTable = std::unordered_map<const void*, std::vector<PendingPerform>>;

PerformTable& performs() {
    // Never destroyed: tasks dropped during exit still unregister here.
    static PerformTable* table = new PerformTable;
    return *table;
}

void forgetPerform(const void* target, std::uint64_t key) {
    auto it = performs().find(target);
    if (it == performs().end()) {
        return;
    }
    auto& list = it->second;
    std::erase_if(list, [key](const PendingPerform& p) { return p.key == key; });
    if (list.empty()) {
        performs().erase(it);
    }
}

// Unregisters a perform however its task ends: run, cancelled, or dropped with its clock.
struct PerformToken {
    PerformToken(const void* t, std::uint64_t k) : target(t), key(k) {}
    PerformToken(const PerformToken&) = delete;
    PerformToken& operator=(const PerformToken&) = delete;
    ~PerformToken() { forgetPerform(target, key); }
    const void* target;
    std::uint64_t key;
};

} // namespace

void performAfterDelay(const void* target, Seconds delay, std::function<void()> fn) {
    static std::uint64_t nextKey = 1;
    const std::uint64_t key = nextKey++;
    if (!std::isfinite(delay.count()) || delay.count() < 0.0) {
        delay = Seconds(0);
    }
    auto token = std::make_shared<PerformToken>(target, key);
    const Clock::TaskId task = Clock::current().schedule(delay, [token, fn = std::move(fn)] {
        // Unregistered before fn runs, so that fn neither counts nor cancels its own call; the
        // token's later removal then finds no such key.
        forgetPerform(token->target, token->key);
        if (fn) {
            DisplayChanges::note();
            fn();
        }
    });
    performs()[target].push_back({key, task});
}

void cancelPreviousPerformRequests(const void* target) {
    auto it = performs().find(target);
    if (it == performs().end()) {
        return;
    }
    // The list is taken out of the table first, since a cancelled task may destroy its token,
    // whose forgetPerform would otherwise erase from the vector during the loop.
    const std::vector<PendingPerform> list = std::move(it->second);
    performs().erase(it);
    Clock& clock = Clock::current();
    for (const PendingPerform& p : list) {
        clock.cancel(p.task);
    }
}

std::size_t pendingPerformCount(const void* target) {
    auto it = performs().find(target);
    return it == performs().end() ? 0 : it->second.size();
}

void releaseLater(std::shared_ptr<void> object) {
    if (!object) {
        return;
    }
    Clock::current().schedule(Seconds(0), [object = std::move(object)]() mutable { object.reset(); });
}

} // namespace platform
