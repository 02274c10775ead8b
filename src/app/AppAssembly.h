#pragma once

#include <memory>

class ExercisesAppDelegate;

namespace app {

// Registers the interface files of every folder. Each folder keeps its own list in
// src/<folder>/<Folder>Interfaces.cpp (<folder>::registerInterfaces()); this calls them all, and registers
// the screens that one folder opens of another (app/Openings.h).
void registerInterfaces();

// The bundle's style sheet for the whole application; the screens stay readable without it.
void applyStyleSheet();

// The whole application: interfaces registered, style sheet applied, and the delegate whose navigation
// stack starts at the home screen.
std::shared_ptr<ExercisesAppDelegate> makeApplicationDelegate();

// Begins reading the system's font descriptions on a worker thread. Called first in main, before the
// QApplication is made, so that the reading, the longest step before the first layout, runs alongside the
// application's own start; runTrainer calls it too, in case main did not.
void beginFontLoading();

// The trainer's start once its QApplication exists: the names, the arguments, one trainer per user, then
// the application in its run loop. The exit code.
int runTrainer();

} // namespace app
