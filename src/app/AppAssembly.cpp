#include "app/AppAssembly.h"

#include "workout/RootViewController.h"
#include "workout/WorkoutInterfaces.h"

#include "settings/SettingsInterfaces.h"

#include "information/InformationInterfaces.h"

#include "catalogue/CatalogueInterfaces.h"

#include "core/CoreInterfaces.h"
#include "core/ExercisesAppDelegate.h"

#include "platform/Bundle.h"
#include "platform/Log.h"
#include "platform/Style.h"
#include "platform/Window.h"

#include <QFile>

namespace app {

void registerInterfaces() {
    // One line per folder; a new screen folder adds its own here.
    core::registerInterfaces();
    workout::registerInterfaces();
    settings::registerInterfaces();
    information::registerInterfaces();
    catalogue::registerInterfaces();
}

namespace {

QString bundleStyleSheet() {
    QFile sheet(platform::Bundle::main().pathForResource(QStringLiteral("style.qss")));
    if (!sheet.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("No style sheet in the bundle"));
        return {};
    }
    return QString::fromUtf8(sheet.readAll());
}

} // namespace

void applyStyleSheet() {
    platform::setApplicationStyleSheet(bundleStyleSheet());
}

std::shared_ptr<ExercisesAppDelegate> makeApplicationDelegate() {
    registerInterfaces();
    // Polishing the home screen's widgets against every screen's rules would hold up its first paint:
    // its own rules now, the rest once it has painted (or another screen opens first).
    platform::setApplicationStyleSheet(bundleStyleSheet(), QStringLiteral("RootViewController"));
    auto delegate =
        std::make_shared<ExercisesAppDelegate>([] { return std::make_shared<RootViewController>(); });
    delegate->window->performAfterFirstPaint([] { platform::completeApplicationStyleSheet(); });
    return delegate;
}

} // namespace app
