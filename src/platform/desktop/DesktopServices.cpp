/*
 * Supplies the Linux desktop's ways to keep the screen awake, open links and show a count on the
 * launcher icon, and fills the service slots that are still empty. The screen saver and badge
 * classes talk to the session bus, while the link opener runs an external program. Bus replies and
 * process results arrive later on the run loop; the inhibitor and the opener each tie them to a
 * context object of their own, so no answer reaches an object that is gone.
 */
#include "platform/foundation/Services.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/media/FolderMediaLibrary.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QProcess>
#include <QTimer>
#include <QVariantMap>

#include <optional>

namespace platform {

namespace {

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kScreenSaverOldPath = QStringLiteral("/ScreenSaver");
// The session bus answers in microseconds; a hung service must not freeze the screens.
constexpr int kDbusTimeoutMs = 1000;

// Asks the bus itself whether the name is owned instead of calling the service, so the question
// does not start one. It blocks for up to a second; a missing bus, an error reply and a timeout
// all read as false.
bool sessionBusHas(const QString& service) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << service;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, kDbusTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

// Brings the inhibition that is held (m_cookie) in line with the one that is wanted (m_wanted).
// setInhibited only records the wish; apply() acts on it, with at most one Inhibit call on its
// way. If the wish turns from on to off before the answer comes, the answer stores the cookie and
// calls apply() again, which then releases it.
class DbusScreenSaverInhibitor final : public ScreenSaverInhibitor {
public:
    ~DbusScreenSaverInhibitor() override {
        // When this is destroyed after the application object, during a late exit, neither the
        // delayed calls nor the bus are touched.
        if (!QCoreApplication::instance()) {
            return;
        }
        // A delayed lift captures this object, so it has to be cancelled before the members go.
        cancelPreviousPerformRequests(this);
        if (m_cookie) {
            unInhibit(*m_cookie);
        }
    }

    void setInhibited(bool inhibited) override {
        // Recorded before any early return, because a waiting paint callback or bus reply reads
        // the wish only when it runs.
        m_wanted = inhibited;
        if (inhibited) {
            cancelPreviousPerformRequests(this);
            Application* application = Application::shared();
            // Only the first availability check waits for the paint. Once it was made, or where
            // there is no Application, the wish is applied at once.
            if (!m_checked && application && !application->hasPainted()) {
                // Connecting to the session bus is left until the trainer is on screen.
                if (!m_waitingForPaint) {
                    // Keeps repeated calls before the first paint from registering a callback
                    // each. Switching on and off again before that paint ends without any bus
                    // call, since the callback finds m_wanted false.
                    m_waitingForPaint = true;
                    application->performAfterFirstPaint(&m_context, [this] {
                        m_waitingForPaint = false;
                        apply();
                    });
                }
                return;
            }
            apply();
        } else {
            // The trainer lifts and renews the inhibition in one go; let a renewal on the same turn of the
            // run loop cancel the lifting, so the screen saver never sees a gap.
            cancelPreviousPerformRequests(this);
            performAfterDelay(this, Seconds(0), [this] { apply(); });
        }
    }

private:
    // The blocking question is asked once and its answer kept for the life of this object.
    // m_broken can still turn a yes into a no, after both object paths have failed.
    bool available() {
        if (!m_checked) {
            m_checked = true;
            m_available = QCoreApplication::instance() && sessionBusHas(kScreenSaverService);
        }
        return m_available && !m_broken;
    }

    void apply() {
        if (m_pending) {
            return; // the answer calls again
        }
        // available() comes last in the condition, so the bus is not asked unless an inhibition is
        // wanted and none is held. When wish and cookie already agree, nothing is sent, which
        // makes extra calls harmless.
        if (m_wanted && !m_cookie && available()) {
            inhibit();
        } else if (!m_wanted && m_cookie) {
            unInhibit(*m_cookie);
            // Forgotten without waiting for an answer to the release; the next wish asks for a new
            // cookie.
            m_cookie.reset();
        }
    }

