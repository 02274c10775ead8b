// The trainer as its program starts it (src/app/main.cpp), with a watcher that reports the first painted
// window to the start-up benchmark through the pipe named by the first argument. A program of its own, so
// that the launch measured loads what the trainer loads and nothing of the benchmark's.
#include "FirstPaint.h"
#include "app/AppAssembly.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    const int fd = argc > 1 ? std::atoi(argv[1]) : 1;
    app::beginFontLoading();
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, argv);
    FirstPaint watcher(fd);
    qtApplication.installEventFilter(&watcher);
    // A second trainer ends at once, without a paint: the benchmark sees no report.
    return app::runTrainer();
}
