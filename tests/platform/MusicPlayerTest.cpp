#include "platform/MusicPlayer.h"
#include "AudioFiles.h"
#include "TestSupport.h"

#include <QCoreApplication>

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

} // namespace