    void inhibit() {
        QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, m_path, kScreenSaverInterface,
                                                           QStringLiteral("Inhibit"));
        call << QStringLiteral("Workout Trainer") << QStringLiteral("A workout is running");
        // Holds apply() back until the reply, so a second wish cannot fetch a second cookie and
        // lose the first.
        m_pending = true;
        auto* watcher = new QDBusPendingCallWatcher(
            QDBusConnection::sessionBus().asyncCall(call, kDbusTimeoutMs), &m_context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context,
                         [this](QDBusPendingCallWatcher* finished) {
                             finished->deleteLater();
                             m_pending = false;
                             const QDBusPendingReply<uint> reply = *finished;
                             if (reply.isError()) {
                                 // The first failure on the long path switches to the short one
                                 // and tries again; a failure there sets m_broken, so there are at
                                 // most two failed attempts. The path that worked stays in m_path,
                                 // which the release uses as well. If the wish was withdrawn
                                 // meanwhile, apply() sends nothing.
                                 if (m_path == kScreenSaverPath) {
                                     // Older screen savers only serve the short path.
                                     m_path = kScreenSaverOldPath;
                                     apply();
                                     return;
                                 }
                                 m_broken = true;
                                 log(QStringLiteral("Screen saver: cannot keep the screen on (%1)")
                                         .arg(reply.error().message()));
                                 return;
                             }
                             m_cookie = reply.value();
                             apply();
                         });
    }

    void unInhibit(uint cookie) {
        QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, m_path, kScreenSaverInterface,
                                                           QStringLiteral("UnInhibit"));
        call << cookie;
        // A service that has quit holds no inhibition any more, so the release must not start it
        // again.
        call.setAutoStartService(false);
        QDBusConnection::sessionBus().asyncCall(call, kDbusTimeoutMs);
    }

    QObject m_context; // owns the reply watchers; their connections end with it
    QString m_path = kScreenSaverPath;
    // Empty while no inhibition is held; no cookie value has to be set aside to mean "none".
    std::optional<uint> m_cookie;
    bool m_wanted = false;
    bool m_pending = false;
    bool m_checked = false;
    bool m_waitingForPaint = false;
    bool m_available = false;
    bool m_broken = false;
};

// Hands links to the desktop's opener (xdg-open). QDesktopServices reports only that a helper was
// started, so a link no handler takes would count as opened; the opener's exit status says whether a
// handler took it. An opener still running after a while has handed the link to a handler that stays
// in the foreground (some do until the browser closes): that counts as opened.
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(QString program) : m_program(std::move(program)) {}
    ~DesktopUrlOpener() override {
        // A handler still running (a browser in the foreground) outlives the trainer rather than being
        // killed with it.
        for (QProcess* process : m_context.findChildren<QProcess*>()) {
            // Disconnected first, so no completion runs during destruction. A running process then
            // loses its parent, because destroying a QProcess kills its program; finished ones
            // stay children and are deleted with m_context.
            process->disconnect();
            if (process->state() != QProcess::NotRunning) {
                process->setParent(nullptr);
            }
        }
    }

    // The completion runs at most once, from whichever comes first: the exit, a failed start or
    // the ten-second timer. An opener that exits with 3 after 200 ms reports false. One that exits
    // with 0 after 12 s was already reported as opened at 10 s, and its exit only deletes the
    // process.
    void open(const QUrl& url, std::function<void(bool)> completion) override {
        auto* process = new QProcess(&m_context);
        // Each connection below holds its own copy of `report`; the shared flag is what lets the
        // copies know of each other.
        auto reported = std::make_shared<bool>(false);
        auto report = [url, completion = std::move(completion), reported](bool opened) {
            if (*reported) {
                return;
            }
            *reported = true;
            if (!opened) {
                log(QStringLiteral("Cannot open the link %1").arg(url.toString()));
            }
            if (completion) {
                completion(opened);
            }
        };
        QObject::connect(process, &QProcess::finished, &m_context,
                         [process, report](int exitCode, QProcess::ExitStatus status) {
                             report(status == QProcess::NormalExit && exitCode == 0);
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::errorOccurred, &m_context,
                         [process, report](QProcess::ProcessError error) {
                             // QProcess does not emit finished for a program that never started,
                             // so this case reports and deletes here. A crash is followed by
                             // finished, which handles it there.
                             if (error == QProcess::FailedToStart) {
                                 report(false);
                                 process->deleteLater();
                             }
                         });
        // A child of the process, so it goes when the process is deleted after an early exit.
        auto* patience = new QTimer(process);
        patience->setSingleShot(true);
        QObject::connect(patience, &QTimer::timeout, &m_context, [report] { report(true); });
        patience->start(kForegroundHandlerMs);
        process->setProgram(m_program);
        // Passed as one argument with no shell in between, so characters such as & in a link need
        // no quoting.
        process->setArguments({url.toString(QUrl::FullyEncoded)});
        // With the null device on input and output no pipes tie the opener to the trainer, and
        // output that nobody reads does not pile up in memory.
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        // Started last, with the connections and the timer in place, so that a failed start is
        // reported too.
        process->start();
    }

private:
    static constexpr int kForegroundHandlerMs = 10000;
    QString m_program;
    QObject m_context; // owns the running openers; their connections end with it
};

