// Starts the trainer offscreen on a temporary home, walks to each screen and saves the window as
// <screen>-<phone|pad>.png, into the folder given as the first argument or docs/screenshots/.
#include "RootViewController.h"
#include "StartPreviewViewController.h"
#include "WorkoutInterfaces.h"

#include "ExercisesAppDelegate.h"

#include "Application.h"
#include "Device.h"
#include "NavigationController.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Lets the run loop turn for a while: animations and delayed loads run on it.
void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool shoot(QWidget* window, const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool render(platform::UserInterfaceIdiom idiom, const QString& folder) {
    platform::Device::setIdiom(idiom);
    const bool pad = idiom == platform::UserInterfaceIdiom::Pad;
    const QString device = pad ? QStringLiteral("pad") : QStringLiteral("phone");
    platform::UserDefaults::resetStandard();
    // The gender is known, so START goes straight to the preview.
    platform::UserDefaults::standard().setBool(QStringLiteral("Male"), true);
    // The first session done, so the preview shows its completion mark.
    platform::UserDefaults::standard().setString(QStringLiteral("COMPLETED_SESSION_1"),
                                                 QStringLiteral("YES"));

    std::shared_ptr<ExercisesAppDelegate> delegate = workout::makeApplicationDelegate();
    platform::Application application(delegate);
    application.launch();
    QWidget* window = delegate->window.get();
    window->resize(pad ? QSize(1024, 768) : QSize(390, 844));
    wait(300);
    bool written = shoot(window, folder, QStringLiteral("home-") + device);

    auto* home = dynamic_cast<RootViewController*>(delegate->navigationController->topViewController());
    if (!home) {
        std::fprintf(stderr, "no home screen\n");
        return false;
    }
    home->start_o->click();
    wait(800);
    if (!dynamic_cast<StartPreviewViewController*>(delegate->navigationController->topViewController())) {
        std::fprintf(stderr, "START did not open the start preview\n");
        return false;
    }
    written = shoot(window, folder, QStringLiteral("start-preview-") + device) && written;
    delegate->navigationController->popToRootViewController(false);
    wait(50);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary home\n");
        return 1;
    }
    QDir().mkpath(home.filePath(QStringLiteral("data")));
    QDir().mkpath(home.filePath(QStringLiteral("config")));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    if (!qEnvironmentVariableIsSet("WORKOUT_TRAINER_BUNDLE")) {
        qputenv("WORKOUT_TRAINER_BUNDLE", WT_BUNDLE_DIR);
    }

    QApplication qtApplication(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(WT_SOURCE_DIR "/docs/screenshots");
    QDir().mkpath(folder);

    bool written = render(platform::UserInterfaceIdiom::Phone, folder);
    written = render(platform::UserInterfaceIdiom::Pad, folder) && written;
    return written ? 0 : 1;
}
