/*
 * Gets the factory functions out of the media module and offers the program's log and WAV check to
 * it. A factory call goes through resolve() to module(), which loads the library. The results sit
 * in function-local statics, so one load and one lookup per symbol serve the whole process,
 * failures included: a load that failed is not tried again.
 */
#include "platform/media/MediaModule.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ModuleLoader.h"

#include <QLibrary>

namespace platform::MediaModule {

namespace {

void hostLog(const QString& line) {
    Log::write(line);
}
bool hostIsPlayableWave(const QString& path) {
    return waveFileDuration(path).has_value();
}

} // namespace

const MediaModuleHost& host() {
    // Static, so its address stays valid for a module that keeps the pointer.
    static const MediaModuleHost h{&hostLog, &hostIsPlayableWave};
    return h;
}

namespace {

// The loaded module, kept for the life of the process; nullptr (logged once) when none loads.
QLibrary* module() {
    static QLibrary* loaded = [] {
        QString error;
        QLibrary* library = ModuleLoader::load(QStringLiteral("libwt-media"), &error);
        if (!library) {
            Log::write(QStringLiteral("Sound and music are not available: %1").arg(error));
        }
        return library;
    }();
    return loaded;
}

template <typename Factory> Factory resolve(const char* symbol) {
    QLibrary* library = module();
    if (!library) {
        // module() has already logged the failed load, so no second line is written here.
        return nullptr;
    }
    auto factory = reinterpret_cast<Factory>(library->resolve(symbol));
    if (!factory) {
        Log::write(QStringLiteral("The media module lacks %1: %2")
                       .arg(QLatin1String(symbol), library->errorString()));
    }
    return factory;
}

} // namespace

CreateSoundEffectService soundEffectFactory() {
    static const CreateSoundEffectService factory =
        resolve<CreateSoundEffectService>("wt_create_sound_effect_service");
    return factory;
}

CreateMusicPlayer musicPlayerFactory() {
    static const CreateMusicPlayer factory = resolve<CreateMusicPlayer>("wt_create_music_player");
    return factory;
}

} // namespace platform::MediaModule
