#pragma once

#include "catalogue/ExerciseInfo.h"

#include <QString>

// The record of one row of the exercise list; the list owns it, its cell and the detail screen only
// refer to it.
struct ImageCellInfo {
    QString m_strLocalImageFile;
    ExerciseInfo m_ExerciseInfo;
    // The row's position in the list.
    int m_iIndex = 0;
};
