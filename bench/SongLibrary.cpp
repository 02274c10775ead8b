/*
 * Fills a folder with numbered WAV songs whose paths and tags derive from the index alone, so
 * equal counts give equal names.
 */
#include "SongLibrary.h"

#include "AudioFiles.h"

namespace bench {

bool writeSongLibrary(const QString& folder, int songs) {
    for (int i = 0; i < songs; ++i) {
        // Song 1712 falls in album 17, which wraps round to artist 0: "Artist 0/Album 17/01712
        // Track.wav".
        const int album = i / 100;
        const QString path = QStringLiteral("%1/Artist %2/Album %3/%4 Track.wav")
                                 .arg(folder)
                                 .arg(album % 17)
                                 .arg(album)
                                 .arg(i, 5, 10, QLatin1Char('0'));
        const testsupport::SongTags tags{QStringLiteral("Song %1").arg(i),
                                         QStringLiteral("Artist %1").arg(album % 17),
                                         QStringLiteral("Album %1").arg(album)};
        // The first failure ends the run; songs already written stay on disk.
        if (!testsupport::writeWaveSong(path, 0.05, tags)) {
            return false;
        }
    }
    return true;
}

} // namespace bench
