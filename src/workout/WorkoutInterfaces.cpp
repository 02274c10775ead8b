#include "WorkoutInterfaces.h"
