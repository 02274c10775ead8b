// libFuzzer target: a music library cache of any content is read or passed over, never crashing, and what
// the library then lists answers its own queries.
#include "platform/foundation/Log.h"
#include "platform/media/FolderMediaLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Without the tags module the library keeps what its cache lists and never looks at the folder, so
// every entry of the input is taken as it stands.
const platform::SongTagsModule::Functions* noTags(QString* error) {
    *error = QStringLiteral("not in the fuzz target");
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    static const bool quiet = [] {
        platform::Log::setSink([](const QString&) {});
        return true;
    }();
    (void)quiet;
    const QString cache = folder.path() + QStringLiteral("/MediaLibrary.cache");
    {
        QFile file(cache);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    // The folder the seeds name.
    platform::FolderMediaLibrary library({QStringLiteral("/fuzz/Music")}, cache, &noTags);
    library.waitUntilScanned();
    for (const platform::MediaItem& song : library.songs()) {
        if (!library.songWithPersistentID(song.persistentID) || song.persistentID == 0 ||
            song.title.size() > platform::kMaxTagTextLength) {
            __builtin_trap();
        }
    }
    library.songWithPersistentID(0);
    return 0;
}
