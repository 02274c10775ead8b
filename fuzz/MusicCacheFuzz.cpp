// libFuzzer target: a music library cache of any content is read or passed over, never crashing, and what
// the library then lists answers its own queries.
#include "FuzzInput.h"
#include "platform/foundation/Log.h"
#include "platform/media/FolderMediaLibrary.h"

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
    static const bool quiet = [] {
        platform::Log::setSink([](const QString&) {});
        return true;
    }();
    (void)quiet;
    const QString cache = writeInputFile(QStringLiteral("MediaLibrary.cache"), data, size);
    if (cache.isEmpty()) {
        return 0;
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
