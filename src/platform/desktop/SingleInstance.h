#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace platform {

class FileLock;

// One trainer per user and settings file: the first start takes a lock that the system releases with
// its process, so that two starts at once never both run and a killed one never stands in the way. It
// listens on a local socket, and where a session bus runs it also owns the application id there, for
// the desktop's own activation. A later start asks the first to come to the front and exits. Anything
// else that wants the running trainer in front (a reminder's action) asks the same way through
// activateRunning().
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Transport { Automatic, LocalSocket };
    // When the primary takes the application id on the session bus (Automatic transport only).
    enum class BusName { Now, Later };

    explicit SingleInstance(QString applicationId, Transport transport = Transport::Automatic);
    ~SingleInstance() override;

    // True when this process now is the one instance. False when another runs: it has been asked to
    // come to the front, and this process should end. With BusName::Later nothing reaches the session
    // bus here; registerOnBus() takes the name once the trainer is on screen.
    bool claim(BusName busName = BusName::Now);
    bool isPrimary() const { return m_primary; }
    // The application id on the session bus, for a primary that claimed with BusName::Later.
    void registerOnBus();

    // Asks the running instance of `applicationId` to come to the front; false when none answered.
    static bool activateRunning(const QString& applicationId, Transport transport = Transport::Automatic);
    // Brings every shown top-level window of this process to the front, out of minimised.
    static void raiseWindows();

    // The socket's name, per settings file.
    static QString socketName(const QString& applicationId);
    // Where it lives: in $XDG_RUNTIME_DIR, or where that is unset in a folder of this user's own (mode
    // 0700) in the temporary folder; beside it its lock, "<socket>.lock". Empty when no such folder can
    // be had (then no lock is taken and nobody is asked).
    static QString socketPath(const QString& applicationId);

signals:
    // Another start, or a reminder's action, wants the trainer in front.
    void activationRequested();

private:
    bool listen();
    void onLocalConnection();
    void onClientReadable(int fd);

    QString m_id;
    Transport m_transport;
    std::unique_ptr<FileLock> m_lock;
    int m_listenFd = -1;
    QString m_socketPath;
    QSocketNotifier* m_listenNotifier = nullptr;
    QObject* m_busObject = nullptr;
    bool m_onBus = false;
    bool m_primary = false;
};

} // namespace platform
