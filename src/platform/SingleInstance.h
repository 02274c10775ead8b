#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

// One trainer per user: the first start owns the application id on the session bus, or a local socket
// where no bus runs; a later start asks it to come to the front and exits. Anything else that wants the
// running trainer in front (a reminder's action) asks the same way through activateRunning().
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Transport { Automatic, LocalSocket };

    explicit SingleInstance(QString applicationId, Transport transport = Transport::Automatic);
    ~SingleInstance() override;

    // True when this process now is the one instance. False when another runs: it has been asked to
    // come to the front, and this process should end.
    bool claim();
    bool isPrimary() const { return m_primary; }

    // Asks the running instance of `applicationId` to come to the front; false when none answered.
    static bool activateRunning(const QString& applicationId, Transport transport = Transport::Automatic);
    // Brings every shown top-level window of this process to the front, out of minimised.
    static void raiseWindows();

    // The socket name used where no session bus runs: per user and settings file, so users never meet.
    static QString socketName(const QString& applicationId);

signals:
    // Another start, or a reminder's action, wants the trainer in front.
    void activationRequested();

private:
    bool claimOnBus();
    bool claimSocket();
    void onLocalConnection();

    QString m_id;
    Transport m_transport;
    QLocalServer* m_server = nullptr;
    QObject* m_busObject = nullptr;
    bool m_onBus = false;
    bool m_primary = false;
};

} // namespace platform
