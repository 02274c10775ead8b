/*
 * Holds the queue, repeat mode and shuffle mode in a front object, so that they can be set and
 * read back before a real player exists. The first play() with songs queued goes through load(),
 * which makes the player and gives it that state. From then on each setter updates the local copy
 * and passes the value on, which keeps the two in step.
 */
#include "platform/foundation/MusicPlayer.h"

#include "platform/media/MediaModule.h"

namespace platform {

namespace {

// Keeps the queue and the modes itself and hands them to the module's player once music first plays.
class ModuleMusicPlayer final : public MusicPlayer {
public:
    void setQueue(const std::vector<MediaItem>& items) override {
        m_queue = items;
        if (m_backend) {
            m_backend->setQueue(items);
        }
    }
    std::vector<MediaItem> queue() const override { return m_queue; }

    void setRepeatMode(MusicRepeatMode mode) override {
        m_repeat = mode;
        if (m_backend) {
            m_backend->setRepeatMode(mode);
        }
    }
    MusicRepeatMode repeatMode() const override { return m_repeat; }

    void setShuffleMode(MusicShuffleMode mode) override {
        m_shuffle = mode;
        if (m_backend) {
            m_backend->setShuffleMode(mode);
        }
    }
    MusicShuffleMode shuffleMode() const override { return m_shuffle; }

    void prepareToPlay() override {
        // Before the first play there is nothing loaded to ready; the first play readies itself.
        if (m_backend) {
            m_backend->prepareToPlay();
        }
    }

    void play() override {
        // An empty queue alone does not get the module loaded; once a backend exists, it decides
        // what playing an empty queue means.
        if (m_queue.empty() && !m_backend) {
            return;
        }
        if (MusicPlayer* backend = load()) {
            backend->play();
        }
    }

    void stop() override {
        if (m_backend) {
            m_backend->stop();
        }
    }

    MusicPlaybackState playbackState() const override {
        return m_backend ? m_backend->playbackState() : MusicPlaybackState::Stopped;
    }

    std::optional<MediaItem> nowPlayingItem() const override {
        if (m_backend) {
            return m_backend->nowPlayingItem();
        }
        // Until there is a backend this is the queue's first song, even with shuffle set: a queue
        // of A, B, C answers A.
        return m_queue.empty() ? std::nullopt : std::optional<MediaItem>(m_queue.front());
    }

private:
    MusicPlayer* load() {
        if (!m_backend && !m_failed) {
            if (auto create = MediaModule::musicPlayerFactory()) {
                m_backend.reset(create(&MediaModule::host()));
            }
            // One failed attempt is final: later play() calls do nothing instead of trying the
            // factory again, while the queue and modes can still be set and read.
            m_failed = !m_backend;
            if (m_backend) {
                // The modes go in before the queue because QtMusicPlayer draws its playing order
                // in setQueue(). With shuffle already set, any song can come first; set
                // afterwards, setShuffleMode() would keep the queue's first song at the head.
                m_backend->setRepeatMode(m_repeat);
                m_backend->setShuffleMode(m_shuffle);
                m_backend->setQueue(m_queue);
            }
        }
        return m_backend.get();
    }

    std::vector<MediaItem> m_queue;
    MusicRepeatMode m_repeat = MusicRepeatMode::Default;
    MusicShuffleMode m_shuffle = MusicShuffleMode::Default;
    std::unique_ptr<MusicPlayer> m_backend;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<MusicPlayer> makeQtMusicPlayer() {
    return std::make_unique<ModuleMusicPlayer>();
}

} // namespace platform
