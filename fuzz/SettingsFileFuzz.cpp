// libFuzzer target: a settings file of any content opens, reads every key in every type and takes a
// change, never crashing; the file is either read or moved aside.
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/settings.plist");
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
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
