#pragma once

#include <QObject>

class QEvent;

// Writes the monotonic time of the first painted top-level window, the window's width and height and the
// process's peak resident memory until then (a Report) to a pipe, then quits the application.
class FirstPaint : public QObject {
public:
    struct Report {
        long long paintedNs = 0;
        long long width = 0;
        long long height = 0;
        // ru_maxrss at the first paint: what the launch took, not what runs once the window is up.
        long long peakKiB = 0;
    };

    explicit FirstPaint(int fd) : m_fd(fd) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

    static long long monotonicNs();

private:
    int m_fd;
    bool m_seen = false;
};
