#pragma once

#include "core/ST_SessionResult.h"

#include <QColor>
#include <QMap>
#include <QString>

#include <vector>

// What the session screens show: plans, exercise names, target texts, completion marks, tile colours.
struct SessionSelectorUtility {
    // Session number ("%d") -> its six exercise ids ("%d,%d,%d,%d,%d,%d"); gender 2 reads the female plan.
    static QMap<QString, QString> getSessionInfos(int gender);
    // Whether the session plan of `gender` and its exercises can be read from the resource database; when
    // not, a log line says why. No session may start on a plan that cannot be read, nor may anything about
    // sessions be stored from it.
    static bool canReadSessionPlan(int gender);
    // Exercise id ("%d") -> name.
    static QMap<QString, QString> getExerciseInfos();
    // The same keys -> "%d %@" of suggested target and unit.
    static QMap<QString, QString> getTargetInfos(const QMap<QString, QString>& exercises);
    static void markSessionCompleted(int sessionNumber, const std::vector<ST_SessionResult>& results);
    static bool isSessionCompleted(int sessionNumber);
    static QColor getSelectedBgColor();
    static QColor getUnSelectedBgColor();
};
