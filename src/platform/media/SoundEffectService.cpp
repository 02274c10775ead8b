/*
 * Passes sound effect calls to a backend made on demand, and separately works out how long a WAVE
 * file plays by reading its chunk headers. The two halves share no state. The duration comes from
 * the format chunk's sample layout and the data chunk's size, without reading the samples
 * themselves, and a file that does not fit the expected structure gives nullopt.
 */
#include "platform/foundation/SoundEffectService.h"

#include "platform/foundation/Log.h"
#include "platform/media/MediaModule.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Each byte goes through unsigned char so that values from 0x80 up are not sign-extended into the
// higher bits. Bytes 44 AC 00 00 give 0xAC44, which is 44100.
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

// Forwards to the media module, loaded when the first sound is prepared or played.
class ModuleSoundEffectService final : public SoundEffectService {
public:
    void play(const QString& path, double volume) override {
        if (SoundEffectService* backend = load()) {
            backend->play(path, volume);
        }
    }
    // Does not load the module: without a backend nothing has been played, so there is nothing to
    // stop.
    void stop(const QString& path) override {
        if (m_backend) {
            m_backend->stop(path);
        }
    }
    void prepare(const QString& path) override {
        if (SoundEffectService* backend = load()) {
            backend->prepare(path);
        }
    }

private:
    SoundEffectService* load() {
        if (!m_backend && !m_failed) {
            if (auto create = MediaModule::soundEffectFactory()) {
                m_backend.reset(create(&MediaModule::host()));
            }
            // Remembers a failed attempt, so that later sounds are silently dropped instead of
            // running the factory each time.
            m_failed = !m_backend;
        }
        return m_backend.get();
    }

    std::unique_ptr<SoundEffectService> m_backend;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<SoundEffectService> makeQtSoundEffectService() {
    return std::make_unique<ModuleSoundEffectService>();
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
            // The fields read below reach up to byte 15, so a shorter chunk cannot describe the
            // samples.
            if (size < 16) {
                return std::nullopt;
            }
            char fmt[40] = {};
            // Reads at most 40 bytes, enough for the sub-format at offset 24; a longer chunk's
            // remainder is passed over by the seek at the end of the loop.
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
            // The accepted depths are all whole bytes, and channels and rate are not zero, so the
            // division for the duration cannot be by zero.
            const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool real = format == kFormatFloat && bits == 32;
            if (!(pcm || real) || channels == 0 || channels > 8 || sampleRate == 0 || sampleRate > 384000) {
                return std::nullopt;
            }
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // Without a format there is no way to turn bytes into seconds, so the format chunk has
            // to come first.
            if (!haveFormat) {
                return std::nullopt;
            }
            // Streams write a placeholder size; what the file holds is what plays.
            const qint64 bytes = std::min<qint64>(size, file.size() - body);
            // A frame is one sample for every channel. With 2 channels of 16 bits it is 4 bytes,
            // so 176400 bytes at 44100 frames a second last 176400 / (4 * 44100) = 1 second.
            const double frameBytes = channels * (bits / 8.0);
            return static_cast<double>(bytes) / (frameBytes * sampleRate);
        }
        // Chunks start at even offsets, so an odd size is followed by a padding byte: a body of 5
        // bytes is skipped as 6. Counting from the body's start makes the result independent of
        // how much of it was read.
        if (!file.seek(body + size + (size & 1))) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace platform
