#include "platform/foundation/VirtualClock.h"

#include <cmath>

namespace platform {

namespace {

qint64 toMicroseconds(Seconds s) {
    const double us = std::round(s.count() * 1e6);
    if (!std::isfinite(us) || us <= 0.0) {
        return 0;
    }
    // About a century of virtual time is more than any test needs.
    return us > 3.0e15 ? qint64(3000000000000000) : static_cast<qint64>(us);
}

} // namespace

VirtualClock::VirtualClock(QDateTime start) : m_origin(std::move(start)), m_previous(&Clock::current()) {
    if (!m_origin.isValid()) {
        m_origin = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
    }
    Clock::setCurrent(this);
}

VirtualClock::~VirtualClock() {
    // Drop pending tasks while still current: whatever their captures schedule or cancel on the way
    // out lands here and is dropped too.
    for (int round = 0; round < 100 && !m_tasks.empty(); ++round) {
        auto tasks = std::move(m_tasks);
        m_tasks.clear();
        m_dueById.clear();
        tasks.clear();
    }
    m_tasks.clear();
    if (&Clock::current() == this) {
        Clock::setCurrent(m_previous);
    }
}

QDateTime VirtualClock::currentTime() const {
    return m_origin.addMSecs(m_nowUs / 1000);
}

Seconds VirtualClock::uptime() const {
    return Seconds(m_nowUs / 1e6);
}

Clock::TaskId VirtualClock::schedule(Seconds delay, std::function<void()> fn) {
    const TaskId id = nextTaskId();
    const qint64 due = m_nowUs + toMicroseconds(delay);
    m_tasks.emplace(std::make_pair(due, id), std::move(fn));
    m_dueById.emplace(id, due);
    return id;
}

void VirtualClock::cancel(TaskId id) {
    auto it = m_dueById.find(id);
    if (it == m_dueById.end()) {
        return;
    }
    auto task = m_tasks.find({it->second, id});
    m_dueById.erase(it);
    if (task == m_tasks.end()) {
        return;
    }
    // Destroy the task only after the maps are consistent: its captures may schedule or cancel.
    std::function<void()> fn = std::move(task->second);
    m_tasks.erase(task);
}

void VirtualClock::runUntil(qint64 targetUs) {
    while (!m_tasks.empty() && m_tasks.begin()->first.first <= targetUs) {
        auto first = m_tasks.begin();
        const auto [due, id] = first->first;
        std::function<void()> fn = std::move(first->second);
        m_tasks.erase(first);
        m_dueById.erase(id);
        if (due > m_nowUs) {
            m_nowUs = due;
        }
        if (fn) {
            fn();
        }
    }
}

void VirtualClock::advance(Seconds by) {
    const qint64 target = m_nowUs + toMicroseconds(by);
    runUntil(target);
    if (target > m_nowUs) {
        m_nowUs = target;
    }
}

void VirtualClock::runPending() {
    runUntil(m_nowUs);
}

void VirtualClock::setTime(const QDateTime& time) {
    if (!time.isValid()) {
        return;
    }
    m_origin = time.addMSecs(-(m_nowUs / 1000));
}

std::size_t VirtualClock::pendingCount() const {
    return m_tasks.size();
}

} // namespace platform