// Announces the count as a broadcast signal. No reply exists, so whether a launcher listens stays
// unknown, and without a bus the call does nothing.
class LauncherBadgeDisplay final : public BadgeDisplay {
public:
    void setBadge(int number) override {
        if (!QCoreApplication::instance()) {
            return;
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            return;
        }
        // The object path is the application id's, as the launcher entry convention has it.
        static const QString path = QLatin1Char('/') +
                                    QStringLiteral(WT_BUNDLE_ID).replace(QLatin1Char('.'), QLatin1Char('/')) +
                                    QStringLiteral("/launcher");
        // An application id like org.example.App would give the object path
        // /org/example/App/launcher.
        QDBusMessage update = QDBusMessage::createSignal(
            path, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
        QVariantMap properties;
        // The count goes out as a 64-bit integer, the type launchers expect. Setting 3 shows 3;
        // setting 0 sends count 0 with count-visible false, which hides the badge.
        properties.insert(QStringLiteral("count"), QVariant::fromValue<qint64>(number));
        properties.insert(QStringLiteral("count-visible"), number > 0);
        update << QStringLiteral("application://" WT_BUNDLE_ID ".desktop") << properties;
        bus.send(update);
    }
};

} // namespace

// Fills empty slots only, so a service that was set beforehand stays, and a second call keeps what
// the first one installed.
void Services::installDefaults() {
    if (!screenSaver) {
        screenSaver = makeDbusScreenSaverInhibitor();
    }
    if (!urlOpener) {
        urlOpener = makeDesktopUrlOpener();
    }
    if (!badge) {
        badge = makeLauncherBadgeDisplay();
    }
    if (!soundEffects) {
        soundEffects = makeQtSoundEffectService();
    }
    if (!mailComposer) {
        mailComposer = makeDesktopMailComposer();
    }
    if (!storeReview) {
        storeReview = makeStoreReviewSheetService();
    }
    if (!localNotifications) {
        localNotifications = makeDesktopNotificationService();
    }
    if (!mediaLibrary) {
        // Nothing is read until the library is first asked.
        mediaLibrary = std::make_unique<FolderMediaLibrary>(FolderMediaLibrary::standardFolders(),
                                                            FolderMediaLibrary::standardCachePath());
    }
    if (!musicPlayer) {
        musicPlayer = makeQtMusicPlayer();
    }
}

std::unique_ptr<ScreenSaverInhibitor> makeDbusScreenSaverInhibitor() {
    return std::make_unique<DbusScreenSaverInhibitor>();
}

std::unique_ptr<UrlOpener> makeDesktopUrlOpener(const QString& program) {
    return std::make_unique<DesktopUrlOpener>(program);
}

std::unique_ptr<BadgeDisplay> makeLauncherBadgeDisplay() {
    return std::make_unique<LauncherBadgeDisplay>();
}

} // namespace platform
