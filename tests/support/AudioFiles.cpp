/*
 * Builds short WAV and AIFF songs in memory, writes each out in one go and then lets TagLib add
 * the tags. tone() supplies the samples in the byte order of the container, little-endian for WAV
 * and big-endian for AIFF. The size fields are worked out from the sample bytes alone, so tagging
 * has to come after the file is written, when TagLib can adjust them.
 */
#include "AudioFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <fileref.h>
#include <tag.h>

#include <cmath>
#include <numbers>

namespace testsupport {

namespace {

constexpr quint32 kRate = 8000;

QByteArray tone(double seconds, bool bigEndian) {
    // A fraction of a frame is cut off: 0.25 seconds give 2000 frames and 4000 bytes.
    const auto frames = static_cast<int>(seconds * kRate);
    QByteArray samples(frames * 2, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i) {
        // The peak of 8000 is about a quarter of the 16-bit range, so the conversion cannot
        // overflow.
        const auto value = static_cast<qint16>(8000 * std::sin(2 * std::numbers::pi * 440.0 * i / kRate));
        uchar* at = reinterpret_cast<uchar*>(samples.data()) + 2 * i;
        if (bigEndian) {
            qToBigEndian(value, at);
        } else {
            qToLittleEndian(value, at);
        }
    }
    return samples;
}

// T decides how many bytes are written, so callers name it: appendLittle<quint16>(out, 1) adds 01
// 00, while a bare literal would be an int and add four bytes.
template <typename T> void appendLittle(QByteArray& out, T value) {
    uchar bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

template <typename T> void appendBig(QByteArray& out, T value) {
    uchar bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

// The sample rate as AIFF stores it: an 80-bit extended real.
void appendExtended(QByteArray& out, quint32 value) {
    // Finds the highest set bit. For 8000 that is bit 12, worth 4096. The value must be above 0,
    // since the format needs a leading one.
    int exponent = 31;
    while (exponent > 0 && !(value & (1u << exponent))) {
        --exponent;
    }
    appendBig<quint16>(out, static_cast<quint16>(16383 + exponent));
    // The leading one is stored, not implied, so the value is shifted until it reaches bit 63. For
    // 8000 the exponent field is 16395 and the mantissa starts with the byte FA.
    appendBig<quint64>(out, static_cast<quint64>(value) << (63 - exponent));
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // The result can be ignored, because opening the file fails if the folder is not there.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

TagLib::String toTag(const QString& text) {
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

} // namespace

bool retagSong(const QString& path, const SongTags& tags) {
    // With nothing to write the file is left untouched, and tags it already has stay.
    if (tags.title.isEmpty() && tags.artist.isEmpty() && tags.album.isEmpty()) {
        return true;
    }
    // false skips reading the audio properties, which are not needed for tagging.
    TagLib::FileRef file(QFile::encodeName(path).constData(), false);
    if (file.isNull() || !file.tag()) {
        return false;
    }
    file.tag()->setTitle(toTag(tags.title));
    file.tag()->setArtist(toTag(tags.artist));
    file.tag()->setAlbum(toTag(tags.album));
    return file.save();
}

bool writeWaveSong(const QString& path, double seconds, const SongTags& tags) {
    const QByteArray samples = tone(seconds, false);
    QByteArray bytes("RIFF");
    // 36 is 4 for WAVE, 24 for the format chunk and 8 for the header of the data chunk. One second
    // of sound gives 16036.
    appendLittle<quint32>(bytes, static_cast<quint32>(36 + samples.size()));
    bytes.append("WAVEfmt ");
    appendLittle<quint32>(bytes, 16);
    appendLittle<quint16>(bytes, 1); // PCM
    appendLittle<quint16>(bytes, 1); // mono
    appendLittle<quint32>(bytes, kRate);
    appendLittle<quint32>(bytes, kRate * 2);
    appendLittle<quint16>(bytes, 2);
    appendLittle<quint16>(bytes, 16);
    bytes.append("data");
    appendLittle<quint32>(bytes, static_cast<quint32>(samples.size()));
    bytes.append(samples);
    return writeFile(path, bytes) && retagSong(path, tags);
}

bool writeAiffSong(const QString& path, double seconds, const SongTags& tags) {
    const QByteArray samples = tone(seconds, true);
    QByteArray bytes("FORM");
    // 4 for AIFF, 26 for the COMM chunk with its header, and 16 for the SSND header with its two
    // zero fields. One second gives 16046.
    appendBig<quint32>(bytes, static_cast<quint32>(4 + 26 + 16 + samples.size()));
    bytes.append("AIFFCOMM");
    appendBig<quint32>(bytes, 18);
    appendBig<quint16>(bytes, 1);
    // This field counts frames, not bytes.
    appendBig<quint32>(bytes, static_cast<quint32>(samples.size() / 2));
    appendBig<quint16>(bytes, 16);
    appendExtended(bytes, kRate);
    bytes.append("SSND");
    appendBig<quint32>(bytes, static_cast<quint32>(8 + samples.size()));
    appendBig<quint32>(bytes, 0);
    appendBig<quint32>(bytes, 0);
    bytes.append(samples);
    return writeFile(path, bytes) && retagSong(path, tags);
}

} // namespace testsupport
