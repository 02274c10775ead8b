#pragma once

#include <QString>

// One exercise of the illustrated list.
struct ExerciseInfo {
    QString m_strName;
    QString m_strDesc;
    // File name of its list picture (the `Icon` of its `List` row).
    QString m_strImage;
    int m_iId = 0;
};
