#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// The fuzzer's input as the file `name`, alone in a folder of this target's own: whatever the last input
// left there (a file moved aside, one written back) is gone first. Empty when the file cannot be written.
inline QString writeInputFile(const QString& name, const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    const QString path = folder.path() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}
