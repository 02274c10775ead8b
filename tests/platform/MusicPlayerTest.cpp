#include "platform/foundation/MusicPlayer.h"
#include "AudioFiles.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

using platform::MediaItem;
using platform::MusicPlaybackState;
using platform::MusicRepeatMode;
using platform::MusicShuffleMode;

MediaItem song(quint64 id, const QString& path) {
    MediaItem item;
    item.persistentID = id;
    item.title = QStringLiteral("Song %1").arg(id);
    item.path = path;
    return item;
}

TEST(MusicPlayerTest, KeepsQueueAndModesUntilTheFirstPlay) {
    auto player = platform::makeQtMusicPlayer();
    EXPECT_TRUE(player->queue().empty());
    EXPECT_EQ(player->playbackState(), MusicPlaybackState::Stopped);
    // Nothing to play: no module is needed for it.
    player->play();
    EXPECT_EQ(player->playbackState(), MusicPlaybackState::Stopped);
    player->stop();

    const std::vector<MediaItem> queue{song(7, "/nowhere/a.wav"), song(9, "/nowhere/b.wav")};
    player->setQueue(queue);
    player->setRepeatMode(MusicRepeatMode::All);
    player->setShuffleMode(MusicShuffleMode::Songs);
    player->prepareToPlay();
    EXPECT_EQ(player->queue(), queue);
    EXPECT_EQ(player->repeatMode(), MusicRepeatMode::All);
    EXPECT_EQ(player->shuffleMode(), MusicShuffleMode::Songs);
    EXPECT_EQ(player->playbackState(), MusicPlaybackState::Stopped);
}

// Whatever the machine has in audio (often nothing here), the real player must neither crash nor hang,
// also on songs that cannot be played.
TEST(MusicPlayerTest, PlaysAndStopsOnQtMultimediaWithoutFuss) {
    const QString good = testsupport::homePath() + "/good.wav";
    ASSERT_TRUE(testsupport::writeWaveSong(good, 0.25, {"Good", "", ""}));
    auto player = platform::makeQtMusicPlayer();
    player->setQueue({song(1, testsupport::homePath() + "/missing.wav"), song(2, good)});
    player->setRepeatMode(MusicRepeatMode::All);
    player->setShuffleMode(MusicShuffleMode::Off);
    player->play();
    player->play(); // playing already: nothing changes
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
    const auto now = player->nowPlayingItem();
    ASSERT_TRUE(now.has_value());
    player->stop();
    EXPECT_EQ(player->playbackState(), MusicPlaybackState::Stopped);
    player.reset();
}

// Runs the event loop until the condition holds, for at most `ms` of real time: Qt Multimedia plays on
// its own threads, so no virtual clock paces it.
template <typename F> bool settle(F condition, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

// A song gone from the disk is skipped once; the player recovers, plays the next one to its end, and
// goes on to the one after.
TEST(MusicPlayerTest, AMissingSongSkipsOnlyItselfAndThePlayerGoesOn) {
    const QString missing = testsupport::homePath() + "/gone.wav";
    const QString next = testsupport::homePath() + "/next.wav";
    const QString after = testsupport::homePath() + "/after.wav";
    ASSERT_TRUE(testsupport::writeWaveSong(next, 0.3, {"Next", "", ""}));
    ASSERT_TRUE(testsupport::writeWaveSong(after, 0.3, {"After", "", ""}));
    auto player = platform::makeQtMusicPlayer();
    player->setQueue({song(1, missing), song(2, next), song(3, after)});
    player->setRepeatMode(MusicRepeatMode::All);
    player->setShuffleMode(MusicShuffleMode::Off);
    player->play();
    EXPECT_TRUE(settle([&] {
        const auto now = player->nowPlayingItem();
        return now && now->persistentID == 3;
    }));
    EXPECT_EQ(testsupport::logLines().filter("Cannot play").join('\n').toStdString(),
              ("Cannot play the song '" + missing + "': Resource not found.").toStdString());
    EXPECT_EQ(player->playbackState(), MusicPlaybackState::Playing);
    player->stop();
}

// A new queue that still holds the song playing (a song gone from the library was dropped) goes on
// with it instead of starting over.
TEST(MusicPlayerTest, ANewQueueWithTheSongPlayingGoesOnWithIt) {
    const QString first = testsupport::homePath() + "/first.wav";
    const QString second = testsupport::homePath() + "/second.wav";
    const QString third = testsupport::homePath() + "/third.wav";
    ASSERT_TRUE(testsupport::writeWaveSong(first, 0.2, {"First", "", ""}));
    ASSERT_TRUE(testsupport::writeWaveSong(second, 5.0, {"Second", "", ""}));
    ASSERT_TRUE(testsupport::writeWaveSong(third, 0.2, {"Third", "", ""}));
    auto player = platform::makeQtMusicPlayer();
    player->setQueue({song(1, first), song(2, second), song(3, third)});
    player->setRepeatMode(MusicRepeatMode::All);
    player->setShuffleMode(MusicShuffleMode::Off);
    player->play();
    ASSERT_TRUE(settle([&] {
        const auto now = player->nowPlayingItem();
        return now && now->persistentID == 2;
    }));
    player->setQueue({song(1, first), song(2, second)});
    const auto now = player->nowPlayingItem();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->persistentID, 2u);
    EXPECT_EQ(player->playbackState(), MusicPlaybackState::Playing);
    player->stop();
}

} // namespace
