#include "platform/SingleInstance.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QVariantMap>
#include <QWidget>

#include <unistd.h>

namespace platform {

namespace {

constexpr int kAnswerMilliseconds = 2000;
const QByteArray kActivate = "activate\n";

// The object path the desktop expects for an application id ("/org/example/App").
QString objectPath(const QString& applicationId) {
    QString path = QLatin1Char('/') + applicationId;
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

bool busUsable(SingleInstance::Transport transport) {
    return transport == SingleInstance::Transport::Automatic && QDBusConnection::sessionBus().isConnected() &&
           QDBusConnection::sessionBus().interface();
}

} // namespace

// The desktop's own way to bring an application to the front (org.freedesktop.Application), which
// notification servers and launchers also call.
class ApplicationBusObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationBusObject(SingleInstance* owner) : QObject(owner), m_owner(owner) {}

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap&) { emit m_owner->activationRequested(); }
    Q_SCRIPTABLE void Open(const QStringList&, const QVariantMap&) { emit m_owner->activationRequested(); }
    Q_SCRIPTABLE void ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {
        emit m_owner->activationRequested();
    }

private:
    SingleInstance* m_owner;
};

SingleInstance::SingleInstance(QString applicationId, Transport transport)
    : m_id(std::move(applicationId)), m_transport(transport) {}

SingleInstance::~SingleInstance() {
    if (m_onBus) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(objectPath(m_id));
        bus.unregisterService(m_id);
    }
}

QString SingleInstance::socketName(const QString& applicationId) {
    // Per user and per settings file: what one instance guards is that file (a test home has its own).
    const QByteArray guarded =
        QCryptographicHash::hash(UserDefaults::standardFilePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return applicationId + QStringLiteral("-") + QString::number(::getuid()) + QLatin1Char('-') +
           QString::fromLatin1(guarded.left(12));
}

bool SingleInstance::claim() {
    if (m_primary) {
        return true;
    }
    m_primary = busUsable(m_transport) ? claimOnBus() : claimSocket();
    return m_primary;
}

bool SingleInstance::claimOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto reply = bus.interface()->registerService(m_id, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        if (activateRunning(m_id, m_transport)) {
            return false;
        }
        // The name is taken but nobody answers: better a second window than none.
        log(QStringLiteral("Single instance: %1 is owned on the session bus but does not answer").arg(m_id));
        return true;
    }
    m_busObject = new ApplicationBusObject(this);
    if (!bus.registerObject(objectPath(m_id), m_busObject, QDBusConnection::ExportScriptableSlots)) {
        log(QStringLiteral("Single instance: cannot export %1 on the session bus").arg(objectPath(m_id)));
    }
    m_onBus = true;
    return true;
}

bool SingleInstance::claimSocket() {
    if (activateRunning(m_id, Transport::LocalSocket)) {
        return false;
    }
    // Nobody answered: a socket file left by a killed trainer is in the way.
    QLocalServer::removeServer(socketName(m_id));
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketName(m_id))) {
        log(QStringLiteral("Single instance: cannot listen on %1: %2")
                .arg(socketName(m_id), m_server->errorString()));
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onLocalConnection);
    return true;
}

void SingleInstance::onLocalConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                return;
            }
            if (socket->readLine() == kActivate) {
                socket->write("ok\n");
                socket->flush();
                emit activationRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::activateRunning(const QString& applicationId, Transport transport) {
    if (busUsable(transport)) {
        QDBusMessage call = QDBusMessage::createMethodCall(applicationId, objectPath(applicationId),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Activate"));
        call << QVariantMap();
        const QDBusMessage reply =
            QDBusConnection::sessionBus().call(call, QDBus::Block, kAnswerMilliseconds);
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    QLocalSocket socket;
    socket.connectToServer(socketName(applicationId));
    if (!socket.waitForConnected(kAnswerMilliseconds)) {
        return false;
    }
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(kAnswerMilliseconds)) {
        return false;
    }
    return socket.waitForReadyRead(kAnswerMilliseconds) && socket.readLine() == "ok\n";
}

void SingleInstance::raiseWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() && !window->isMinimized()) {
            continue;
        }
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    }
}

} // namespace platform

#include "SingleInstance.moc"
