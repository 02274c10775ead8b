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
        QDir(exeDir).filePath(QStringLiteral("../lib/workout-trainer/libwt-media")),
        QDir(Bundle::main().bundlePath()).filePath(QStringLiteral("../modules/libwt-media")),
        QDir(Bundle::locate()).filePath(QStringLiteral("../modules/libwt-media")),
    };
}

} // namespace

const MediaModuleHost& host() {
    static const MediaModuleHost h{&hostLog, &hostIsPlayableWave};
    return h;
}

CreateSoundEffectService soundEffectFactory() {
    static CreateSoundEffectService factory = [] {
        QString errors;
        for (const QString& name : candidates()) {
            // Kept loaded for the life of the process.
            auto* library = new QLibrary(name);
            if (library->load()) {
                if (auto f = reinterpret_cast<CreateSoundEffectService>(
                        library->resolve("wt_create_sound_effect_service"))) {
                    return f;
                }
            }
            errors += library->errorString() + QLatin1Char(' ');
            delete library;
        }
        Log::write(QStringLiteral("Sound effects are not available: %1").arg(errors.trimmed()));
        return CreateSoundEffectService(nullptr);
    }();
    return factory;
}

} // namespace platform::MediaModule
