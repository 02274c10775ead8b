#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Plays short sound files (effects), each by its path. Playing a file that is still sounding starts it
// again from the beginning. Files that cannot be played are skipped without a fuss.
class SoundEffectService {
public:
    virtual ~SoundEffectService() = default;
    // volume 0.0 to 1.0.
    virtual void play(const QString& path, double volume) = 0;
    virtual void stop(const QString& path) = 0;
    // Loads the file ahead, so the first play starts at once.
    virtual void prepare(const QString&) {}
};

// Real implementation on Qt Multimedia: one loaded effect per file, kept for reuse.
std::unique_ptr<SoundEffectService> makeQtSoundEffectService();

// Length in seconds of a PCM or float WAV file; none when the file is missing or no such WAV.
std::optional<double> waveFileDuration(const QString& path);

} // namespace platform
