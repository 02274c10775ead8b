#include "ExercisesAppDelegate.h"
