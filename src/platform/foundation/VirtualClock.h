#pragma once

#include "platform/foundation/Clock.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace platform {

// Clock for tests: time stands still until advance() moves it, running every task that falls due in
// order of due time (ties in order of scheduling). Installs itself as the current clock while it lives.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    ~VirtualClock() override;

    QDateTime currentTime() const override;
    TaskId schedule(Seconds delay, std::function<void()> fn) override;
    void cancel(TaskId id) override;
    Seconds uptime() const override;

    // Moves time forward by `by`, running each task due up to then at its own due time; tasks scheduled
    // meanwhile run too when they fall due inside the window.
    void advance(Seconds by);
    // Runs the tasks due now (delay 0) without moving time.
    void runPending();
    // Sets the wall-clock time without running anything; pending tasks keep their delays.
    void setTime(const QDateTime& time);
    std::size_t pendingCount() const;

private:
    void runUntil(qint64 targetUs);

    QDateTime m_origin;
    // (due in microseconds since origin, id) -> task
    std::map<std::pair<qint64, TaskId>, std::function<void()>> m_tasks;
    std::unordered_map<TaskId, qint64> m_dueById;
    qint64 m_nowUs = 0;
    Clock* m_previous = nullptr;
};

} // namespace platform
