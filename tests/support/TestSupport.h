#pragma once

#include "platform/foundation/VirtualClock.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

class QWidget;
class QAbstractButton;
class QLabel;

namespace testsupport {

// Every test runs with a fresh temporary home (XDG folders), fresh user defaults and notification
// centre, recording fakes for the platform services, a virtual clock and captured log lines.
platform::VirtualClock& clock();
QString homePath();
QString dataHome();
// The user database where the trainer keeps it under the test's data home.
QString userDatabase();
QString configHome();
// Log lines written since the test started.
const QStringList& logLines();
int logCount(const QString& line);
void clearLog();

// Runs SQL against a database file, failing the test on an error.
void execSql(const QString& path, const QStringList& statements);

// One result in the user database, as stored.
struct SavedRow {
    int exerciseId = -1;
    QString date;
    QString time;
    int achieved = -1;
    double calories = -1.0;
};
// The results in the user database at `path`, in the order they were saved; none when it cannot be read.
std::vector<SavedRow> savedRows(const QString& path);

// Files the process writes may grow to `bytes` at most, as on a full disk; -1 lifts the limit again
// (each test starts without one).
void setFileSizeLimit(long long bytes);

// Advances the virtual clock, running what falls due.
void advance(platform::Seconds by);
inline void advance(double seconds) {
    advance(platform::Seconds(seconds));
}

// True while a push, pop or presentation slides in some window, which then takes no taps.
bool sliding();
// Advances in small steps until the condition holds and nothing slides, as long as a user would wait.
template <typename F> bool waitFor(F condition, double seconds = 5.0) {
    for (double waited = 0; waited < seconds; waited += 0.05) {
        if (condition() && !sliding()) {
            return true;
        }
        advance(0.05);
    }
    return condition() && !sliding();
}

// The visible, enabled button showing `text` inside `root` (or any top-level widget); nullptr if none.
QAbstractButton* findButton(const QString& text, QWidget* root = nullptr);
// The visible label showing `text` inside `root` (or any top-level widget); nullptr if none.
QLabel* findLabel(const QString& text, QWidget* root = nullptr);
// Taps the button with `text` as a user would; fails the test when it is not visible and enabled.
bool tap(const QString& text, QWidget* root = nullptr);
bool tap(QAbstractButton* button);
// The alert that says no program opened `url` is up; answers it with OK.
bool answerLinkNotOpened(const QUrl& url);

} // namespace testsupport
