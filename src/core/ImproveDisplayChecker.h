#pragma once

#include <QString>

// Decides when the home screen offers the Improve page: from the fourth launch of a version (short
// version and build number) on, until the page is answered; a new version counts again from one.
struct ImproveDisplayChecker {
    // "<short version>_<build number>" of the running trainer.
    static QString getCurrentVersion();
    // Counts one launch; called once per process, before the home screen first shows.
    static void doActionWhenAppOpened();
    static bool canDisplay();
};
