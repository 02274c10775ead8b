/*
 * Keeps files usable through damage, full disks and killed processes. A damaged file is renamed
 * away and recorded in a mutex-guarded, process-wide list, which holds the entry until a caller
 * empties it. New content goes to a temporary that replaces the target only after its checks have
 * passed, and leftovers of interrupted writes are found by the shape of their names. Taking a lock
 * loops between trying, clearing an ownerless lock file and waiting. The failure text comes from
 * the last error of the same QLockFile, so it has to be asked for before that lock is used again.
 */
#include "platform/foundation/FileRecovery.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>
#include <utility>

namespace platform::FileRecovery {

namespace {

struct Untold {
    QMutex mutex;
    QList<SetAside> files;
};

// A function-local static is built on first use, and by one thread only, so moveAside works
// however early it is called.
Untold& untold() {
    static Untold u;
    return u;
}

} // namespace

QList<SetAside> takeSetAside() {
    Untold& u = untold();
    const QMutexLocker locker(&u.mutex);
    // Read and emptied under one lock, so two callers cannot both report the same file.
    return std::exchange(u.files, {});
}

QString moveAside(const QString& path) {
    QDateTime now = Clock::now();
    // An invalid time would turn into an empty string and leave the new name without its stamp.
    if (!now.isValid()) {
        now = QDateTime::currentDateTime();
    }
    const QString base = path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    // Two files set aside within the same second get the same base; the later ones end in "-2",
    // "-3" and so on.
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = base + QLatin1Char('-') + QString::number(n);
    }
    // QFile::rename does not overwrite, so a name taken since the check makes it fail. Returning
    // here keeps the list to files that really moved.
    if (!QFile::rename(path, aside)) {
        return {};
    }
    Untold& u = untold();
    const QMutexLocker locker(&u.mutex);
    u.files.append({path, aside});
    return aside;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    // A short write counts as a failure too, not just the -1 of an outright error.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        if (error) {
            *error = file.errorString();
        }
        // The error text is copied first, because cancelling sets an error of its own. The target
        // keeps its old content.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

namespace {

// A writer's temporary beside `target`: its name, a dot and six letters or digits. Checked by hand: the
// launch runs this, and a regular expression would load and compile its engine first.
bool isTemporaryOf(const QString& name, const QString& target) {
    constexpr qsizetype kSuffix = 6;
    // The length is compared first, which keeps the index below in range. For "a.json",
    // "a.json.Xy12Zq" passes (6 + 1 + 6 characters), while a copy made by moveAside is too long
    // and stays.
    if (name.size() != target.size() + 1 + kSuffix || !name.startsWith(target) ||
        name[target.size()] != QLatin1Char('.')) {
        return false;
    }
    return std::all_of(name.cbegin() + target.size() + 1, name.cend(), [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

} // namespace

QStringList removeStaleTemporaries(const QString& path) {
    const QFileInfo target(path);
    const QString targetName = target.fileName();
    QStringList removed;
    for (const QFileInfo& file : target.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Only names whose removal succeeded are reported; a file that cannot be removed is passed
        // over.
        if (isTemporaryOf(file.fileName(), targetName) && QFile::remove(file.absoluteFilePath())) {
            removed << file.fileName();
        }
    }
    return removed;
}

namespace {

constexpr qint64 kAbandonedAfterMs = 1000;

// File times are the system's, whatever clock the program runs on.
bool abandoned(const QLockFile& lock, const QString& lockPath) {
    qint64 pid = 0;
    QString host;
    QString application;
    // A readable holder rules this out however old the file is; judging that process is left to
    // QLockFile.
    if (lock.getLockInfo(&pid, &host, &application)) {
        return false;
    }
    const QFileInfo file(lockPath);
    return file.exists() && file.lastModified().msecsTo(QDateTime::currentDateTime()) >= kAbandonedAfterMs;
}

} // namespace

bool takeLock(QLockFile& lock, const QString& lockPath, int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (lock.tryLock(0)) {
            return true;
        }
        // Waiting helps only against another holder; a lock file that cannot be created or written
        // fails at once.
        if (lock.error() != QLockFile::LockFailedError) {
            return false;
        }
        // Checked before the deadline, so even a wait of 0 can clear such a file and try again.
        if (abandoned(lock, lockPath) && lock.removeStaleLockFile()) {
            log(QStringLiteral("Removed the abandoned lock file %1").arg(lockPath));
            continue;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        // A while, then look again: the holder may have gone, or its empty file grown old enough.
        if (lock.tryLock(static_cast<int>(std::min<qint64>(100, deadline.remainingTime())))) {
            return true;
        }
    }
}

QString lockFailure(const QLockFile& lock, const QString& lockPath) {
    switch (lock.error()) {
    case QLockFile::NoError:
        return QStringLiteral("%1 is not locked").arg(lockPath);
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host;
        QString application;
        if (lock.getLockInfo(&pid, &host, &application)) {
            return QStringLiteral("%1 is locked by %2 (process %3)")
                .arg(lockPath, application.isEmpty() ? QStringLiteral("another program") : application)
                .arg(pid);
        }
        // The holder could not be read, for instance because it let go in the meantime.
        return QStringLiteral("%1 is locked by another program").arg(lockPath);
    }
    case QLockFile::PermissionError:
        return QStringLiteral("the lock file %1 cannot be created (no permission, or a read-only disk)")
            .arg(lockPath);
    case QLockFile::UnknownError:
        break;
    }
    // QLockFile's own word for a lock file that could not be written is "partition full".
    const QStorageInfo storage(QFileInfo(lockPath).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() <= 0) {
        return QStringLiteral("the lock file %1 cannot be written: the disk is full").arg(lockPath);
    }
    return QStringLiteral("the lock file %1 cannot be written").arg(lockPath);
}

} // namespace platform::FileRecovery
