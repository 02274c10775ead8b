/*
 * Translates between plain callbacks and the desktop notification protocol on the session bus. The
 * constructor subscribes to the two signals of the service, which the slots pass on to onAction
 * and onClosed. notify and notifyNow send the same message, one answering through a watcher and
 * the other blocking, and both yield the id the service assigned. That id links a later signal to
 * its notification; callers should expect ids they do not know, since signals can concern other
 * programs' notifications.
 */
#include "platform/desktop/FreedesktopNotifications.h"

#include "platform/foundation/Log.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// Long enough for the bus to start a notification service on first use.
constexpr int kTimeoutMs = 10000;

} // namespace

// Without a bus nothing is subscribed, and the calls below then fail at once instead of waiting
// for a timeout.
FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus) : m_bus(std::move(bus)) {
    if (!m_bus.isConnected()) {
        return;
    }
    // These connections are matched by text at run time, so the SLOT signatures must change
    // together with the slot declarations.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(handleActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(handleNotificationClosed(uint, uint)));
}

FreedesktopNotifications::~FreedesktopNotifications() = default;

void FreedesktopNotifications::checkService(std::function<void(bool)> completion) {
    if (!m_bus.isConnected()) {
        completion(false);
        return;
    }
    // Asking for the server's information starts an activatable service; an answer means it owns the name.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetServerInformation"));
    // The watcher is a child of this client: destroying the client drops an outstanding answer,
    // and its completion is then not called.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [completion = std::move(completion)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                completion(!finished->isError());
            });
}

// Builds the call for both ways of sending. The protocol wants actions as one flat list, so the
// pairs (default, Open) and (later, Later) become default, Open, later, Later.
QDBusMessage FreedesktopNotifications::notifyMessage(const Message& message) const {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QStringList actions;
    for (const auto& [key, label] : message.actions) {
        actions << key << label;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(WT_BUNDLE_ID));
    // The protocol defines urgency as a byte, so a plain int would travel as the wrong type; 1 is
    // normal.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    if (message.sound) {
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    } else {
        hints.insert(QStringLiteral("suppress-sound"), true);
    }
    // Order and types are fixed by the Notify call. The 0 means no earlier notification is
    // replaced, and -1 leaves the time on screen to the service.
    call << QStringLiteral("Workout Trainer") << uint(0) << QStringLiteral(WT_BUNDLE_ID) << message.summary
         << message.body << actions << hints << int(-1);
    return call;
}

void FreedesktopNotifications::notify(const Message& message,
                                      std::function<void(std::optional<uint>)> completion) {
    // Here the completion runs before notify returns; with a bus it runs later, from the run loop.
    if (!m_bus.isConnected()) {
        log(QStringLiteral("Notifications: no session bus"));
        completion(std::nullopt);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(notifyMessage(message), kTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [completion = std::move(completion)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    log(QStringLiteral("Notifications: the notification service refused (%1)")
                            .arg(reply.error().message()));
                    completion(std::nullopt);
                    return;
                }
                completion(reply.value());
            });
}

std::optional<uint> FreedesktopNotifications::notifyNow(const Message& message) {
    if (!m_bus.isConnected()) {
        log(QStringLiteral("Notifications: no session bus"));
        return std::nullopt;
    }
    // Blocks for up to the full timeout without running the event loop, so signals that arrive
    // meanwhile are handled only afterwards.
    const QDBusMessage reply = m_bus.call(notifyMessage(message), QDBus::Block, kTimeoutMs);
    // Errors and timeouts come back as a message of another type. The check for arguments keeps
    // constFirst from reading an empty list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        log(QStringLiteral("Notifications: the notification service refused (%1)").arg(reply.errorMessage()));
        return std::nullopt;
    }
    return reply.arguments().constFirst().toUInt();
}

void FreedesktopNotifications::handleActionInvoked(uint id, const QString& actionKey) {
    if (onAction) {
        onAction(id, actionKey);
    }
}

// The reason is ignored: expired, dismissed or closed by a call, the notification counts as
// closed.
void FreedesktopNotifications::handleNotificationClosed(uint id, uint) {
    if (onClosed) {
        onClosed(id);
    }
}

} // namespace platform
