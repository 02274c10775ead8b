/*
 * Checks that a file lock has one holder at a time, is freed when its process dies and survives
 * the removal of its file, and that the pending store leaves its file alone when an update changes
 * nothing. The store test compares inode numbers, because a rewrite puts a new file in place.
 */
#include "platform/foundation/FileLock.h"
#include "TestSupport.h"
#include "platform/desktop/PendingNotificationStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::FileLock;
using platform::PendingNotificationStore;

namespace {
// Returns 0 if the file cannot be examined.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}
} // namespace

TEST(FileLock, OneHolderAtATimeUntilUnlocked) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Some.lock");
    FileLock first(path);
    ASSERT_TRUE(first.tryLock());
    // "Elsewhere" includes another FileLock object in the same process.
    EXPECT_TRUE(FileLock::isHeldElsewhere(path));
    FileLock second(path);
    EXPECT_FALSE(second.tryLock(20));
    first.unlock();
    EXPECT_FALSE(FileLock::isHeldElsewhere(path));
    EXPECT_TRUE(second.tryLock());
}

TEST(FileLock, AKilledHolderLeavesNoStaleLock) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Some.lock");
    // The pipe holds the parent back until the child has reported its attempt to lock.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        FileLock held(path);
        const char ok = held.tryLock() ? '1' : '0';
        [[maybe_unused]] auto written = write(ready[1], &ok, 1);
        // Keeps the lock held until SIGKILL ends the child, so no destructor gets to release it.
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    EXPECT_TRUE(FileLock::isHeldElsewhere(path));
    kill(child, SIGKILL);
    // kill() only sends the signal; waiting for the child's end makes sure that its lock is gone
    // before the check.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(FileLock::isHeldElsewhere(path));
    FileLock next(path);
    EXPECT_TRUE(next.tryLock());
    close(ready[0]);
    close(ready[1]);
}

TEST(FileLock, NoFolderNoLock) {
    FileLock lock(QStringLiteral("/nonexistent/wt-tests/Some.lock"));
    EXPECT_FALSE(lock.tryLock(20));
    // A lock file that cannot exist counts as not held.
    EXPECT_FALSE(FileLock::isHeldElsewhere(lock.path()));
}

TEST(PendingNotificationStore, AnUpdateThatChangesNothingWritesNothing) {
    QTemporaryDir folder;
    PendingNotificationStore store(folder.filePath("Pending.json"));
    auto emptyTheList = [](PendingNotificationStore::Contents& c) { c.requests.clear(); };
    // The first change puts the list on disk, even an empty one.
    ASSERT_TRUE(store.update(emptyTheList));
    ASSERT_TRUE(QFileInfo::exists(store.path()));
    const ino_t written = inodeOf(store.path());
    // Emptying an empty list, as every daily rebuild with reminders off does: the file stays as it was
    // (a rewrite is a new file put in place by rename).
    EXPECT_TRUE(store.update(emptyTheList));
    EXPECT_EQ(inodeOf(store.path()), written);

    platform::NotificationCategory category;
    category.identifier = QStringLiteral("OPEN_CATEGORY");
    ASSERT_TRUE(store.update([&](PendingNotificationStore::Contents& c) { c.categories = {category}; }));
    // A real change must replace the file, which shows that the unchanged inode above was no
    // accident.
    EXPECT_NE(inodeOf(store.path()), written);
    ASSERT_EQ(store.read().categories.size(), 1);
    EXPECT_EQ(store.read().categories.first().identifier, QStringLiteral("OPEN_CATEGORY"));
}

TEST(FileLock, AHolderThatRemovesItsFileOnTheWayOutLeavesOneLock) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Some.lock");
    FileLock first(path);
    ASSERT_TRUE(first.tryLock());
    // Once the file is gone, later lockers have to agree on one new file; two holders on different
    // inodes would not exclude each other.
    first.unlockAndRemove();
    EXPECT_FALSE(QFileInfo::exists(path));
    // Two after it: the first to come takes it, the other is kept out.
    FileLock second(path);
    FileLock third(path);
    ASSERT_TRUE(second.tryLock());
    EXPECT_FALSE(third.tryLock());
    EXPECT_TRUE(FileLock::isHeldElsewhere(path));
}
