#pragma once

#include "platform/foundation/MediaLibrary.h"

#include <memory>
#include <vector>

namespace platform {

// The values the delegate passes: repeat all is 3, shuffle songs 2 and shuffle off 1.
enum class MusicRepeatMode { Default = 0, None = 1, One = 2, All = 3 };
enum class MusicShuffleMode { Default = 0, Off = 1, Songs = 2, Albums = 3 };
enum class MusicPlaybackState { Stopped = 0, Playing = 1, Paused = 2 };

// The music player: a queue of songs played one after another. With shuffle the player chooses the
// playing order; the queue stays in the order given. Playing while playing changes nothing.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;

    virtual void setQueue(const std::vector<MediaItem>& items) = 0;
    virtual std::vector<MediaItem> queue() const = 0;
    virtual void setRepeatMode(MusicRepeatMode mode) = 0;
    virtual MusicRepeatMode repeatMode() const = 0;
    virtual void setShuffleMode(MusicShuffleMode mode) = 0;
    virtual MusicShuffleMode shuffleMode() const = 0;
    // Readies the first song, so that play starts at once.
    virtual void prepareToPlay() = 0;
    virtual void play() = 0;
    // Ends the song playing; the next play starts it from its beginning.
    virtual void stop() = 0;
    virtual MusicPlaybackState playbackState() const = 0;
    // The song playing or next to play, or none.
    virtual std::optional<MediaItem> nowPlayingItem() const = 0;
};

// The player on Qt Multimedia, which lives in the media module: the module is loaded at the first play,
// so that a launch that only sets the queue stays light.
std::unique_ptr<MusicPlayer> makeQtMusicPlayer();

} // namespace platform
