#pragma once

#include <QString>

// One entry of the exercise catalogue.
struct ExerciseProperties {
    QString name;
    QString description;
    QString pictureName1;
    QString pictureName2;
    QString completeUnit;
};
