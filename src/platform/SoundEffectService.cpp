#include "SoundEffectService.h"

#include "Log.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QSet>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

quint32 le32(const char* p) {
    return static_cast<quint32>(static_cast<unsigned char>(p[0])) |
           static_cast<quint32>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<quint32>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<quint32>(static_cast<unsigned char>(p[3])) << 24;
}

quint16 le16(const char* p) {
    return static_cast<quint16>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;
// A sound effect file has a handful of chunks; more means damage, not a reason to read on.
constexpr int kMaxChunks = 64;

class QtSoundEffectService final : public SoundEffectService {
public:
    QtSoundEffectService() : m_context(new QObject) {}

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
        if (!waveFileDuration(path)) {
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
            log(QStringLiteral("Cannot play the sound '%1'").arg(path));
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
            log(QStringLiteral("No audio output: sound effects are silent"));
        }
    }

    QObject* m_context;
    QHash<QString, QSoundEffect*> m_effects;
    QSet<QString> m_broken;
    QPointer<QMediaDevices> m_devices;
    bool m_hasOutput = false;
    bool m_silenceLogged = false;
};

} // namespace

std::unique_ptr<SoundEffectService> makeQtSoundEffectService() {
    return std::make_unique<QtSoundEffectService>();
}

std::optional<double> waveFileDuration(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    char riff[12];
    if (file.read(riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bits = 0;
    bool haveFormat = false;
    for (int i = 0; i < kMaxChunks; ++i) {
        char header[8];
        if (file.read(header, 8) != 8) {
            return std::nullopt;
        }
        const quint32 size = le32(header + 4);
        const qint64 body = file.pos();
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < 16) {
                return std::nullopt;
            }
            char fmt[40] = {};
            const qint64 wanted = std::min<qint64>(size, sizeof fmt);
            if (file.read(fmt, wanted) != wanted) {
                return std::nullopt;
            }
            quint16 format = le16(fmt);
            channels = le16(fmt + 2);
            sampleRate = le32(fmt + 4);
            bits = le16(fmt + 14);
            if (format == kFormatExtensible && wanted >= 26) {
                format = le16(fmt + 24); // the sub-format's first two bytes
            }
            const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool real = format == kFormatFloat && bits == 32;
            if (!(pcm || real) || channels == 0 || channels > 8 || sampleRate == 0 || sampleRate > 384000) {
                return std::nullopt;
            }
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat) {
                return std::nullopt;
            }
            // Streams write a placeholder size; what the file holds is what plays.
            const qint64 bytes = std::min<qint64>(size, file.size() - body);
            const double frameBytes = channels * (bits / 8.0);
            return static_cast<double>(bytes) / (frameBytes * sampleRate);
        }
        if (!file.seek(body + size + (size & 1))) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace platform
