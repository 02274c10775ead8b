#include "WorkoutInterfaces.h"

#include "ExercisesAppDelegate.h"

#include "Application.h"
#include "Device.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Workout Trainer"));
    QApplication::setOrganizationDomain(QStringLiteral("workouttrainer.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.workouttrainer.WorkoutTrainer"));

    platform::Device::parseArguments(QApplication::arguments());

    platform::Application application(workout::makeApplicationDelegate());
    return application.exec();
}
