// The reference: a bare Qt Widgets window in a program that links nothing else.
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv) {
    const int fd = argc > 1 ? std::atoi(argv[1]) : 1;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    FirstPaint watcher(fd);
    application.installEventFilter(&watcher);
    QWidget window;
    window.resize(390, 844);
    window.show();
    return QApplication::exec();
}
