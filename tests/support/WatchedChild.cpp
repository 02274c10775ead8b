/*
 * Runs a child program and turns its standard error lines and the watched folders' file events
 * into one stream for a test. The constructor sets the watches before start spawns the child, so
 * early file events wait in the queue until waitFor reads them. Both finish and killNow reap the
 * child and set m_pid back to -1, which tells the destructor that nothing is left to kill.
 */
#include "WatchedChild.h"

#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

constexpr int kWaitMs = 30000;

} // namespace

WatchedChild::WatchedChild(const QStringList& folders, uint32_t events) {
    // Non-blocking, so that forgetFileEvents ends once the queue is empty instead of hanging in
    // read.
    m_watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    for (const QString& folder : folders) {
        inotify_add_watch(m_watch, folder.toUtf8().constData(), events);
    }
}

WatchedChild::~WatchedChild() {
    if (m_pid > 0) {
        killNow();
    }
    close(m_log);
    close(m_input);
    close(m_watch);
}

void WatchedChild::start(std::vector<std::string> argv, const std::vector<std::string>& dropped,
                         const std::vector<std::string>& added, bool input) {
    int out[2];
    int in[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || (input && pipe2(in, O_CLOEXEC) != 0)) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    if (input) {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    }
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text(*variable);
        bool keep = true;
        for (const std::string& prefix : dropped) {
            // Matches only at the start of the text: "HOME=" drops "HOME=/x" but keeps
            // "XDG_DATA_HOME=/x".
            keep = keep && text.rfind(prefix, 0) != 0;
        }
        if (keep) {
            variables.push_back(text);
        }
    }
    variables.insert(variables.end(), added.begin(), added.end());
    // These pointers lead into the strings of variables, which must not change from here until the
    // spawn.
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (std::string& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    if (posix_spawn(&m_pid, args.front(), &actions, nullptr, args.data(), envp.data()) != 0) {
        m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end too, the log pipe would never report its end, and
    // finish would wait out the whole deadline.
    close(out[1]);
    m_log = out[0];
    if (input) {
        close(in[0]);
        m_input = in[1];
    }
}

bool WatchedChild::waitFor(const std::function<bool(const Event&)>& wanted) {
    const QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired()) {
        pollfd fds[] = {{m_log, POLLIN, 0}, {m_watch, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(deadline.remainingTime())) <= 0) {
            return false;
        }
        if (fds[1].revents & POLLIN) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t got = read(m_watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events about the watched folder itself carry no name (len is 0) and are passed
                // over.
                if (event->len > 0 && wanted({{}, QString::fromUtf8(event->name), event->mask})) {
                    return true;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t got = read(m_log, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            m_pending += QByteArray(buffer, static_cast<int>(got));
            // A read may stop in mid-line: "ab\ncd" gives the line "ab" and leaves "cd" pending
            // for the next read.
            for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
                m_lines.append(QString::fromUtf8(m_pending.left(end)));
                m_pending.remove(0, end + 1);
                if (wanted({m_lines.last(), {}, 0})) {
                    return true;
                }
            }
        }
    }
    return false;
}

void WatchedChild::forgetFileEvents() {
    alignas(inotify_event) char buffer[4096];
    while (read(m_watch, buffer, sizeof buffer) > 0) {
    }
}

void WatchedChild::send(char byte) {
    [[maybe_unused]] const ssize_t written = write(m_input, &byte, 1);
}

void WatchedChild::killNow() {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

int WatchedChild::finish(int signal) {
    if (signal != 0) {
        kill(m_pid, signal);
    }
    // A condition that never holds keeps the log being read until the pipe closes, so the child
    // cannot block on a full pipe.
    waitFor([](const Event&) { return false; });
    int status = 0;
    const pid_t ended = waitpid(m_pid, &status, 0);
    m_pid = -1;
    // exit(3) in the child gives 3; death by a signal has no exit code and gives -1.
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
