// libFuzzer target: a settings file of any content opens, reads every key in every type and takes a
// change, never crashing; the file is either read or moved aside.
#include "FuzzInput.h"
#include "platform/foundation/UserDefaults.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = writeInputFile(QStringLiteral("settings.plist"), data, size);
    if (path.isEmpty()) {
        return 0;
    }
    platform::UserDefaults store(path);
    for (const char* name : {"YOUR_BODY_WEIGHT", "YOUR_WEIGHT_UNIT", "StartSession", "Male", "Difficulty",
                             "Music On", "SessionsCompleted", "INITIAL_WEIGHT_VALUES_SET"}) {
        const QString key = QString::fromLatin1(name);
        store.string(key);
        store.integer(key);
        store.real(key);
        store.boolean(key);
        store.array(key);
    }
    store.setString(QStringLiteral("YOUR_BODY_WEIGHT"), QStringLiteral("80"));
    return 0;
}
