#include "WorkoutInterfaces.h"

#include "RootViewController.h"

#include "ExercisesAppDelegate.h"

namespace workout {

void registerInterfaces() {}

std::shared_ptr<ExercisesAppDelegate> makeApplicationDelegate() {
    registerInterfaces();
    return std::make_shared<ExercisesAppDelegate>([] { return std::make_shared<RootViewController>(); });
}

} // namespace workout
