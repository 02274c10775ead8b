#include "app/AppAssembly.h"

#include "core/ExercisesAppDelegate.h"

#include "platform/Application.h"
#include "platform/DesktopNotificationService.h"
#include "platform/Device.h"
#include "platform/SingleInstance.h"
#include "platform/SystemdUserTimer.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstring>

int main(int argc, char** argv) {
    // The reminder timer's headless delivery: no window, so no display is needed.
    const QByteArray delivery = platform::SystemdUserTimer::deliveryArgument().toUtf8();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], delivery.constData()) == 0) {
            QCoreApplication coreApplication(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("Workout Trainer"));
            return platform::runHeadlessNotificationDelivery();
        }
    }

    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Workout Trainer"));
    QApplication::setOrganizationDomain(QStringLiteral("workouttrainer.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.workouttrainer.WorkoutTrainer"));

    platform::Device::parseArguments(QApplication::arguments());

    // One trainer per user, before anything is read or written: a second start brings the first to the
    // front and ends, so two copies never write their settings over each other's. The session bus,
    // whose connection the launch would wait for, is left until the home screen shows.
    platform::SingleInstance instance(QStringLiteral("org.workouttrainer.WorkoutTrainer"));
    if (!instance.claim(platform::SingleInstance::BusName::Later)) {
        return 0;
    }
    QObject::connect(&instance, &platform::SingleInstance::activationRequested,
                     &platform::SingleInstance::raiseWindows);

    platform::Application application(app::makeApplicationDelegate());
    application.performAfterFirstPaint(&instance, [&instance] { instance.registerOnBus(); });
    return application.exec();
}
