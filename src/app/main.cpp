/*
 * Chooses between two ways to run: delivering a notification without a window, or starting the
 * full trainer.
 */
#include "app/AppAssembly.h"

#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/SystemdUserTimer.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstring>

int main(int argc, char** argv) {
    // The reminder timer's headless delivery: no window, so no display is needed.
    const QByteArray delivery = platform::SystemdUserTimer::deliveryArgument().toUtf8();
    // The argument counts at any position after the program name, and must be settled before a
    // QApplication, which needs a display, is made.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], delivery.constData()) == 0) {
            QCoreApplication coreApplication(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("Workout Trainer"));
            return platform::runHeadlessNotificationDelivery();
        }
    }

    app::beginFontLoading();
    QApplication qtApplication(argc, argv);
    return app::runTrainer();
}
