#pragma once

#include "platform/foundation/MusicPlayer.h"
#include "platform/foundation/SoundEffectService.h"

#include <QString>

namespace platform {

// What the media module needs of the program it is loaded into.
struct MediaModuleHost {
    void (*log)(const QString& line);
    // Whether the file is a WAV that can be played; Qt Multimedia waits forever on one it cannot decode.
    bool (*isPlayableWave)(const QString& path);
};

// Qt Multimedia and its audio stack are many libraries: they live in a module that is loaded the first
// time a sound is played, so that the trainer's start does not wait for them.
namespace MediaModule {

using CreateSoundEffectService = SoundEffectService* (*)(const MediaModuleHost* host);
using CreateMusicPlayer = MusicPlayer* (*)(const MediaModuleHost* host);

// The module's factories, loading it on first use; nullptr (with one log line) when it cannot be loaded.
CreateSoundEffectService soundEffectFactory();
CreateMusicPlayer musicPlayerFactory();
const MediaModuleHost& host();

} // namespace MediaModule

} // namespace platform
