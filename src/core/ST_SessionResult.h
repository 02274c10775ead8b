#pragma once

// One exercise's result in the running session.
struct ST_SessionResult {
    int m_iExerciseId = 0;
    int m_iAchieved = 0;      // repetitions or seconds; 0 for a skipped exercise
    double m_dbCalorie = 0.0; // the exercise's calories factor
};
