#include "platform/foundation/ModuleLoader.h"

#include "platform/foundation/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace platform::ModuleLoader {

QLibrary* load(const QString& baseName, QString* error) {
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        QDir(exeDir).filePath(QStringLiteral(WT_MODULES_FROM_BINDIR "/") + baseName),
        QDir(Bundle::main().bundlePath()).filePath(QStringLiteral("../modules/") + baseName),
        QDir(Bundle::locate()).filePath(QStringLiteral("../modules/") + baseName),
    };
    QString errors;
    for (const QString& name : candidates) {
        auto* library = new QLibrary(name);
        if (library->load()) {
            return library;
        }
        errors += library->errorString() + QLatin1Char(' ');
        delete library;
    }
    if (error) {
        *error = errors.trimmed();
    }
    return nullptr;
}

} // namespace platform::ModuleLoader
