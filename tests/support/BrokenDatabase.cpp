/*
 * Builds a table of ways to make the user database refuse a write, each with a step that breaks it
 * and one that mends it. A test goes through the cases, breaks, tries its write and mends before
 * moving on. The steps work on the delegate and on members of this object, so they may run only
 * while both exist.
 */
#include "BrokenDatabase.h"

#include "TestSupport.h"
#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

namespace testsupport {

BrokenDatabases::BrokenDatabases(ExercisesAppDelegate& delegate, std::initializer_list<Fault> faults)
    : m_delegate(delegate), m_stored(delegate.userDataDBPath), m_busyTimeout(db::Connection::busyTimeout()) {
    const auto wanted = [&faults](Fault fault) {
        return std::find(faults.begin(), faults.end(), fault) != faults.end();
    };
    // SQLite creates a missing file but not a missing folder, so the database cannot be opened.
    if (wanted(Fault::UnreachableFolder)) {
        m_cases.push_back(
            {"unreachable folder",
             [this] { m_delegate.userDataDBPath = testsupport::homePath() + "/no such folder/UserData.sql"; },
             [this] { m_delegate.userDataDBPath = m_stored; }});
    }
    if (wanted(Fault::FullDisk)) {
        m_cases.push_back({"full disk", [] { testsupport::setFileSizeLimit(0); },
                           [] { testsupport::setFileSizeLimit(-1); }});
    }
    if (wanted(Fault::ChangedSchema)) {
        m_cases.push_back(
            {"changed schema",
             [this] {
                 db::Connection connection(m_stored);
                 ASSERT_TRUE(connection.exec("DROP TABLE Achievement"));
                 // The table keeps its name but loses its columns: the file still opens, and
                 // statements that use the old columns fail.
                 ASSERT_TRUE(connection.exec(
                     "CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, Other TEXT)"));
             },
             [this] {
                 // The file is removed so that it is created afresh; rows saved before are lost
                 // with it.
                 QFile::remove(m_stored);
                 m_delegate.checkAndCreateDatabase();
             }});
    }
    if (wanted(Fault::Locked)) {
        m_cases.push_back({"locked database",
                           [this] {
                               // Another holder of the lock that does not let go within the busy time-out.
                               db::Connection::setBusyTimeout(std::chrono::milliseconds(50));
                               sqlite3_open(m_stored.toUtf8().constData(), &m_locker);
                               // The handle stays open on purpose, since closing it would end the
                               // transaction and release the lock.
                               sqlite3_exec(m_locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                           },
                           [this] { unlock(); }});
    }
}

BrokenDatabases::~BrokenDatabases() {
    unlock();
}

// Can run twice, from mendIt and from the destructor; the null check makes the second call only
// set the time-out again. Closing rolls back the open transaction.
void BrokenDatabases::unlock() {
    if (m_locker) {
        sqlite3_close(m_locker);
        m_locker = nullptr;
    }
    db::Connection::setBusyTimeout(m_busyTimeout);
}

} // namespace testsupport
