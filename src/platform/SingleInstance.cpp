#include "platform/SingleInstance.h"

#include "platform/FileLock.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QVariantMap>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kAnswerMilliseconds = 2000;
const QByteArray kActivate = "activate\n";
const QByteArray kAnswer = "ok\n";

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

// Where a local socket of that name lives, as Qt's local sockets place it.
QString socketPath(const QString& name) {
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name;
}

bool fillAddress(const QString& path, sockaddr_un& address) {
    const QByteArray encoded = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (encoded.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return true;
}

int newSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Waits for `events` on `fd` until the deadline; true when they came.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd watched{fd, events, 0};
        const int result = ::poll(&watched, 1, static_cast<int>(deadline.remainingTime()));
        if (result > 0) {
            return (watched.revents & events) != 0;
        }
        if (result == 0 || errno != EINTR) {
            return false;
        }
    }
}

// One request over the socket: "activate", answered by "ok". `retry`: the first may still be starting,
// so a socket not there yet or not yet listening is tried again until the deadline.
bool askOverSocket(const QString& path, bool retry) {
    sockaddr_un address{};
    if (!fillAddress(path, address)) {
        return false;
    }
    const QDeadlineTimer deadline(kAnswerMilliseconds);
    int fd = -1;
    for (;;) {
        fd = newSocket();
        if (fd < 0) {
            return false;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            break;
        }
        const int error = errno;
        ::close(fd);
        fd = -1;
        const bool notYet = error == ENOENT || error == ECONNREFUSED || error == EAGAIN;
        if (!retry || !notYet || deadline.hasExpired()) {
            return false;
        }
        ::poll(nullptr, 0, 10);
    }
    bool answered = false;
    if (waitFor(fd, POLLOUT, deadline) &&
        ::send(fd, kActivate.constData(), static_cast<std::size_t>(kActivate.size()), MSG_NOSIGNAL) ==
            kActivate.size()) {
        QByteArray reply;
        char buffer[16];
        while (!reply.contains('\n') && waitFor(fd, POLLIN, deadline)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            reply.append(buffer, n);
        }
        answered = reply == kAnswer;
    }
    ::close(fd);
    return answered;
}

bool activateOnBus(const QString& applicationId) {
    QDBusMessage call = QDBusMessage::createMethodCall(applicationId, objectPath(applicationId),
                                                       QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Activate"));
    call << QVariantMap();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kAnswerMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage;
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
    if (m_listenFd >= 0) {
        delete m_listenNotifier;
        ::close(m_listenFd);
        // Still under the lock, so the socket is ours to remove.
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
    for (QSocketNotifier* client : findChildren<QSocketNotifier*>()) {
        ::close(static_cast<int>(client->socket()));
    }
    if (m_primary && m_lock) {
        m_lock->unlockAndRemove();
    }
}

QString SingleInstance::socketName(const QString& applicationId) {
    // Per user and per settings file: what one instance guards is that file (a test home has its own).
    const QByteArray guarded =
        QCryptographicHash::hash(UserDefaults::standardFilePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return applicationId + QStringLiteral("-") + QString::number(::getuid()) + QLatin1Char('-') +
           QString::fromLatin1(guarded.left(12));
}

bool SingleInstance::claim(BusName busName) {
    if (m_primary) {
        return true;
    }
    m_socketPath = socketPath(socketName(m_id));
    m_lock = std::make_unique<FileLock>(m_socketPath + QStringLiteral(".lock"));
    if (!m_lock->tryLock(0)) {
        if (!FileLock::isHeldElsewhere(m_lock->path())) {
            // No lock file can be made here (a read-only or full temporary folder): better a trainer
            // that runs than none.
            log(QStringLiteral("Single instance: cannot lock %1; running without the check")
                    .arg(m_lock->path()));
            m_primary = true;
            return true;
        }
        // Another one runs, or is starting right now: it is asked, and this start ends either way, so
        // two never run at once.
        const bool answered =
            askOverSocket(m_socketPath, true) || (busUsable(m_transport) && activateOnBus(m_id));
        if (!answered) {
            log(QStringLiteral("Single instance: %1 runs but does not answer").arg(m_id));
        }
        return false;
    }
    m_primary = true;
    if (!listen()) {
        log(QStringLiteral("Single instance: cannot listen on %1: %2")
                .arg(m_socketPath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (busName == BusName::Now) {
        registerOnBus();
    }
    return true;
}

bool SingleInstance::listen() {
    sockaddr_un address{};
    if (!fillAddress(m_socketPath, address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = newSocket();
    if (fd < 0) {
        return false;
    }
    // Whatever a killed trainer left there is nobody's: this process holds the lock.
    ::unlink(address.sun_path);
    // Only this user may connect.
    const mode_t previous = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound || ::listen(fd, 16) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    m_listenFd = fd;
    m_listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::onLocalConnection);
    return true;
}

void SingleInstance::registerOnBus() {
    if (!m_primary || m_onBus || !busUsable(m_transport)) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto reply = bus.interface()->registerService(m_id, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        // A trainer of another settings file has it; the local socket still finds this one.
        log(QStringLiteral("Single instance: %1 is owned by another on the session bus").arg(m_id));
        return;
    }
    m_busObject = new ApplicationBusObject(this);
    if (!bus.registerObject(objectPath(m_id), m_busObject, QDBusConnection::ExportScriptableSlots)) {
        log(QStringLiteral("Single instance: cannot export %1 on the session bus").arg(objectPath(m_id)));
    }
    m_onBus = true;
}

void SingleInstance::onLocalConnection() {
    for (;;) {
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            return;
        }
        auto* notifier = new QSocketNotifier(client, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, client] { onClientReadable(client); });
    }
}

void SingleInstance::onClientReadable(int fd) {
    QSocketNotifier* notifier = nullptr;
    for (QSocketNotifier* candidate : findChildren<QSocketNotifier*>()) {
        if (candidate != m_listenNotifier && candidate->socket() == fd) {
            notifier = candidate;
        }
    }
    // The request is one short line, sent at once.
    char buffer[64];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    const bool activate = n > 0 && QByteArray(buffer, n) == kActivate;
    if (activate) {
        ::send(fd, kAnswer.constData(), static_cast<std::size_t>(kAnswer.size()), MSG_NOSIGNAL);
    }
    delete notifier;
    ::close(fd);
    if (activate) {
        emit activationRequested();
    }
}

bool SingleInstance::activateRunning(const QString& applicationId, Transport transport) {
    if (askOverSocket(socketPath(socketName(applicationId)), false)) {
        return true;
    }
    return busUsable(transport) && activateOnBus(applicationId);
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
