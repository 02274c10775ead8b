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

#include <QApplication>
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

void applyStyleSheet() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) {
        return;
    }
    QFile sheet(platform::Bundle::main().pathForResource(QStringLiteral("style.qss")));
    if (!sheet.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("No style sheet in the bundle"));
        return;
    }
    const QString text = QString::fromUtf8(sheet.readAll());
    // Setting it again would restyle every widget for nothing.
    if (application->styleSheet() != text) {
        application->setStyleSheet(text);
    }
}

std::shared_ptr<ExercisesAppDelegate> makeApplicationDelegate() {
    registerInterfaces();
    applyStyleSheet();
    return std::make_shared<ExercisesAppDelegate>([] { return std::make_shared<RootViewController>(); });
}

} // namespace app
