#include "platform/FileLock.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

int openLockFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// True when taken; false with errno EWOULDBLOCK when another holder has it.
bool lockNow(int fd) {
    int result = -1;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

FileLock::FileLock(QString path) : m_path(std::move(path)) {}

FileLock::~FileLock() {
    unlock();
}

bool FileLock::tryLock(int waitMs) {
    if (m_fd >= 0) {
        return true;
    }
    const int fd = openLockFile(m_path);
    if (fd < 0) {
        return false;
    }
    // A holder keeps its lock for one read-modify-write at most; a short poll is enough.
    constexpr int kStepMs = 5;
    for (int waited = 0;; waited += kStepMs) {
        if (lockNow(fd)) {
            m_fd = fd;
            return true;
        }
        if (errno != EWOULDBLOCK || waited >= waitMs) {
            ::close(fd);
            return false;
        }
        QThread::msleep(kStepMs);
    }
}

void FileLock::unlock() {
    if (m_fd < 0) {
        return;
    }
    // The file stays: removing it would let a later start lock a new file while another still holds
    // the old one.
    ::close(m_fd);
    m_fd = -1;
}

bool FileLock::isHeldElsewhere(const QString& path) {
    const int fd = openLockFile(path);
    if (fd < 0) {
        return false;
    }
    const bool free = lockNow(fd);
    const bool held = !free && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace platform
