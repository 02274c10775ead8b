#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

long long FirstPaint::monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && !m_seen) {
        m_seen = true;
        // After this paint has been flushed.
        const QSize size = static_cast<QWidget*>(watched)->size();
        QTimer::singleShot(0, [fd = m_fd, size] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const Report report{monotonicNs(), size.width(), size.height(), usage.ru_maxrss};
            [[maybe_unused]] auto written = write(fd, &report, sizeof report);
            close(fd);
            // Quit as a user would, so the home is left as after a real session (no stale locks).
            QCoreApplication::quit();
        });
    }
    return false;
}
