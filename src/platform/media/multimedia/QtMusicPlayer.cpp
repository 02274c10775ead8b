#include "platform/media/MediaModule.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QLibrary>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <random>

namespace platform {

namespace {

// Qt 6.4's GStreamer player uses elements it could not make: without GStreamer's base plugins it crashes
// while it is built. Empty when the elements it needs are there (or GStreamer is not Qt's backend).
QStringList missingGStreamerElements() {
    const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
    if (!backend.isEmpty() && backend != "gstreamer") {
        return {};
    }
    QLibrary gstreamer(QStringLiteral("gstreamer-1.0"), 0);
    if (!gstreamer.load()) {
        return {};
    }
    using Init = int (*)(int*, char***, void**);
    using Find = void* (*)(const char*);
    using Unref = void (*)(void*);
    const auto init = reinterpret_cast<Init>(gstreamer.resolve("gst_init_check"));
    const auto find = reinterpret_cast<Find>(gstreamer.resolve("gst_element_factory_find"));
    const auto unref = reinterpret_cast<Unref>(gstreamer.resolve("gst_object_unref"));
    if (!init || !find || !unref || !init(nullptr, nullptr, nullptr)) {
        return {QStringLiteral("GStreamer itself")};
    }
    QStringList missing;
    for (const char* name : {"uridecodebin", "audioconvert", "audioresample", "volume", "videoconvert",
                             "videoscale", "input-selector", "queue"}) {
        if (void* factory = find(name)) {
            unref(factory);
        } else {
            missing.append(QString::fromLatin1(name));
        }
    }
    return missing;
}

// Plays the queue one song after another on one QMediaPlayer. With shuffle it keeps its own playing
// order, drawn again each time the queue comes round; a song that cannot be played is skipped.
class QtMusicPlayer final : public MusicPlayer {
public:
    explicit QtMusicPlayer(const MediaModuleHost& host) : m_host(host), m_random(std::random_device{}()) {
        makeMediaPlayer();
    }

    ~QtMusicPlayer() override {
        // Without the application Qt Multimedia has shut down; the process is ending.
        if (QCoreApplication::instance()) {
            delete m_player;
        }
    }

    void setQueue(const std::vector<MediaItem>& items) override {
        const bool wasPlaying = m_playing;
        if (const auto playing = wasPlaying ? currentSong() : std::nullopt; playing && !m_skipPending) {
            // The song playing goes on when it is still queued; the rest follow in the new queue's order.
            const MediaItem& now = m_queue[*playing];
            const auto kept = std::find_if(items.begin(), items.end(), [&](const MediaItem& item) {
                return item.persistentID == now.persistentID && item.path == now.path;
            });
            if (kept != items.end()) {
                const auto at = static_cast<std::size_t>(kept - items.begin());
                m_queue = items;
                m_failures = 0;
                drawOrder(at);
                m_loaded = static_cast<long>(at);
                return;
            }
        }
        m_player->stop();
        m_queue = items;
        m_failures = 0;
        drawOrder(std::nullopt);
        m_loaded = -1;
        ++m_source;
        if (wasPlaying) {
            startCurrent();
        }
    }
    std::vector<MediaItem> queue() const override { return m_queue; }

    void setRepeatMode(MusicRepeatMode mode) override { m_repeat = mode; }
    MusicRepeatMode repeatMode() const override { return m_repeat; }

    void setShuffleMode(MusicShuffleMode mode) override {
        const bool was = shuffling();
        m_shuffle = mode;
        if (was != shuffling()) {
            // The song playing stays; the rest follow in the new order.
            drawOrder(currentSong());
        }
    }
    MusicShuffleMode shuffleMode() const override { return m_shuffle; }

    void prepareToPlay() override {
        if (!m_queue.empty()) {
            load();
        }
    }

    void play() override {
        if (m_playing || m_queue.empty()) {
            return;
        }
        if (QMediaDevices::audioOutputs().isEmpty() && !m_silenceLogged) {
            m_silenceLogged = true;
            m_host.log(QStringLiteral("No audio output: music is silent"));
        }
        m_playing = true;
        startCurrent();
    }

    void stop() override {
        m_playing = false;
        m_player->stop();
    }

    MusicPlaybackState playbackState() const override {
        return m_playing ? MusicPlaybackState::Playing : MusicPlaybackState::Stopped;
    }

