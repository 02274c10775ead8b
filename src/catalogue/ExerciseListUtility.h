#pragma once

#include "catalogue/ExerciseInfo.h"

#include <vector>

// Reads the illustrated exercise list; no state.
struct ExerciseListUtility {
    // The exercises that have a `List` row, by name in byte order, each with its list picture; empty when
    // the resource database cannot be read.
    static std::vector<ExerciseInfo> getExerciseList();
};
