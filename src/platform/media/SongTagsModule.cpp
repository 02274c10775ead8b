/*
 * Looks up the tag reader's functions in their library once and hands out a pointer to them, or
 * the reason why there are none.
 */
#include "platform/media/SongTagsModule.h"

#include "platform/foundation/ModuleLoader.h"

#include <QLibrary>

#include <optional>

namespace platform::SongTagsModule {

namespace {

struct Loaded {
    std::optional<Functions> functions;
    QString error;
};

Loaded loadOnce() {
    Loaded loaded;
    QLibrary* library = ModuleLoader::load(QStringLiteral("libwt-tags"), &loaded.error);
    if (!library) {
        return loaded;
    }
    const Functions functions{
        reinterpret_cast<void (*)(const QString*, SongTags*)>(library->resolve("wt_read_song_tags")),
        reinterpret_cast<void (*)(QStringList*)>(library->resolve("wt_song_extensions")),
    };
    // Both must resolve, so a caller holding a Functions pointer need not check its members.
    if (!functions.read || !functions.extensions) {
        loaded.error = QStringLiteral("the module lacks its functions: %1").arg(library->errorString());
        return loaded;
    }
    loaded.functions = functions;
    return loaded;
}

} // namespace

const Functions* load(QString* error) {
    // Initialised once even when several threads arrive together. A failure is kept too, so later
    // calls report the same error without another attempt.
    static const Loaded loaded = loadOnce();
    if (!loaded.functions && error) {
        *error = loaded.error;
    }
    return loaded.functions ? &*loaded.functions : nullptr;
}

} // namespace platform::SongTagsModule
