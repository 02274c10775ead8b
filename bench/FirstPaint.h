#pragma once

#include <QObject>

class QEvent;

// Writes the monotonic time of the first painted top-level window to a pipe, then quits the application.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(int fd) : m_fd(fd) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

    static long long monotonicNs();

private:
    int m_fd;
    bool m_seen = false;
};
