#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Tags written into a made file; empty ones are left out.
struct SongTags {
    QString title;
    QString artist;
    QString album;
};

// Short mono 16-bit sine tones, made by code and tagged through TagLib's own writers.
// `seconds` of sound at 8 kHz; returns false when the file could not be written or tagged.
bool writeWaveSong(const QString& path, double seconds, const SongTags& tags = {});
bool writeAiffSong(const QString& path, double seconds, const SongTags& tags = {});
// Rewrites the tags of a made file in place.
bool retagSong(const QString& path, const SongTags& tags);

} // namespace testsupport
