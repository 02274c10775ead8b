/*
 * Turns a list of reminder dates into a systemd user timer and a service that runs the trainer's
 * headless delivery. An update drops the dates already past, then writes the two units and the
 * link that enables the timer, or removes all three when no date is left. The steps share one flag
 * for a change on disk, and it alone decides whether the manager is told. That happens
 * asynchronously over the session bus, a reload first and then a restart or stop, so the result of
 * an update speaks for the files, not for the manager.
 */
#include "platform/desktop/SystemdUserTimer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileRecovery.h"
#include "platform/foundation/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace platform {

namespace {

const QString kManagerService = QStringLiteral("org.freedesktop.systemd1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");
// Limits how long a reply is waited for; the calls are asynchronous, so even a silent manager does
// not block the caller.
constexpr int kManagerTimeoutMs = 5000;

// The command that runs the trainer's headless delivery. systemd takes nearly nothing but plain
// characters in the program's own path and does not undo "$$" there, so the program is the shell and the
// trainer's path one of its arguments: quoted, C-escaped, with "%" and "$" doubled as systemd wants in
// arguments; the shell then runs it untouched. Empty when the path cannot be expressed.
QString execCommand(const QString& executable) {
    // The round trip through UTF-8 catches what a unit file cannot carry, such as a lone
    // surrogate; a relative path is refused too.
    if (!executable.startsWith(u'/') || executable.contains(QChar::ReplacementCharacter) ||
        executable.contains(QChar(0)) || executable.toUtf8().isEmpty() ||
        QString::fromUtf8(executable.toUtf8()) != executable) {
        return {};
    }
    QString quoted;
    for (const QChar c : executable) {
        if (c == u'\\' || c == u'"') {
            quoted += u'\\';
            quoted += c;
        } else if (c == u'\n') {
            quoted += QStringLiteral("\\n");
        } else if (c == u'\t') {
            quoted += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            // Padded to two hex digits, so a control character 0x01 becomes \x01 and a digit that
            // follows it in the path stays separate.
            quoted += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
        } else if (c == u'%' || c == u'$') {
            quoted += c;
            quoted += c;
        } else {
            quoted += c;
        }
    }
    // For /opt/a%b the result ends in "/opt/a%%b", which systemd turns back into /opt/a%b. The
    // shell receives that as $0, the first argument after the command string, and exec replaces
    // the shell with the trainer. Both values go into one arg() call, so a "%1" inside the path is
    // not taken for a placeholder.
    return QStringLiteral("/bin/sh -c \"exec \\\"$$0\\\" %1\" \"%2\"")
        .arg(SystemdUserTimer::deliveryArgument(), quoted);
}

// Writes `text` unless the file already holds it; `changed` tells whether it wrote. Unbuffered with a
// checked flush: on a full disk the old file stays whole.
bool writeUnit(const QString& path, const QString& text, bool& changed) {
    const QByteArray bytes = text.toUtf8();
    QFile existing(path);
    // A missing or unreadable file fails this test and is simply written.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) {
        return true;
    }
    existing.close();
    QString error;
    if (!FileRecovery::writeAtomically(path, bytes, &error)) {
        log(QStringLiteral("Reminder timer: cannot write %1 (%2); the units already there stay")
                .arg(path, error));
        return false;
    }
    // Set but never cleared here, so one flag can gather the outcome of several calls.
    changed = true;
    return true;
}

// A file already absent counts as success and leaves `changed` alone.
bool removeIfPresent(const QString& path, bool& changed) {
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone reports false; isSymLink() still
    // finds it.
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    if (!QFile::remove(path)) {
        log(QStringLiteral("Reminder timer: cannot remove %1").arg(path));
        return false;
    }
    changed = true;
    return true;
}

} // namespace

SystemdUserTimer::SystemdUserTimer(QString unitFolder, QString executable)
    : m_folder(std::move(unitFolder)), m_executable(std::move(executable)) {}

SystemdUserTimer::~SystemdUserTimer() = default;

QString SystemdUserTimer::standardUnitFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/systemd/user");
}

QString SystemdUserTimer::timerName() {
    return QStringLiteral(WT_BUNDLE_ID "-reminders.timer");
}

QString SystemdUserTimer::serviceName() {
    return QStringLiteral(WT_BUNDLE_ID "-reminders.service");
}

QString SystemdUserTimer::deliveryArgument() {
    return QStringLiteral("--deliver-reminders");
}

