#include "Screens.h"
#include "Stage.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

// Renders the trainer's screens offscreen at phone and tablet size, each from a fresh start, as
// <screen>-<device>[-<state>].png into the folder given as the first argument, $WT_SCREENSHOT_DIR or
// docs/screenshots/.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("WORKOUT_TRAINER_BUNDLE")) {
        qputenv("WORKOUT_TRAINER_BUNDLE", WT_BUNDLE_DIR);
    }
    QApplication qtApplication(argc, argv);

    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        folder = qEnvironmentVariableIsSet("WT_SCREENSHOT_DIR")
                     ? qEnvironmentVariable("WT_SCREENSHOT_DIR")
                     : QStringLiteral(WT_SOURCE_DIR "/docs/screenshots");
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }

    // $WT_SCREENSHOTS, a comma-separated list of screen names, renders only those.
    const QStringList only =
        qEnvironmentVariable("WT_SCREENSHOTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    bool written = true;
    for (const screenshots::Screen& screen : screenshots::screens()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(screen.name))) {
            continue;
        }
        for (const screenshots::Form& form : screenshots::forms()) {
            screenshots::Stage stage(form, folder);
            if (!screen.render(stage)) {
                std::fprintf(stderr, "%s at %s size is not complete\n", screen.name, qPrintable(form.name));
                written = false;
            }
        }
    }
    return written ? 0 : 1;
}
