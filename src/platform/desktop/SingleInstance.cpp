#include "platform/desktop/SingleInstance.h"

#include "platform/foundation/FileLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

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
#include <fcntl.h>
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

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// `fd` is open on a folder of this user's own that nobody else may enter; else why not.
QString privacyProblem(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return errorText(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return QStringLiteral("not a folder");
    }
    if (info.st_uid != ::getuid()) {
        return QStringLiteral("owned by uid %1").arg(info.st_uid);
    }
    if ((info.st_mode & 077) != 0) {
        return QStringLiteral("open to others");
    }
    return {};
}

// Opens `path` as a folder, never through a link; -1 with errno set otherwise.
int openFolder(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Where the lock and the socket live: a folder only this user can enter, so no other user can take
// their names first or answer in the trainer's place. $XDG_RUNTIME_DIR is one; where it is unset, a
// folder of this user's own in the temporary folder, made 0700. Empty, with `problem` set, when neither
// can be trusted.
QString privateFolder(QString* problem) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QStringList problems;
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const int fd = openFolder(runtime);
        const QString why = fd < 0 ? errorText(errno) : privacyProblem(fd);
        if (fd >= 0) {
            ::close(fd);
        }
        if (why.isEmpty()) {
            return QDir::cleanPath(runtime);
        }
        problems << QStringLiteral("%1 (%2)").arg(runtime, why);
    }
    const QString own = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/" WT_BUNDLE_ID "-") +
                        QString::number(::getuid());
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST) {
        problems << QStringLiteral("%1 (%2)").arg(own, errorText(errno));
    } else {
        const int fd = openFolder(own);
        const QString why = fd < 0 ? errorText(errno) : privacyProblem(fd);
        if (fd >= 0) {
            ::close(fd);
        }
        if (why.isEmpty()) {
            return own;
        }
        problems << QStringLiteral("%1 (%2)").arg(own, why);
    }
    *problem = problems.join(QStringLiteral(", "));
    return {};
}

// The uid at the other end of a connected local socket; -1 when unknown.
qint64 peerUid(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return -1;
    }
    return credentials.uid;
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
    // Only this user's own trainer is asked, and believed.
    const qint64 peer = peerUid(fd);
    if (peer != ::getuid()) {
        log(QStringLiteral("Single instance: %1 is served by uid %2, not this user; not asked")
                .arg(path, QString::number(peer)));
        ::close(fd);
        return false;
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
    // Per settings file: what one instance guards is that file (a test home has its own). The folder is
    // the user's own already.
    const QByteArray guarded =
        QCryptographicHash::hash(UserDefaults::standardFilePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return applicationId + QLatin1Char('-') + QString::fromLatin1(guarded.left(12));
}

QString SingleInstance::socketPath(const QString& applicationId) {
    QString problem;
    const QString folder = privateFolder(&problem);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + socketName(applicationId);
}

bool SingleInstance::claim(BusName busName) {
    if (m_primary) {
        return true;
    }
    QString problem;
    const QString folder = privateFolder(&problem);
    if (folder.isEmpty()) {
        // Better a trainer that runs than none; the names another user could take are not used.
        log(QStringLiteral("Single instance: no private folder for the lock: %1; running without the check")
                .arg(problem));
        m_primary = true;
        return true;
    }
    m_socketPath = folder + QLatin1Char('/') + socketName(m_id);
    m_lock = std::make_unique<FileLock>(m_socketPath + QStringLiteral(".lock"));
    if (!m_lock->tryLock(0)) {
        const int error = errno;
        if (!FileLock::isHeldElsewhere(m_lock->path())) {
            // No lock file can be made here (a read-only or full folder): better a trainer that runs
            // than none.
            log(QStringLiteral("Single instance: cannot lock %1 (%2); running without the check")
                    .arg(m_lock->path(), errorText(error)));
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
        log(QStringLiteral("Single instance: cannot listen on %1: %2").arg(m_socketPath, errorText(errno)));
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
        // The folder keeps others out; should one still get in, it is not answered.
        if (const qint64 peer = peerUid(client); peer != ::getuid()) {
            log(QStringLiteral("Single instance: refused a connection from uid %1").arg(peer));
            ::close(client);
            continue;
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
    const QString path = socketPath(applicationId);
    if (!path.isEmpty() && askOverSocket(path, false)) {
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