QString SystemdUserTimer::timerUnitText(const QList<QDateTime>& dates) {
    QString text = QStringLiteral("[Unit]\n"
                                  "Description=Workout Trainer reminders\n"
                                  "\n"
                                  "[Timer]\n");
    // One OnCalendar line for each date, and the timer fires for every one of them. 18:00 in a
    // zone two hours ahead is written as 16:00:00 UTC; fractions of a second are dropped.
    for (const QDateTime& date : dates) {
        // In universal time, so the entry names the same moment whatever zone the manager runs in.
        text += QStringLiteral("OnCalendar=%1 UTC\n")
                    .arg(date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    // Without AccuracySec systemd may delay a timer by up to a minute to group wakeups. Persistent
    // makes up for a date that passed while the timer was inactive, for instance with the machine
    // off.
    text += QStringLiteral("AccuracySec=1s\n"
                           "Persistent=true\n"
                           "Unit=%1\n"
                           "\n"
                           "[Install]\n"
                           "WantedBy=timers.target\n")
                .arg(serviceName());
    return text;
}

QString SystemdUserTimer::serviceUnitText(const QString& executable) {
    const QString command = execCommand(executable);
    // The empty text tells update() that no unit can be written for this path.
    if (command.isEmpty()) {
        return {};
    }
    return QStringLiteral("[Unit]\n"
                          "Description=Workout Trainer reminders\n"
                          "\n"
                          "[Service]\n"
                          "Type=oneshot\n"
                          "ExecStart=%1\n")
        .arg(command);
}

bool SystemdUserTimer::update(const QList<QDateTime>& dates) {
    const QDateTime now = Clock::now();
    QList<QDateTime> future;
    for (const QDateTime& date : dates) {
        // A date equal to now counts as past.
        if (date > now) {
            future.append(date);
        }
    }
    // The same dates in another order must give the same text, or writeUnit() would see a change
    // and cause a needless reload.
    std::sort(future.begin(), future.end());

    const QDir folder(m_folder);
    const QString timerPath = folder.filePath(timerName());
    const QString servicePath = folder.filePath(serviceName());
    const QString wantsLink = folder.filePath(QStringLiteral("timers.target.wants/") + timerName());
    bool ok = true;
    bool changed = false;
    if (future.isEmpty()) {
        // The call stands left of `&& ok`, so all three removals are tried even when one fails.
        ok = removeIfPresent(wantsLink, changed) && ok;
        ok = removeIfPresent(timerPath, changed) && ok;
        ok = removeIfPresent(servicePath, changed) && ok;
    } else {
        // The link's folder lies inside the unit folder, so this one call creates both.
        if (!QDir().mkpath(QFileInfo(wantsLink).path())) {
            log(QStringLiteral("Reminder timer: cannot create %1").arg(QFileInfo(wantsLink).path()));
            return false;
        }
        const QString service = serviceUnitText(m_executable);
        // Leaves before either unit is touched; the flag keeps repeated updates from logging the
        // same line again.
        if (service.isEmpty()) {
            if (!m_unwritableSaid) {
                m_unwritableSaid = true;
                log(QStringLiteral("Reminder timer: the trainer's path %1 cannot be named in a systemd unit; "
                                   "reminders are delivered only while the trainer runs")
                        .arg(m_executable));
            }
            return false;
        }
        // The service goes first, and a failure there skips the timer, so a new timer is not
        // written without the service it starts.
        ok = writeUnit(servicePath, service, changed) && writeUnit(timerPath, timerUnitText(future), changed);
        // The target is empty when there is no link. A wrong link has to go first, because
        // QFile::link() does not overwrite.
        if (ok && QFileInfo(wantsLink).symLinkTarget() != timerPath) {
            removeIfPresent(wantsLink, changed);
            changed = true;
            if (!QFile::link(timerPath, wantsLink)) {
                log(QStringLiteral("Reminder timer: cannot enable %1").arg(wantsLink));
                ok = false;
            }
        }
    }
    // Nothing on disk changed, so the manager has nothing to learn.
    if (changed) {
        reloadManager(ok && !future.isEmpty());
    }
    return ok;
}

void SystemdUserTimer::removeStaleTemporaries() {
    const QDir folder(m_folder);
    for (const QString& name : {timerName(), serviceName()}) {
        for (const QString& removed : FileRecovery::removeStaleTemporaries(folder.filePath(name))) {
            log(QStringLiteral("Reminder timer: removed the stale temporary file %1").arg(removed));
        }
    }
}

void SystemdUserTimer::reloadManager(bool timerInstalled) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto call = [bus, this](const QString& method, const QVariantList& arguments,
                            std::function<void(const QDBusMessage&)> then) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kManagerService, kManagerPath, kManagerInterface, method);
        message.setArguments(arguments);
        // With no manager on the bus the call then comes back as an error instead of the bus
        // trying to start one.
        message.setAutoStartService(false);
        // The watcher and its connection belong to m_context, so no callback that uses `this` runs
        // once m_context is destroyed.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kManagerTimeoutMs), &m_context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context,
                         [then = std::move(then)](QDBusPendingCallWatcher* finished) {
                             finished->deleteLater();
                             then(finished->reply());
                         });
    };
    if (!bus.isConnected()) {
        if (!m_unreachableSaid) {
            m_unreachableSaid = true;
            log(QStringLiteral(
                "Reminders: no session bus, so no systemd user instance is reachable; reminders "
                "are delivered only while the trainer runs"));
        }
        return;
    }
    const QString timer = timerName();
    // The restart or stop waits for the reload's reply, since the manager must have read the new
    // files first. `call` is captured by copy because this function has returned by then.
    call(QStringLiteral("Reload"), {}, [this, call, timer, timerInstalled](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            if (!m_unreachableSaid) {
                m_unreachableSaid = true;
                log(QStringLiteral("Reminders: no systemd user instance is reachable (%1); reminders are "
                                   "delivered only while the trainer runs")
                        .arg(reply.errorMessage()));
            }
            return;
        }
        // Restarting takes the new calendar entries at once; stopping ends a removed timer.
        call(timerInstalled ? QStringLiteral("RestartUnit") : QStringLiteral("StopUnit"),
             {timer, QStringLiteral("replace")}, [timer](const QDBusMessage& answer) {
                 // An unknown unit is no failure when stopping: after the reload the manager may
                 // already have forgotten a timer whose file was removed.
                 if (answer.type() == QDBusMessage::ErrorMessage &&
                     answer.errorName() != QStringLiteral("org.freedesktop.systemd1.NoSuchUnit")) {
                     log(QStringLiteral("Reminder timer: the user manager refused %1 (%2)")
                             .arg(timer, answer.errorMessage()));
                 }
             });
    });
}

} // namespace platform
