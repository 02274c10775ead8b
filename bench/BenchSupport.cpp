#include "BenchSupport.h"

#include <QTemporaryDir>

#include <algorithm>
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

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

} // namespace bench
