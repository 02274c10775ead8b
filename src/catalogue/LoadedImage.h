#pragma once

#include <QPixmap>
#include <QString>

// One preloaded row's picture.
struct LoadedImage {
    // Null until the decode has reported, and when the file decodes in neither way.
    QPixmap m_oImage;
    QString m_strModule;
    // Full path of the picture file.
    QString m_strFile;
    int m_iTag = 0;
    // The row the slot belongs to.
    int m_iParentIndex = 0;
    // Set once the main thread has taken over the finished decode.
    bool m_bReady = false;
};
