#include "BenchHome.h"

#include <QTemporaryDir>

#include <cstdio>

namespace bench {

bool useTemporaryHome(const QTemporaryDir& home, const char* bundleDir) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary home\n");
        return false;
    }
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    if (!qEnvironmentVariableIsSet("WORKOUT_TRAINER_BUNDLE")) {
        qputenv("WORKOUT_TRAINER_BUNDLE", bundleDir);
    }
    return true;
}

} // namespace bench
