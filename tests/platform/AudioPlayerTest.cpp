/*
 * Plays sounds through the sound effect service and checks the player's state, its volume and the
 * lengths read from WAVE files. Most tests write small files into the test home and use a fake
 * service that records what it was asked to do. The player takes its length from the file and uses
 * it with the clock to tell whether it is still playing. The last two tests run the Qt service,
 * where only its log and the player's return values can be checked.
 */
#include "platform/media/AudioPlayer.h"
#include "Fakes.h"
#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/SoundEffectService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <limits>

using platform::AudioPlayer;

namespace {

// Describes a file for writeWave. The defaults give 4000 frames of 16-bit mono at 8000 a second,
// which is half a second; tests change single fields to make variants and broken files.
struct Wave {
    quint16 format = 1;
    quint16 channels = 1;
    quint32 rate = 8000;
    quint16 bits = 16;
    quint32 frames = 4000;
    // A chunk of odd size before the samples, as tagging tools write.
    bool listChunk = false;
    // Declares more samples than the file holds.
    quint32 declaredExtra = 0;
    bool withData = true;
};

// Writes the low byte first, as WAVE files need whatever the host's byte order: 8000 is 0x1F40 and
// becomes 40 1F.
void put16(QByteArray& out, quint16 v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

// The low half goes first, so all four bytes run from lowest to highest.
void put32(QByteArray& out, quint32 v) {
    put16(out, static_cast<quint16>(v & 0xFFFF));
    put16(out, static_cast<quint16>(v >> 16));
}

// Silence, so that a machine with speakers stays quiet.
QString writeWave(const QString& name, const Wave& w = {}) {
    // Bytes per frame times frames: the defaults give 4000 * 1 * 2 = 8000.
    const quint32 dataBytes = w.frames * w.channels * (w.bits / 8u);
    QByteArray body("WAVE");
    body.append("fmt ");
    // The size of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16.
    put32(body, 16);
    put16(body, w.format);
    put16(body, w.channels);
    put32(body, w.rate);
    put32(body, w.rate * w.channels * (w.bits / 8u));
    put16(body, static_cast<quint16>(w.channels * (w.bits / 8u)));
    put16(body, w.bits);
    if (w.listChunk) {
        body.append("LIST");
        put32(body, 3);
        body.append("abc");
        // Chunks start at even offsets, so an odd one gets a pad byte that its size of 3 does not
        // count. A reader that skips only 3 bytes would miss the samples chunk.
        body.append('\0');
    }
    if (w.withData) {
        body.append("data");
        // With extra bytes declared, the header promises more than is appended below, like a file
        // that was cut short.
        put32(body, dataBytes + w.declaredExtra);
        body.append(QByteArray(static_cast<int>(dataBytes), '\0'));
    }
    QByteArray file("RIFF");
    // The size covers everything after this field, "WAVE" included, so the body has to be complete
    // first.
    put32(file, static_cast<quint32>(body.size()));
    file.append(body);
    const QString path = testsupport::homePath() + "/" + name;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    // The QFile closes as it leaves the function, so the bytes are on disk when the caller uses
    // the path.
    return path;
}

QString writeBytes(const QString& name, const QByteArray& bytes) {
    const QString path = testsupport::homePath() + "/" + name;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

TEST(AudioPlayerTest, PlaysThroughTheServiceForTheFilesLength) {
    const QString path = writeWave("half.wav"); // 4000 frames at 8 kHz
    auto player = AudioPlayer::create(path);
    ASSERT_NE(player, nullptr);
    EXPECT_DOUBLE_EQ(player->duration(), 0.5);
    EXPECT_FALSE(player->isPlaying());

    EXPECT_TRUE(player->prepareToPlay());
    EXPECT_EQ(testsupport::soundEffects().prepared, QStringList{path});
    // Set after preparing, yet the volume must still reach the service with play().
    player->setVolume(0.4);
    EXPECT_TRUE(player->play());
    auto& played = testsupport::soundEffects().played;
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, path);
    EXPECT_DOUBLE_EQ(played[0].volume, 0.4);

    EXPECT_TRUE(player->isPlaying());
    // The sound lasts 0.5 s: at 0.49 it still plays, and at 0.51 it has ended by the clock alone,
    // with no stop sent to the service.
    testsupport::advance(0.49);
    EXPECT_TRUE(player->isPlaying());
    testsupport::advance(0.02);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(testsupport::soundEffects().stopped.isEmpty());
}

TEST(AudioPlayerTest, StopsOnlyASoundStillPlaying) {
    const QString path = writeWave("half.wav");
    auto& effects = testsupport::soundEffects();
    {
        auto player = AudioPlayer::create(path);
        player->play();
        player->stop();
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(effects.stopped, QStringList{path});
    }
    // Released while sounding: the sound stops with it.
    auto player = AudioPlayer::create(path);
    player->play();
    player.reset();
    // One entry is from stop() in the block above and one from this release. The first player's
    // own destruction added none, since it was no longer playing.
    EXPECT_EQ(effects.stopped, QStringList({path, path}));

    // Released after it has played out: nothing left to stop.
    player = AudioPlayer::create(path);
    player->play();
    testsupport::advance(1.0);
    player.reset();
    EXPECT_EQ(effects.stopped.size(), 2);
}

TEST(AudioPlayerTest, MissingFileGivesNoPlayerAndALogLine) {
    const QString missing = testsupport::homePath() + "/nothing.wav";
    const QString folder = testsupport::homePath();
    // A path with no file, a directory and a null string must all fail in the same way.
    for (const QString& path : {missing, folder, QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(AudioPlayer::create(path), nullptr);
        EXPECT_EQ(testsupport::logCount("Sound not found '" + path + "'"), 1);
    }
    EXPECT_TRUE(testsupport::soundEffects().played.empty());
}

TEST(AudioPlayerTest, VolumeStaysBetweenZeroAndOne) {
    struct Case {
        double set;
        double kept;
    };
    const Case cases[] = {
        {0.0, 0.0}, {0.7, 0.7}, {-1.0, 0.0}, {2.5, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0}};
    auto player = AudioPlayer::create(writeWave("half.wav"));
    EXPECT_DOUBLE_EQ(player->volume(), 1.0);
    for (const Case& c : cases) {
        player->setVolume(c.set);
        EXPECT_DOUBLE_EQ(player->volume(), c.kept) << c.set;
    }
}

TEST(AudioPlayerTest, WithoutAServiceNothingPlays) {
    platform::Services::instance().soundEffects.reset();
    // Making a player needs only the file; a missing service shows when it is asked to prepare or
    // play.
    auto player = AudioPlayer::create(writeWave("half.wav"));
    EXPECT_FALSE(player->prepareToPlay());
    EXPECT_FALSE(player->play());
    EXPECT_FALSE(player->isPlaying());
}

TEST(AudioPlayerTest, ReadsTheLengthOfWaveFiles) {
    struct Case {
        const char* name;
        Wave wave;
        double seconds; // < 0: not playable
    };
    // The length counts frames, not samples: 11025 frames at 11025 a second last 1 s, whatever the
    // number of channels.
    Wave stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    stereo8.rate = 11025;
    stereo8.frames = 11025;
    // Format 3 is floating point, and 12000 frames at 48000 a second last 0.25 s.
    Wave floats;
    floats.format = 3;
    floats.bits = 32;
    floats.rate = 48000;
    floats.frames = 12000;
    Wave tagged;
    tagged.listChunk = true;
    // Declares 16000 bytes, a full second, but holds 8000. The length must follow the bytes
    // present, so 0.5 s.
    Wave cut;
    cut.declaredExtra = 8000;
    Wave compressed;
    compressed.format = 0x55;
    // 12 bits do not fill whole bytes, so this depth is refused.
    Wave odd;
    odd.bits = 12;
    Wave silentHeader;
    silentHeader.withData = false;
    // A rate of zero would make the length a division by zero, so the file must give no length.
    Wave noRate;
    noRate.rate = 0;
    const Case cases[] = {
        {"16-bit mono", Wave{}, 0.5},
        {"8-bit stereo", stereo8, 1.0},
        {"32-bit float", floats, 0.25},
        {"chunk before the samples", tagged, 0.5},
        {"cut short", cut, 0.5},
        {"compressed", compressed, -1},
        {"12-bit", odd, -1},
        {"no samples chunk", silentHeader, -1},
        {"zero rate", noRate, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto seconds = platform::waveFileDuration(writeWave("case.wav", c.wave));
        if (c.seconds < 0) {
            EXPECT_FALSE(seconds.has_value());
        } else {
            ASSERT_TRUE(seconds.has_value());
            EXPECT_NEAR(*seconds, c.seconds, 1e-9);
        }
    }
    // No header at all, a header that ends after four bytes, and no file: each gives an empty
    // result instead of a length.
    EXPECT_FALSE(platform::waveFileDuration(writeBytes("junk.wav", "not a sound at all")).has_value());
    EXPECT_FALSE(platform::waveFileDuration(writeBytes("short.wav", "RIFF")).has_value());
    EXPECT_FALSE(platform::waveFileDuration(testsupport::homePath() + "/none.wav").has_value());
}

TEST(AudioPlayerTest, ShippedEffectsAreReadable) {
    for (const char* name : {"start", "Ding"}) {
        SCOPED_TRACE(name);
        const QString path = platform::Bundle::main().pathForResource(name, "wav");
        // An empty path means that the bundle has no such sound; the test ends there, as the
        // length check would tell nothing more.
        ASSERT_FALSE(path.isEmpty());
        const auto seconds = platform::waveFileDuration(path);
        ASSERT_TRUE(seconds.has_value());
        EXPECT_GT(*seconds, 0.0);
    }
}

// Whatever the machine has in audio (often nothing here), the real service must neither crash nor hang.
TEST(AudioPlayerTest, QtServicePlaysOrStaysSilentWithoutFuss) {
    auto service = platform::makeQtSoundEffectService();
    const QString good = writeWave("good.wav");
    service->prepare(good);
    service->play(good, 1.0);
    // The same file is started again while the first sound may still be running, with another
    // volume.
    service->play(good, 0.5);
    QCoreApplication::processEvents();
    service->stop(good);
    // Stopping a path that was never played must do nothing.
    service->stop(testsupport::homePath() + "/never-played.wav");

    static const char kDamaged[] = "RIFF\x10\0\0\0WAVEjunkjunk";
    // The array holds zero bytes, so its length is passed on; a plain string would end at the
    // first of them. The 1 taken off is the closing zero that the compiler adds.
    const QString damaged = writeBytes("damaged.wav", QByteArray(kDamaged, sizeof kDamaged - 1));
    const QString missing = testsupport::homePath() + "/missing.wav";
    // The second round goes through the path for sounds already known to fail, which must not log
    // again.
    for (int i = 0; i < 2; ++i) {
        service->play(damaged, 1.0);
        service->play(missing, 1.0);
        // Lets errors that Qt reports through the event loop arrive before the log is counted.
        QCoreApplication::processEvents();
    }
    // Logged once each, then skipped.
    EXPECT_EQ(testsupport::logCount("Cannot play the sound '" + damaged + "'"), 1);
    EXPECT_EQ(testsupport::logCount("Cannot play the sound '" + missing + "'"), 1);
    EXPECT_EQ(testsupport::logCount("Cannot play the sound '" + good + "'"), 0);
    service.reset();
}

TEST(AudioPlayerTest, PlayerOnTheQtService) {
    platform::Services::instance().soundEffects = platform::makeQtSoundEffectService();
    auto player = AudioPlayer::create(writeWave("quiet.wav"));
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->prepareToPlay());
    EXPECT_TRUE(player->play());
    QCoreApplication::processEvents();
    // The player goes before the service, so a sound still playing can be stopped while its
    // service is in the slot.
    player.reset();
    platform::Services::instance().soundEffects.reset();
}

} // namespace
