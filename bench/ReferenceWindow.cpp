// The reference: a plain Qt Widgets window of the trainer's window size (given by the benchmark, which
// asks the trainer) with as much text as the home screen (seven buttons, three labels), in a program that
// links nothing else, so both pay for fonts and for as many painted pixels.
#include "FirstPaint.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv) {
    const int fd = argc > 1 ? std::atoi(argv[1]) : 1;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    FirstPaint watcher(fd);
    application.installEventFilter(&watcher);

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    QFont bold = window.font();
    bold.setPointSize(13);
    bold.setBold(true);
    for (const char* text : {"Workout Trainer", "Your personal trainer", "Session 1"}) {
        auto* label = new QLabel(QString::fromLatin1(text));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    auto* start = new QPushButton(QStringLiteral("START"));
    start->setFont(bold);
    start->setMinimumHeight(76);
    column->addWidget(start);
    auto* grid = new QGridLayout;
    int i = 0;
    for (const char* text : {"RESULTS", "DIFFICULTY", "INFORMATION", "SETTINGS", "TIPS", "OTHER APPS"}) {
        auto* button = new QPushButton(QString::fromLatin1(text));
        button->setFont(bold);
        button->setMinimumHeight(76);
        grid->addWidget(button, i / 2, i % 2);
        ++i;
    }
    column->addLayout(grid);
    const int width = argc > 3 ? std::atoi(argv[2]) : 0;
    const int height = argc > 3 ? std::atoi(argv[3]) : 0;
    window.resize(width > 0 && height > 0 ? QSize(width, height) : QSize(390, 844));
    window.show();
    return QApplication::exec();
}
