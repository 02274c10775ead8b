#include "core/WorkoutState.h"

#include "platform/UserDefaults.h"

int g_iStartSession = 0;
int g_iExerciseIndex = 0;
int g_iGender = 0;
int g_iCurrentExerciseId = 0;
QString g_strNextExerciseName;
bool g_bSessionFinished = false;

void setStartSession(int index) {
    const bool changed = index != g_iStartSession;
    g_iStartSession = index;
    auto& defaults = platform::UserDefaults::standard();
    if (changed || defaults.integer(QStringLiteral("StartSession")) != index) {
        defaults.setInteger(QStringLiteral("StartSession"), index);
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
