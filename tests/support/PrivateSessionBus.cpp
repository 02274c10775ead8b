/*
 * Starts a D-Bus daemon in a temporary directory and plays, on that bus, the services that code
 * under test would talk to. The bus must be started first, since the connections handed to the
 * recorders are opened with the address it reports. Each recorder claims its place on the bus in
 * its constructor and keeps the outcome in a flag, so a test has to check that flag before relying
 * on the recordings. Incoming calls and signals arrive as slots, which append to public lists that
 * the test reads.
 */
#include "PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>

// Asks the daemon to end and gives it up to five seconds. The members are then destroyed in
// reverse order, so the process object goes before the directory that holds its socket and
// configuration.
PrivateSessionBus::~PrivateSessionBus() {
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
}

// False means there is no usable bus. A daemon that was already started by then is left to the
// destructor.
bool PrivateSessionBus::start() {
    if (!m_dir.isValid()) {
        return false;
    }
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(
        QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig>\n"
                       "  <type>session</type>\n"
                       "  <listen>unix:dir=%1</listen>\n"
                       "  <auth>EXTERNAL</auth>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n")
            .arg(m_dir.path())
            .toUtf8());
    // Closing flushes the buffered text; the daemon started next reads this file by its path.
    file.close();
    // The address is printed on descriptor 1, the output QProcess captures. Without forking, the
    // daemon stays the direct child, so the destructor's terminate() reaches it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address=1"),
                    QStringLiteral("--nofork")});
    if (!m_daemon.waitForStarted(10000)) {
        return false;
    }
    // Waits for a whole line, as output may arrive in pieces and half an address would be useless.
    // The ten seconds apply to each wait, not to the loop as a whole.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(10000)) {
            return false;
        }
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // Qt reads this variable when the session bus is first asked for, so a connection made earlier
    // would stay on the old bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return !m_address.isEmpty();
}

// Needs the address that start() stores. Each caller needs a different name, because Qt hands back
// the existing connection for a name already in use.
QDBusConnection PrivateSessionBus::connect(const QString& name) const {
    return QDBusConnection::connectToBus(m_address, name);
}

namespace {
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotificationsInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

RecordingNotificationServer::RecordingNotificationServer(QDBusConnection connection)
    : m_connection(std::move(connection)) {
    // The object is exported before the service name is claimed, so a client that sees the name
    // appear can call it at once. A failing step skips the later ones.
    m_registered = m_connection.isConnected() &&
                   m_connection.registerObject(kNotificationsPath, this, QDBusConnection::ExportAllSlots) &&
                   m_connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

RecordingNotificationServer::~RecordingNotificationServer() {
    m_connection.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    m_connection.unregisterObject(kNotificationsPath);
}

uint RecordingNotificationServer::Notify(const QString& appName, uint, const QString& appIcon,
                                         const QString& summary, const QString& body,
                                         const QStringList& actions, const QVariantMap& hints, int) {
    // The error reply replaces the normal one, so the 0 returned here is never sent. A refused
    // call uses up no id and leaves no entry in the list.
    if (refuse) {
        ++refused;
        sendErrorReply(QDBusError::Failed, QStringLiteral("the test's server refuses"));
        return 0;
    }
    // Ids run 1, 2, 3 and so on, one for each accepted call, even if the call names a notification
    // to replace.
    const uint id = m_nextId++;
    shown.append({id, appName, appIcon, summary, body, actions, hints});
    if (closeAtOnce) {
        // After the reply: the client learns the id before it hears of the closing.
        QMetaObject::invokeMethod(
            this, [this, id] { close(id); }, Qt::QueuedConnection);
    }
    return id;
}

QStringList RecordingNotificationServer::GetCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("sound")};
}

void RecordingNotificationServer::CloseNotification(uint id) {
    close(id);
}

QString RecordingNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                          QString& specVersion) {
    // Qt sends the returned string as the first output value and the reference parameters after
    // it, in their order.
    vendor = QStringLiteral("tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("recording");
}

void RecordingNotificationServer::invokeAction(uint id, const QString& key) {
    QDBusMessage signal = QDBusMessage::createSignal(kNotificationsPath, kNotificationsInterface,
                                                     QStringLiteral("ActionInvoked"));
    signal << id << key;
    m_connection.send(signal);
}

void RecordingNotificationServer::close(uint id) {
    QDBusMessage signal = QDBusMessage::createSignal(kNotificationsPath, kNotificationsInterface,
                                                     QStringLiteral("NotificationClosed"));
    // The explicit uint keeps both arguments unsigned on the wire; a plain 2 would be sent as a
    // signed integer and change the signal's signature.
    signal << id << uint(2);
    m_connection.send(signal);
}

RecordingSystemdManager::RecordingSystemdManager(QDBusConnection connection)
    : m_connection(std::move(connection)) {
    m_registered = m_connection.isConnected() &&
                   m_connection.registerObject(QStringLiteral("/org/freedesktop/systemd1"), this,
                                               QDBusConnection::ExportAllSlots) &&
                   m_connection.registerService(QStringLiteral("org.freedesktop.systemd1"));
}

RecordingSystemdManager::~RecordingSystemdManager() {
    m_connection.unregisterService(QStringLiteral("org.freedesktop.systemd1"));
    m_connection.unregisterObject(QStringLiteral("/org/freedesktop/systemd1"));
}

void RecordingSystemdManager::Reload() {
    calls.append(QStringLiteral("Reload"));
}

QDBusObjectPath RecordingSystemdManager::RestartUnit(const QString& name, const QString& mode) {
    // Recorded as one line, for instance "RestartUnit a.service replace". The job path returned is
    // fixed, and no object is exported there.
    calls.append(QStringLiteral("RestartUnit %1 %2").arg(name, mode));
    return QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/1"));
}

QDBusObjectPath RecordingSystemdManager::StopUnit(const QString& name, const QString& mode) {
    calls.append(QStringLiteral("StopUnit %1 %2").arg(name, mode));
    return QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/2"));
}

RecordingLauncherEntry::RecordingLauncherEntry(QDBusConnection connection)
    : m_connection(std::move(connection)) {
    // The empty service and path match any sender and any object, so only the interface and the
    // signal name select what is heard.
    m_listening = m_connection.isConnected() &&
                  m_connection.connect({}, {}, QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                       QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
}

void RecordingLauncherEntry::update(const QString&, const QVariantMap& properties) {
    // An update without a count is recorded as 0, just like one that sets the count to 0.
    counts.append(properties.value(QStringLiteral("count")).toLongLong());
}
