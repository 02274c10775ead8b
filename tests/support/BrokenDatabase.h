#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <vector>

class ExercisesAppDelegate;
struct sqlite3;

namespace testsupport {

// The ways the user database refuses a write, as a table of cases: each breaks the delegate's user
// database and mends it again. What a case holds (the other holder of the lock) goes with the table, also
// when a test fails halfway. Built into the screen folders' fixture (it needs core).
class BrokenDatabases {
public:
    enum class Fault { UnreachableFolder, FullDisk, ChangedSchema, Locked };
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
    };

    // The cases of `faults`, in the order of Fault.
    BrokenDatabases(ExercisesAppDelegate& delegate, std::initializer_list<Fault> faults);
    ~BrokenDatabases();
    BrokenDatabases(const BrokenDatabases&) = delete;
    BrokenDatabases& operator=(const BrokenDatabases&) = delete;

    std::vector<Case>::const_iterator begin() const { return m_cases.begin(); }
    std::vector<Case>::const_iterator end() const { return m_cases.end(); }

private:
    void unlock();

    ExercisesAppDelegate& m_delegate;
    // The delegate's database when the table was made, which every mend restores.
    QString m_stored;
    std::chrono::milliseconds m_busyTimeout;
    sqlite3* m_locker = nullptr;
    std::vector<Case> m_cases;
};

} // namespace testsupport
