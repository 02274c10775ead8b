#pragma once

#include <memory>

class ExercisesAppDelegate;

namespace workout {

// Registers the interface files of the workout screens.
void registerInterfaces();

// The application delegate with the home screen as the root of its navigation stack.
std::shared_ptr<ExercisesAppDelegate> makeApplicationDelegate();

} // namespace workout
