#include "app/AppAssembly.h"

#include "app/Openings.h"

#include "workout/RootViewController.h"
#include "workout/WorkoutInterfaces.h"

#include "settings/SettingsInterfaces.h"

#include "information/InformationInterfaces.h"

#include "catalogue/CatalogueInterfaces.h"

#include "core/CoreInterfaces.h"
#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"

#include "platform/desktop/SingleInstance.h"
#include "platform/foundation/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Services.h"
#include "platform/ui/Style.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFuture>
#include <QScopeGuard>
#include <QtConcurrent>

#include <fontconfig/fontconfig.h>

#include <optional>

namespace app {

void registerInterfaces() {
    // One line per folder; a new screen folder adds its own here.
    core::registerInterfaces();
    workout::registerInterfaces();
    settings::registerInterfaces();
    information::registerInterfaces();
    catalogue::registerInterfaces();
    registerOpenings();
}

namespace {

QString bundleStyleSheet() {
    QFile sheet(platform::Bundle::main().pathForResource(QStringLiteral("style.qss")));
    if (!sheet.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("No style sheet in the bundle"));
        return {};
    }
    // The sheet names its pictures by their place in the bundle, as "bundle:images/...".
    QDir::addSearchPath(QStringLiteral("bundle"), QFileInfo(sheet.fileName()).absolutePath());
    return QString::fromUtf8(sheet.readAll());
}

std::optional<QFuture<void>>& fontLoading() {
    static std::optional<QFuture<void>> loading;
    return loading;
}

} // namespace

void beginFontLoading() {
    if (!fontLoading()) {
        // Fontconfig's own start: the font files' descriptions, from its caches. Qt's font database
        // starts it again later and then finds it done.
        fontLoading() = QtConcurrent::run([] { FcInit(); });
    }
}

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
    // Fontconfig started twice at once would read everything twice: the first layout waits for the
    // worker's start instead of making its own.
    delegate->window->performBeforeFirstShow([] {
        if (fontLoading()) {
            fontLoading()->waitForFinished();
        }
    });
    return delegate;
}

int runTrainer() {
    db::configureLibrary();
    // Reading the system's font descriptions takes about as long as everything else the launch does
    // before its first layout; a worker reads them meanwhile, and the first layout finds them ready.
    beginFontLoading();
    QFuture<void> fonts = QtConcurrent::run([] {
        fontLoading()->waitForFinished();
        QFontDatabase::families();
    });
    // Waited for on every way out, while the application object lives: the font database needs it, and a
    // second start ends at once.
    const auto waitForFonts = qScopeGuard([&fonts] { fonts.waitForFinished(); });

    QApplication::setApplicationName(QStringLiteral("Workout Trainer"));
    QApplication::setOrganizationDomain(QStringLiteral("workouttrainer.org"));
    QApplication::setDesktopFileName(QStringLiteral(WT_BUNDLE_ID));

    platform::Device::parseArguments(QApplication::arguments());

    // One trainer per user, before anything is read or written: a second start brings the first to the
    // front and ends, so two copies never write their settings over each other's. The session bus,
    // whose connection the launch would wait for, is left until the home screen shows.
    platform::SingleInstance instance(QStringLiteral(WT_BUNDLE_ID));
    if (!instance.claim(platform::SingleInstance::BusName::Later)) {
        return 0;
    }
    QObject::connect(&instance, &platform::SingleInstance::activationRequested,
                     &platform::SingleInstance::raiseWindows);

    platform::Application application(makeApplicationDelegate());
    application.performAfterFirstPaint(&instance, [&instance] { instance.registerOnBus(); });
    platform::Services::instance().installDefaults();
    return application.exec();
}

} // namespace app
