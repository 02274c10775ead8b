#include "platform/MediaModule.h"

#include "platform/Bundle.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace platform::MediaModule {

namespace {

void hostLog(const QString& line) {
    Log::write(line);
}
bool hostIsPlayableWave(const QString& path) {
    return waveFileDuration(path).has_value();
}

QStringList candidates() {
    // Installed beside the program's libraries, or in the build tree beside the bundle.
    const QString exeDir = QCoreApplication::applicationDirPath();
    return {
        QDir(exeDir).filePath(QStringLiteral(WT_MODULES_FROM_BINDIR "/libwt-media")),
        QDir(Bundle::main().bundlePath()).filePath(QStringLiteral("../modules/libwt-media")),
        QDir(Bundle::locate()).filePath(QStringLiteral("../modules/libwt-media")),
    };
}

} // namespace

const MediaModuleHost& host() {
    static const MediaModuleHost h{&hostLog, &hostIsPlayableWave};
    return h;
}

namespace {

// The loaded module, kept for the life of the process; nullptr (logged once) when none loads.
QLibrary* module() {
    static QLibrary* loaded = [] {
        QString errors;
        for (const QString& name : candidates()) {
            auto* library = new QLibrary(name);
            if (library->load()) {
                return library;
            }
            errors += library->errorString() + QLatin1Char(' ');
            delete library;
        }
        Log::write(QStringLiteral("Sound and music are not available: %1").arg(errors.trimmed()));
        return static_cast<QLibrary*>(nullptr);
    }();
    return loaded;
}

template <typename Factory> Factory resolve(const char* symbol) {
    QLibrary* library = module();
    if (!library) {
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
