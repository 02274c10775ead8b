/*
 * Holds the process-wide workout values; the session index is also written to the settings, the
 * others live in memory.
 */
#include "core/WorkoutState.h"

#include "core/SettingKeys.h"

int g_iStartSession = 0;
int g_iExerciseIndex = 0;
int g_iGender = 0;
int g_iCurrentExerciseId = 0;
QString g_strNextExerciseName;
bool g_bSessionFinished = false;

void setStartSession(int index) {
    const bool changed = index != g_iStartSession;
    g_iStartSession = index;
    // The stored value is compared too: after a reset, memory says 0 while the setting may still
    // hold 3.
    if (changed || keys::kStartSession.get() != index) {
        keys::kStartSession.set(index);
    }
}

void resetWorkoutState() {
    g_iStartSession = 0;
    g_iExerciseIndex = 0;
    g_iGender = 0;
    g_iCurrentExerciseId = 0;
    g_strNextExerciseName.clear();
    g_bSessionFinished = false;
}
