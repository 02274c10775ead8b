/*
 * Builds a module's candidate paths, then tries them in order until one loads, gathering the error
 * text of those that fail.
 */
#include "platform/foundation/ModuleLoader.h"

#include "platform/foundation/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace platform::ModuleLoader {

QStringList places(const QString& baseName) {
    return {
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral(WT_MODULES_FROM_BINDIR "/") + baseName),
        QDir(Bundle::main().bundlePath()).filePath(QStringLiteral("../modules/") + baseName),
        QDir(Bundle::locate()).filePath(QStringLiteral("../modules/") + baseName),
    };
}

QLibrary* loadFrom(const QStringList& places, QString* error) {
    QString errors;
    for (const QString& name : places) {
        auto* library = new QLibrary(name);
        if (library->load()) {
            return library;
        }
        // Read before the delete, as the text comes from this object; the space parts it from the
        // next.
        errors += library->errorString() + QLatin1Char(' ');
        delete library;
    }
    // Reached only when no place loaded: a success leaves `error` untouched, and an empty list
    // sets it empty.
    if (error) {
        *error = errors.trimmed();
    }
    return nullptr;
}

QLibrary* load(const QString& baseName, QString* error) {
    return loadFrom(places(baseName), error);
}

} // namespace platform::ModuleLoader
