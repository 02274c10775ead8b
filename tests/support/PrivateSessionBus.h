#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

// A session bus of the test's own (dbus-daemon with nothing activatable), so no test reaches the user's
// real session bus or systemd instance. start() points DBUS_SESSION_BUS_ADDRESS at it; it must run
// before anything in the process asks for the session bus.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();

    bool start();
    QString address() const { return m_address; }
    // A further connection of its own to the bus, for a server the test plays.
    QDBusConnection connect(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// Plays the desktop's notification service and records what it is asked to show.
class RecordingNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id;
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    explicit RecordingNotificationServer(QDBusConnection connection);
    ~RecordingNotificationServer() override;
    bool registered() const { return m_registered; }

    // As the user choosing an action (or "default", the notification itself).
    void invokeAction(uint id, const QString& key);
    void close(uint id);

    QList<Shown> shown;
    // Closes each notification right after showing it, as a server with a short timeout does.
    bool closeAtOnce = false;
    // Answers Notify with an error and shows nothing, as a server that is still starting may.
    bool refuse = false;
    int refused = 0;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

private:
    QDBusConnection m_connection;
    bool m_registered = false;
    uint m_nextId = 1;
};

// Plays the systemd user manager and records the calls it gets.
class RecordingSystemdManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")
public:
    explicit RecordingSystemdManager(QDBusConnection connection);
    ~RecordingSystemdManager() override;
    bool registered() const { return m_registered; }

    QStringList calls;

public slots:
    void Reload();
    QDBusObjectPath RestartUnit(const QString& name, const QString& mode);
    QDBusObjectPath StopUnit(const QString& name, const QString& mode);

private:
    QDBusConnection m_connection;
    bool m_registered = false;
};

// Hears the launcher entry updates (the badge) sent on the bus.
class RecordingLauncherEntry : public QObject {
    Q_OBJECT
public:
    explicit RecordingLauncherEntry(QDBusConnection connection);
    bool listening() const { return m_listening; }

    QList<qint64> counts;

public slots:
    void update(const QString& appUri, const QVariantMap& properties);

private:
    QDBusConnection m_connection;
    bool m_listening = false;
};
