#include "WorkoutState.h"
