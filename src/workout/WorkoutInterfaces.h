#pragma once

namespace workout {

// Registers the interface files of the workout screens' views; the app calls it at start.
void registerInterfaces();

} // namespace workout
