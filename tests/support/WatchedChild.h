#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A child process whose standard error comes through a pipe, line by line, and whose file events in the
// watched folders come through inotify, so that a test waits on what it does instead of on the clock.
class WatchedChild {
public:
    // A log line, or a file event in a watched folder.
    struct Event {
        QString line;
        QString file;
        uint32_t mask = 0;
    };

    // Watches `folders` for `events` (IN_CREATE, ...) from now on.
    WatchedChild(const QStringList& folders, uint32_t events);
    // Kills the child if it still runs.
    ~WatchedChild();
    WatchedChild(const WatchedChild&) = delete;
    WatchedChild& operator=(const WatchedChild&) = delete;

    // Starts `argv` with this process's environment, less the variables that start with one of
    // `dropped` ("NAME="), plus `added`; with `input`, the child's standard input is a pipe for `send`.
    void start(std::vector<std::string> argv, const std::vector<std::string>& dropped,
               const std::vector<std::string>& added = {}, bool input = false);

    bool started() const { return m_pid > 0; }
    const QStringList& lines() const { return m_lines; }

    // Until `wanted` holds for one of its events; false when it ended or 30 s went by.
    bool waitFor(const std::function<bool(const Event&)>& wanted);
    // Drops the file events so far.
    void forgetFileEvents();
    // Writes one byte to its standard input.
    void send(char byte);
    // SIGKILL, waited for.
    void killNow();
    // Sends `signal` unless it is 0, reads its last lines until the pipe closes and waits for it; its
    // exit code, or -1 when it did not exit by itself.
    int finish(int signal = 0);

private:
    pid_t m_pid = -1;
    int m_log = -1;
    int m_input = -1;
    int m_watch = -1;
    QByteArray m_pending;
    QStringList m_lines;
};

} // namespace testsupport
