/*
 * Keeps two tables from names to builder functions, one for views and one for screens, so the same
 * name may stand in both. add and addScreen fill them; make and makeScreen look a name up and run
 * its builder. A name must be registered before it is asked for, as an unknown one gives nullptr.
 */
#include "platform/ui/InterfaceRegistry.h"

#include "platform/foundation/Log.h"

#include <QHash>

namespace platform {

namespace {

// A static inside the function is built on first use, so registration also works from the
// initialisers of globals in other source files.
QHash<QString, InterfaceRegistry::Factory>& factories() {
    static QHash<QString, InterfaceRegistry::Factory> table;
    return table;
}

QHash<QString, InterfaceRegistry::ScreenFactory>& screenFactories() {
    static QHash<QString, InterfaceRegistry::ScreenFactory> table;
    return table;
}

} // namespace

void InterfaceRegistry::add(const QString& name, Factory factory) {
    if (name.isEmpty() || !factory) {
        log(QStringLiteral("InterfaceRegistry: ignoring an interface file without name or builder"));
        return;
    }
    // Registering a name again replaces its builder.
    factories().insert(name, std::move(factory));
}

bool InterfaceRegistry::contains(const QString& name) {
    return factories().contains(name);
}

QWidget* InterfaceRegistry::make(const QString& name) {
    const auto it = factories().constFind(name);
    if (it == factories().constEnd()) {
        log(QStringLiteral("No interface file named %1").arg(name));
        return nullptr;
    }
    // Copied: a builder may register further interface files while it runs.
    const InterfaceRegistry::Factory factory = it.value();
    // Runs the copy, because an insert into the hash can invalidate `it`.
    return factory();
}

void InterfaceRegistry::addScreen(const QString& name, ScreenFactory factory) {
    if (name.isEmpty() || !factory) {
        log(QStringLiteral("InterfaceRegistry: ignoring a screen without name or builder"));
        return;
    }
    screenFactories().insert(name, std::move(factory));
}

std::shared_ptr<ViewController> InterfaceRegistry::makeScreen(const QString& name) {
    const auto it = screenFactories().constFind(name);
    if (it == screenFactories().constEnd()) {
        log(QStringLiteral("No screen named %1").arg(name));
        return nullptr;
    }
    // Copied, as in make().
    const InterfaceRegistry::ScreenFactory factory = it.value();
    return factory();
}

} // namespace platform
