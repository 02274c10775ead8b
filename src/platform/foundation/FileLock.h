#pragma once

#include <QString>

namespace platform {

// An advisory lock on a file, held until unlocked or destroyed, and by the system released with the
// process that holds it, so a killed holder leaves no stale lock. Nothing is written or synced: the lock
// is the kernel's, the file only names it. Another open of the same file conflicts, also in the same
// process.
class FileLock {
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, waiting up to `waitMs` for another holder; false when it stays held or the file
    // cannot be opened (the folder is missing or not writable).
    bool tryLock(int waitMs = 0);
    void unlock();
    // Unlocks and removes the file, so a holder going away cleanly leaves nothing behind.
    void unlockAndRemove();
    bool isLocked() const { return m_fd >= 0; }
    // True when another holder has it; false when free or when the file cannot be opened.
    static bool isHeldElsewhere(const QString& path);

    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace platform
