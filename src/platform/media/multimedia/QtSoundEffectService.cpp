#include "platform/media/MediaModule.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QSet>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

class QtSoundEffectService final : public SoundEffectService {
public:
    explicit QtSoundEffectService(const MediaModuleHost& host) : m_host(host), m_context(new QObject) {}

    ~QtSoundEffectService() override {
        if (QCoreApplication::instance()) {
            delete m_context;
        }
        // Without the application Qt Multimedia has shut down and the effects cannot be torn down
        // safely; the process is ending, so they are left to it.
    }

    void play(const QString& path, double volume) override {
        QSoundEffect* sound = effect(path);
        if (!sound) {
            return;
        }
        sound->setVolume(static_cast<float>(std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0));
        if (sound->isPlaying()) {
            sound->stop();
        }
        sound->play();
    }

    void stop(const QString& path) override {
        if (QSoundEffect* sound = m_effects.value(path)) {
            sound->stop();
        }
    }

    void prepare(const QString& path) override { effect(path); }

private:
    QSoundEffect* effect(const QString& path) {
        if (path.isEmpty() || m_broken.contains(path)) {
            return nullptr;
        }
        if (QSoundEffect* sound = m_effects.value(path)) {
            return sound;
        }
        // Qt waits forever on a file it cannot decode, so look at it first.
        if (!m_host.isPlayableWave(path)) {
            giveUp(path);
            return nullptr;
        }
        // Without a device Qt warns at every turn; the effect is made once there is one.
        if (!hasOutput()) {
            return nullptr;
        }
        auto* sound = new QSoundEffect(m_context);
        QObject::connect(sound, &QSoundEffect::statusChanged, m_context, [this, path, sound] {
            if (sound->status() == QSoundEffect::Error && m_effects.value(path) == sound) {
                m_effects.remove(path);
                sound->deleteLater();
                giveUp(path);
            }
        });
        sound->setSource(QUrl::fromLocalFile(path));
        m_effects.insert(path, sound);
        return sound;
    }

    void giveUp(const QString& path) {
        if (!m_broken.contains(path)) {
            m_broken.insert(path);
            m_host.log(QStringLiteral("Cannot play the sound '%1'").arg(path));
        }
    }

    // Asked once, then kept up to date as devices come and go.
    bool hasOutput() {
        if (!m_devices) {
            m_devices = new QMediaDevices(m_context);
            QObject::connect(m_devices, &QMediaDevices::audioOutputsChanged, m_context,
                             [this] { updateOutput(); });
            updateOutput();
        }
        return m_hasOutput;
    }

    void updateOutput() {
        // An effect keeps the device it was made for; new ones follow the new default device.
        for (QSoundEffect* sound : std::as_const(m_effects)) {
            sound->stop();
            sound->deleteLater();
        }
        m_effects.clear();
        m_hasOutput = !QMediaDevices::audioOutputs().isEmpty();
        if (!m_hasOutput && !m_silenceLogged) {
            m_silenceLogged = true;
            m_host.log(QStringLiteral("No audio output: sound effects are silent"));
        }
    }

    MediaModuleHost m_host;
    QObject* m_context;
    QHash<QString, QSoundEffect*> m_effects;
    QSet<QString> m_broken;
    QPointer<QMediaDevices> m_devices;
    bool m_hasOutput = false;
    bool m_silenceLogged = false;
};

} // namespace

} // namespace platform

extern "C" Q_DECL_EXPORT platform::SoundEffectService*
wt_create_sound_effect_service(const platform::MediaModuleHost* host) {
    return host ? new platform::QtSoundEffectService(*host) : nullptr;
}
