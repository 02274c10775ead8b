#pragma once

// What upgrade_child writes to its pipe at the end of its navigation.
struct UpgradeReport {
    // The longest time between two turns of the main thread's 4-ms timer, and how many were longer than
    // 100 and 50 ms: a frame cannot come sooner.
    double longestStallMs = 0;
    int stallsOver100Ms = 0;
    int stallsOver50Ms = 0;
    // From the first paint to the end of the launch's index build (about 0 when there was none to build),
    // and to the end of the navigation.
    double buildMs = 0;
    double navigatedMs = 0;
    int rounds = 0;
    // ru_maxrss at the end: the peak of the whole run, build included.
    long long peakKiB = 0;
};
