#include "platform/desktop/PendingNotificationStore.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::NotificationRequest;
using platform::PendingNotificationStore;

namespace {

PendingNotificationStore::Entry entry(const QString& id) {
    const QDateTime now = QDateTime::currentDateTime();
    NotificationRequest request;
    request.identifier = id;
    request.title = QStringLiteral("Workout Trainer");
    request.body = QStringLiteral("Time for your exercises!");
    request.fireDate = now.addDays(1);
    return {request, now};
}

QStringList identifiers(const PendingNotificationStore& store) {
    QStringList ids;
    for (const PendingNotificationStore::Entry& e : store.read().requests) {
        ids << e.request.identifier;
    }
    return ids;
}

bool add(PendingNotificationStore& store, const QString& id) {
    return store.update([&id](PendingNotificationStore::Contents& c) { c.requests.append(entry(id)); });
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class PendingNotificationStoreTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(QFileInfo(m_store.path()).path()); }
    QString lockPath() const { return m_store.path() + ".lock"; }

    PendingNotificationStore m_store{PendingNotificationStore::standardPath()};
};

} // namespace

// A kill between the lock file's creation and the writing of its holder leaves it empty; an hour later
// it must not keep every change out.
TEST_F(PendingNotificationStoreTest, AnEmptyLockFileLeftByAKillIsRemoved) {
    ASSERT_TRUE(add(m_store, "Alarm_1"));
    writeFile(lockPath(), {});
    QFile lock(lockPath());
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    lock.close();

    EXPECT_TRUE(add(m_store, "Alarm_2"));
    EXPECT_EQ(identifiers(m_store), QStringList({"Alarm_1", "Alarm_2"}));
    EXPECT_EQ(testsupport::logCount("Removed the abandoned lock file " + lockPath()), 1);
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

// With the file-size limit at 0 the lock file is made but its holder cannot be written, as on a full
// disk: the log says so rather than that another program holds the lock.
TEST_F(PendingNotificationStoreTest, ALockFileThatCannotBeWrittenIsToldAsSuch) {
    ASSERT_TRUE(add(m_store, "Alarm_1"));
    testsupport::setFileSizeLimit(0);
    EXPECT_FALSE(add(m_store, "Alarm_2"));
    testsupport::setFileSizeLimit(-1);
    EXPECT_EQ(testsupport::logLines().filter("is locked").size(), 0)
        << testsupport::logLines().join("\n").toStdString();
    EXPECT_EQ(testsupport::logCount("Pending notifications: the lock file " + lockPath() +
                                    " cannot be written; nothing changed"),
              1)
        << testsupport::logLines().join("\n").toStdString();
    EXPECT_EQ(identifiers(m_store), QStringList({"Alarm_1"}));
}

// Room for the lock file but not for the new list: the old list stays whole.
TEST_F(PendingNotificationStoreTest, AFullDiskKeepsTheOldList) {
    ASSERT_TRUE(add(m_store, "Alarm_1"));
    ASSERT_TRUE(add(m_store, "Alarm_2"));
    const qint64 size = QFileInfo(m_store.path()).size();
    testsupport::setFileSizeLimit(size / 2);
    EXPECT_FALSE(add(m_store, "Alarm_3"));
    testsupport::setFileSizeLimit(-1);
    EXPECT_EQ(QFileInfo(m_store.path()).size(), size);
    EXPECT_EQ(identifiers(m_store), QStringList({"Alarm_1", "Alarm_2"}));
    EXPECT_EQ(testsupport::logLines().filter("Pending notifications could not be written").size(), 1);
}

// What a kill between the write of a new list and its rename leaves goes at the next change; nothing
// else beside the list is touched.
TEST_F(PendingNotificationStoreTest, StaleTemporaryFilesGoAtTheNextChange) {
    ASSERT_TRUE(add(m_store, "Alarm_1"));
    const QString folder = QFileInfo(m_store.path()).path();
    for (const char* name : {"PendingNotifications.json.Ab3dE9", "PendingNotifications.json.zzzzzz"}) {
        writeFile(folder + "/" + name, "{\"requests\": [");
    }
    writeFile(folder + "/PendingNotifications.json.damaged", "kept");
    ASSERT_TRUE(add(m_store, "Alarm_2"));
    EXPECT_EQ(QDir(folder).entryList({"PendingNotifications.json*"}, QDir::Files, QDir::Name),
              QStringList({"PendingNotifications.json", "PendingNotifications.json.damaged"}));
    EXPECT_EQ(testsupport::logLines().filter("removed the stale temporary file").size(), 2);
    EXPECT_EQ(identifiers(m_store), QStringList({"Alarm_1", "Alarm_2"}));
}

// A file far longer than any list the trainer keeps is damaged; one with too many requests gives the
// first of them; a change that would pass the count is refused and leaves the file as it was.
TEST_F(PendingNotificationStoreTest, TheFileAndItsRequestsAreBounded) {
    const QString aside = m_store.path() + ".damaged";
    QByteArray padded = "{\"requests\": []}";
    padded += QByteArray(PendingNotificationStore::kMaxFileBytes, ' ');
    writeFile(m_store.path(), padded);
    EXPECT_TRUE(m_store.read().requests.isEmpty());
    EXPECT_EQ(QFileInfo(aside).size(), padded.size());
    EXPECT_EQ(testsupport::logCount("Pending notifications were damaged; moved to " + aside), 1);

    PendingNotificationStore::Contents many;
    for (int i = 0; i < 600; ++i) {
        many.requests.append(entry(QStringLiteral("Alarm_%1").arg(i)));
    }
    ASSERT_TRUE(m_store.update([&many](PendingNotificationStore::Contents& c) {
        c.requests = many.requests.first(PendingNotificationStore::kMaxRequests);
    }));
    QFile stored(m_store.path());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray atTheLimit = stored.readAll();
    stored.close();
    EXPECT_FALSE(add(m_store, "Alarm_more"));
    EXPECT_EQ(testsupport::logCount("Pending notifications: more than 64 requests; nothing changed"), 1);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), atTheLimit);
    stored.close();

    // Written by another hand: only the first 64 are read.
    QByteArray hostile = atTheLimit;
    const QByteArray oneEntry = "{\"identifier\": \"Alarm_x\", \"fireDate\": \"2100-01-01T00:00:00.000Z\", "
                                "\"added\": \"2000-01-01T00:00:00.000Z\"}, ";
    hostile.replace("\"requests\": [", "\"requests\": [" + oneEntry.repeated(536));
    writeFile(m_store.path(), hostile);
    const QList<PendingNotificationStore::Entry> read = m_store.read().requests;
    EXPECT_EQ(read.size(), PendingNotificationStore::kMaxRequests);
    EXPECT_EQ(read.value(0).request.identifier, "Alarm_x");
    EXPECT_EQ(testsupport::logCount("Pending notifications: more than 64 requests in " + m_store.path() +
                                    "; the rest are left out"),
              1);
}
