#include "platform/foundation/Application.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/Timer.h"

#include <QApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

Application* s_shared = nullptr;

// Self-pipe: the signal handler only writes the signal number, the run loop does the rest.
int s_signalPipe[2] = {-1, -1};

extern "C" void handleTerminationSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    if (::write(s_signalPipe[1], &byte, 1) < 0) {
        // Nothing can be done inside a signal handler.
    }
    errno = saved;
}

} // namespace

Application::Application(std::shared_ptr<ApplicationDelegate> delegate) : m_delegate(std::move(delegate)) {
    if (s_shared) {
        log(QStringLiteral("Application: a second application replaces the shared one"));
    }
    s_shared = this;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // Quitting by any other way still runs the terminate callback.
        connect(app, &QCoreApplication::aboutToQuit, this, &Application::runTerminateCallback);
    } else {
        log(QStringLiteral("Application: created without a QApplication"));
    }
}

Application::~Application() {
    cancelPreviousPerformRequests(this);
    for (const auto& item : m_afterPaint) {
        cancelPreviousPerformRequests(item.get());
    }
    if (s_shared == this) {
        s_shared = nullptr;
    }
}

Application* Application::shared() {
    return s_shared;
}

void Application::launch() {
    if (m_launched) {
        return;
    }
    m_launched = true;
    if (m_delegate) {
        m_delegate->applicationDidFinishLaunching(*this);
    }
}

int Application::exec() {
    installSignalHandlers();
    launch();
    if (m_terminated) {
        // Terminated during the launch, before there was a loop to leave.
        return m_exitCode;
    }
    m_inLoop = true;
    const int code = QApplication::exec();
    m_inLoop = false;
    return code;
}

void Application::performAfterFirstPaint(QObject* context, std::function<void()> work, Seconds latest) {
    if (!context || !work) {
        return;
    }
    auto item = std::make_shared<AfterPaint>(AfterPaint{context, std::move(work)});
    m_afterPaint.push_back(item);
    performAfterDelay(item.get(), m_painted ? Seconds(0) : latest, [this, item] { runAfterPaint(item); });
}

void Application::windowDidPaint() {
    if (m_painted) {
        return;
    }
    m_painted = true;
    // After this paint is on screen, not inside it.
    for (const auto& item : m_afterPaint) {
        cancelPreviousPerformRequests(item.get());
        performAfterDelay(item.get(), Seconds(0), [this, item] { runAfterPaint(item); });
    }
}

void Application::runAfterPaint(const std::shared_ptr<AfterPaint>& item) {
    const auto it = std::find(m_afterPaint.begin(), m_afterPaint.end(), item);
    if (it == m_afterPaint.end()) {
        return;
    }
    m_afterPaint.erase(it);
    if (item->context) {
        item->work();
    }
}

void Application::terminate(int exitCode) {
    m_exitCode = exitCode;
    runTerminateCallback();
    // Asked with no loop running, Qt would keep the request and end every later event loop at once (a
    // test's wait among them); exec returns the code itself then.
    if (m_inLoop) {
        QCoreApplication::exit(exitCode);
    }
}

void Application::runTerminateCallback() {
    if (m_terminated) {
        return;
    }
    m_terminated = true;
    if (m_delegate) {
        m_delegate->applicationWillTerminate(*this);
    }
}

void Application::becomeActive() {
    if (m_terminated || m_state == State::Active) {
        return;
    }
    if (m_state == State::Background) {
        m_state = State::Inactive;
        applyScreenSaverInhibit();
        if (m_delegate) {
            m_delegate->applicationWillEnterForeground(*this);
        }
        if (m_terminated || m_state != State::Inactive) {
            return;
        }
    }
    m_state = State::Active;
    if (m_delegate) {
        m_delegate->applicationDidBecomeActive(*this);
    }
}

void Application::resignActive() {
    if (m_terminated || m_state != State::Active) {
        return;
    }
    m_state = State::Inactive;
    if (m_delegate) {
        m_delegate->applicationWillResignActive(*this);
    }
}

void Application::enterBackground() {
    if (m_terminated || m_state == State::Background) {
        return;
    }
    resignActive();
    if (m_terminated || m_state == State::Background) {
        return;
    }
    m_state = State::Background;
    applyScreenSaverInhibit();
    if (m_delegate) {
        m_delegate->applicationDidEnterBackground(*this);
    }
}

void Application::setIdleTimerDisabled(bool disabled) {
    if (disabled == m_idleTimerDisabled) {
        return;
    }
    m_idleTimerDisabled = disabled;
    applyScreenSaverInhibit();
}

void Application::applyScreenSaverInhibit() {
    // Kept awake only while in front: a minimised or hidden trainer lets the screen sleep.
    const bool inhibit = m_idleTimerDisabled && m_state != State::Background;
    if (inhibit == m_inhibiting) {
        return;
    }
    m_inhibiting = inhibit;
    if (auto& screenSaver = Services::instance().screenSaver) {
        screenSaver->setInhibited(inhibit);
    }
}

void Application::setApplicationIconBadgeNumber(int number) {
    m_badge = number < 0 ? 0 : number;
    // Passed on every time: the desktop may still show a number from an earlier run.
    if (auto& badge = Services::instance().badge) {
        badge->setBadge(m_badge);
    }
}

void Application::allowLinkScheme(const QString& scheme) {
    if (!scheme.isEmpty()) {
        m_linkSchemes.insert(scheme.toLower());
    }
}

bool Application::isOpenableLink(const QUrl& url) const {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto") || m_linkSchemes.contains(scheme);
}

void Application::openURL(const QUrl& url, std::function<void(bool)> completion) {
    auto& opener = Services::instance().urlOpener;
    const bool usable = url.isValid() && !url.isEmpty();
    // Links come from texts and pop-up lists outside the program: file and other schemes stay shut.
    const bool allowed = !usable || isOpenableLink(url);
    if (!usable || !allowed || !opener) {
        log(allowed ? QStringLiteral("openURL: cannot open \"%1\"").arg(url.toString())
                    : QStringLiteral("openURL: refused \"%1\": only web, mail and rate links are opened")
                          .arg(url.toString()));
        if (completion) {
            performAfterDelay(this, Seconds(0), [completion] { completion(false); });
        }
        return;
    }
    opener->open(url, std::move(completion));
}

void Application::installSignalHandlers() {
    if (s_signalPipe[0] < 0 && ::pipe2(s_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        log(QStringLiteral("Application: no signal pipe (%1); SIGTERM ends without cleanup")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
        s_signalPipe[0] = s_signalPipe[1] = -1;
        return;
    }
    if (!m_signalNotifier) {
        m_signalNotifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, this);
        connect(m_signalNotifier, &QSocketNotifier::activated, this, &Application::readSignal);
    }
    struct sigaction action = {};
    action.sa_handler = handleTerminationSignal;
    sigemptyset(&action.sa_mask);
    // A second signal while the first is handled ends the process the default way.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    // A shell that starts us in the background ignores SIGINT for us; keep it that way.
    struct sigaction previous = {};
    if (sigaction(SIGINT, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
        sigaction(SIGINT, &action, nullptr);
    }
}

void Application::readSignal() {
    char bytes[16];
    int signal = 0;
    ssize_t n = 0;
    while ((n = ::read(s_signalPipe[0], bytes, sizeof bytes)) > 0) {
        signal = bytes[n - 1];
    }
    if (signal == 0) {
        return;
    }
    log(QStringLiteral("Received signal %1, terminating").arg(signal));
    terminate(0);
}

} // namespace platform
