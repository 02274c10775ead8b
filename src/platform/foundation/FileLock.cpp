#include "platform/foundation/FileLock.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// The file locked is still the one at `path`, not one its last holder removed.
bool stillNamed(const QString& path, int fd) {
    struct stat named {};
    struct stat held {};
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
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
    int fd = openLockFile(m_path);
    if (fd < 0) {
        return false;
    }
    // A holder keeps its lock for one read-modify-write at most; a short poll is enough.
    constexpr int kStepMs = 5;
    for (int waited = 0;; waited += kStepMs) {
        if (lockNow(fd)) {
            if (stillNamed(m_path, fd)) {
                m_fd = fd;
                return true;
            }
            // Its holder removed the file on the way out: the lock is on the file now named so.
            ::close(fd);
            const int next = openLockFile(m_path);
            if (next < 0) {
                return false;
            }
            fd = next;
            continue;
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
    ::close(m_fd);
    m_fd = -1;
}

void FileLock::unlockAndRemove() {
    if (m_fd < 0) {
        return;
    }
    // Removed while still held; whoever opened it meanwhile sees that it is no longer named so.
    ::unlink(QFile::encodeName(m_path).constData());
    unlock();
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
