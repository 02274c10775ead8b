#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What a song file says of itself.
struct SongTags {
    bool playable = false; // false: not audio that can be played, and nothing else is set
    double seconds = 0;
    QString title;
    QString artist;
    QString album;
};

// Tag texts are kept to their first 1,024 characters. No real title, artist or album comes near it, and
// a file whose tags hold megabytes then costs no more than any other in the scan, the cache and the
// screens.
inline constexpr qsizetype kMaxTagTextLength = 1024;

// `text` cut to kMaxTagTextLength, never between the two halves of a character.
inline void cutTagText(QString& text) {
    if (text.size() > kMaxTagTextLength) {
        const bool splitsPair = text.at(kMaxTagTextLength - 1).isHighSurrogate();
        text.truncate(splitsPair ? kMaxTagTextLength - 1 : kMaxTagTextLength);
    }
}

// TagLib, which reads the songs' tags, is a large library with thousands of symbols to bind: it lives in a
// module that is loaded when the music folders are first scanned, so that the trainer's start does not
// wait for it.
namespace SongTagsModule {

struct Functions {
    // The file's tags and length.
    void (*read)(const QString* path, SongTags* tags);
    // The file name extensions of the formats it reads, in lower case.
    void (*extensions)(QStringList* extensions);
};

// The module's functions, loading it on first use (from any thread); nullptr when it cannot be loaded,
// with the reason in `error`.
const Functions* load(QString* error);

} // namespace SongTagsModule

} // namespace platform
