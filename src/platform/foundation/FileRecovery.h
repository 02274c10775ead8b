#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QLockFile;

namespace platform::FileRecovery {

// Renames a file that cannot be used to "<path>.damaged-<date>-<time>" (numbered when taken), so that
// a new one can start in its place and nothing in it is lost. The new name, or empty when it stays.
QString moveAside(const QString& path);

struct SetAside {
    QString original;
    QString aside;
};
// What moveAside set aside in this process and the user has not been told of yet; once taken, it is
// gone, so the user is told once.
QList<SetAside> takeSetAside();

// Writes `bytes` as the whole new content of `path`, atomically: beside it, synced, then renamed over
// it. Every write and the flush are checked first: a buffered write on a full disk reports success and
// only its flush fails, which the commit does not notice, and would put an empty file in place of the
// old one. False (with `error` set) when nothing changed.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Removes what a kill between the write of a new `path` and its rename leaves beside it,
// "<file>.XXXXXX"; the caller makes sure no write of its own is going on. The names removed.
QStringList removeStaleTemporaries(const QString& path);

// Takes `lock` (on the file `lockPath`), waiting up to `waitMs` for another holder to let go. With no
// stale time, QLockFile judges a lock only by its holder's process and never takes an empty or unreadable
// lock file for stale; yet a kill between the file's creation and the writing of its holder leaves just
// that, and it would keep everyone out for good. Such a file is removed once it is a second old: a live
// locker writes its holder right after creating it.
bool takeLock(QLockFile& lock, const QString& lockPath, int waitMs);
// Why takeLock failed, for a log line: another holder, or a lock file that could not be made or written.
QString lockFailure(const QLockFile& lock, const QString& lockPath);

} // namespace platform::FileRecovery
