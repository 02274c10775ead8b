#pragma once

#include <QString>

#include <memory>

namespace platform {

// Plays one short sound file through the sound-effect service, always from its beginning. It counts as
// playing for the file's length on the platform clock. Destroying a player that still plays stops it.
class AudioPlayer {
public:
    // nullptr, with a log line, when the file does not exist.
    static std::unique_ptr<AudioPlayer> create(const QString& path);
    ~AudioPlayer();

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    QString path() const { return m_path; }
    // Seconds; 0 for a file that is no WAV we can read (the service then skips it).
    double duration() const { return m_duration; }

    // Loads the sound ahead; false without a sound-effect service.
    bool prepareToPlay();
    // Starts the sound; false without a sound-effect service.
    bool play();
    void stop();
    bool isPlaying() const;

    // 0.0 to 1.0; takes effect at the next play.
    double volume() const { return m_volume; }
    void setVolume(double volume);

private:
    AudioPlayer(QString path, double duration);

    QString m_path;
    double m_duration;
    double m_volume = 1.0;
    bool m_playing = false;
    // Clock uptime when the sound has played out.
    double m_endsAt = 0.0;
};

} // namespace platform
