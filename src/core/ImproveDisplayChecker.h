#pragma once

// Decides when the home screen offers the Improve page; counts the launches of a version.
struct ImproveDisplayChecker {
    static void doActionWhenAppOpened();
    static bool canDisplay();
};
