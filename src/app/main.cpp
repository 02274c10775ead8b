#include "app/AppAssembly.h"

#include "core/ExercisesAppDelegate.h"

#include "platform/Application.h"
#include "platform/Device.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Workout Trainer"));
    QApplication::setOrganizationDomain(QStringLiteral("workouttrainer.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.workouttrainer.WorkoutTrainer"));

    platform::Device::parseArguments(QApplication::arguments());

    platform::Application application(app::makeApplicationDelegate());
    return application.exec();
}