    std::optional<MediaItem> nowPlayingItem() const override {
        const auto song = currentSong();
        return song ? std::optional<MediaItem>(m_queue[*song]) : std::nullopt;
    }

private:
    void makeMediaPlayer() {
        m_player = new QMediaPlayer;
        m_output = new QAudioOutput(m_player);
        m_player->setAudioOutput(m_output);
        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player,
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia) {
                                 songEnded();
                             } else if (status == QMediaPlayer::InvalidMedia) {
                                 songFailed(QStringLiteral("not a song Qt can play"));
                             }
                         });
        QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_player,
                         [this](QMediaPlayer::Error, const QString& error) { songFailed(error); });
    }

    void replaceMediaPlayer() {
        // It may be delivering the call that got here.
        m_player->disconnect();
        m_player->stop();
        m_player->deleteLater();
        makeMediaPlayer();
        m_loaded = -1;
    }

    bool shuffling() const {
        return m_shuffle == MusicShuffleMode::Songs || m_shuffle == MusicShuffleMode::Albums;
    }

    std::optional<std::size_t> currentSong() const {
        if (m_order.empty()) {
            return std::nullopt;
        }
        return m_order[std::min(m_position, m_order.size() - 1)];
    }

    // A new playing order, with `first` (when given) at its head.
    void drawOrder(std::optional<std::size_t> first) {
        m_order.resize(m_queue.size());
        std::iota(m_order.begin(), m_order.end(), std::size_t{0});
        if (shuffling()) {
            std::shuffle(m_order.begin(), m_order.end(), m_random);
        }
        m_position = 0;
        if (first) {
            const auto at = std::find(m_order.begin(), m_order.end(), *first);
            if (shuffling() && at != m_order.end()) {
                std::iter_swap(m_order.begin(), at);
            } else {
                m_position = static_cast<std::size_t>(at - m_order.begin());
            }
        }
    }

    void load() {
        const auto song = currentSong();
        if (!song) {
            return;
        }
        if (m_loaded != static_cast<long>(*song)) {
            m_loaded = static_cast<long>(*song);
            ++m_source;
            m_player->setSource(QUrl::fromLocalFile(m_queue[*song].path));
        }
    }

    void startCurrent() {
        load();
        m_player->setPosition(0);
        m_player->play();
    }

    void advance() {
        if (m_repeat == MusicRepeatMode::One) {
            return;
        }
        ++m_position;
        if (m_position >= m_order.size()) {
            if (m_repeat == MusicRepeatMode::None) {
                m_position = 0;
                m_playing = false;
                return;
            }
            drawOrder(std::nullopt);
        }
    }

    void songEnded() {
        if (!m_playing) {
            return;
        }
        m_failures = 0;
        advance();
        if (m_playing) {
            startCurrent();
        }
    }

    // One failed source reports itself more than once (an error, then its status). The song is skipped
    // once, on a later turn and on a new media player: Qt's GStreamer pipeline fails every later source
    // once one has failed.
    void songFailed(const QString& error) {
        if (m_skipPending || !m_playing || !currentSong()) {
            return;
        }
        m_skipPending = true;
        QMetaObject::invokeMethod(
            m_player,
            [this, error, source = m_source] {
                m_skipPending = false;
                if (source == m_source) {
                    skipFailed(error);
                }
            },
            Qt::QueuedConnection);
    }

    void skipFailed(const QString& error) {
        const auto song = currentSong();
        if (!song || !m_playing) {
            return;
        }
        replaceMediaPlayer();
        m_host.log(QStringLiteral("Cannot play the song '%1': %2").arg(m_queue[*song].path, error));
        // Every song failed in turn: stop instead of going round for ever.
        if (++m_failures >= m_queue.size()) {
            m_host.log(QStringLiteral("No song of the queue can be played"));
            stop();
            return;
        }
        m_loaded = -1;
        const MusicRepeatMode repeat = m_repeat;
        if (m_repeat == MusicRepeatMode::One) {
            m_repeat = MusicRepeatMode::All;
        }
        advance();
        m_repeat = repeat;
        if (m_playing) {
            startCurrent();
        }
    }

    MediaModuleHost m_host;
    QMediaPlayer* m_player;
    QAudioOutput* m_output;
    std::mt19937 m_random;
    std::vector<MediaItem> m_queue;
    std::vector<std::size_t> m_order;
    std::size_t m_position = 0;
    long m_loaded = -1;
    // Counts the sources set, so that a failure reported for one is not taken for the next.
    quint64 m_source = 0;
    bool m_skipPending = false;
    std::size_t m_failures = 0;
    MusicRepeatMode m_repeat = MusicRepeatMode::Default;
    MusicShuffleMode m_shuffle = MusicShuffleMode::Default;
    bool m_playing = false;
    bool m_silenceLogged = false;
};

} // namespace

} // namespace platform

extern "C" Q_DECL_EXPORT platform::MusicPlayer*
wt_create_music_player(const platform::MediaModuleHost* host) {
    if (!host) {
        return nullptr;
    }
    const QStringList missing = platform::missingGStreamerElements();
    if (!missing.isEmpty()) {
        host->log(QStringLiteral("Music cannot play: GStreamer lacks %1 (gstreamer1.0-plugins-base)")
                      .arg(missing.join(QStringLiteral(", "))));
        return nullptr;
    }
    return new platform::QtMusicPlayer(*host);
}
