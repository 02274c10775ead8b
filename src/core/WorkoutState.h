#pragma once

#include <QString>

// The program-wide workout state: one value each for the whole process.
extern int g_iStartSession;      // 0-based index of the current session in the plan's row order
extern int g_iExerciseIndex;     // 0 to 5 within the session
extern int g_iGender;            // 0 not yet known, 1 male, 2 female
extern int g_iCurrentExerciseId; // exercise shown on the exercise screen
extern QString g_strNextExerciseName;
extern bool g_bSessionFinished;

// Makes `index` the current session and stores it under "StartSession" at once, so that a crash
// after a session does not bring the user back to it.
void setStartSession(int index);

// Back to the values a new process starts with.
void resetWorkoutState();
