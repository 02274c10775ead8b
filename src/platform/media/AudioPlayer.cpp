/*
 * Hands a sound file's path to the shared sound-effect service and estimates by the clock when it
 * ends. The service reports nothing back here, so m_playing can stay true after the end;
 * isPlaying() also checks the time.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/SoundEffectService.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Looked up at each use and possibly null, so callers check it.
SoundEffectService* service() {
    return Services::instance().soundEffects.get();
}

} // namespace

AudioPlayer::AudioPlayer(QString path, double duration) : m_path(std::move(path)), m_duration(duration) {}

AudioPlayer::~AudioPlayer() {
    stop();
}

std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        log(QStringLiteral("Sound not found '%1'").arg(path));
        return nullptr;
    }
    // The private constructor is out of std::make_unique's reach. An unreadable length becomes 0,
    // so isPlaying() is false right after play().
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(path, waveFileDuration(path).value_or(0.0)));
}

bool AudioPlayer::prepareToPlay() {
    SoundEffectService* effects = service();
    if (!effects) {
        return false;
    }
    effects->prepare(m_path);
    return true;
}

bool AudioPlayer::play() {
    SoundEffectService* effects = service();
    if (!effects) {
        return false;
    }
    effects->play(m_path, m_volume);
    m_playing = true;
    // Playing again moves the end: at uptime 12 a 1.5-second sound ends at 13.5.
    m_endsAt = Clock::current().uptime().count() + m_duration;
    return true;
}

void AudioPlayer::stop() {
    // Only a sound of this player still sounding is stopped; another player of the same file may
    // have started it again meanwhile.
    if (!isPlaying()) {
        m_playing = false;
        return;
    }
    m_playing = false;
    if (SoundEffectService* effects = service()) {
        effects->stop(m_path);
    }
}

bool AudioPlayer::isPlaying() const {
    return m_playing && Clock::current().uptime().count() < m_endsAt;
}

void AudioPlayer::setVolume(double volume) {
    // NaN would pass through std::clamp, so non-finite values become full volume.
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
}

} // namespace platform
