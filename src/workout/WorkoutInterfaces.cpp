#include "workout/WorkoutInterfaces.h"

#include "workout/RootViewController.h"
#include "workout/SessionEndCellView.h"
#include "workout/SessionEndHowView.h"
#include "workout/SessionItemView.h"
#include "workout/StartPreviewDayView.h"
#include "workout/StartPreviewItemCellView.h"
#include "workout/StartPreviewTitleCellView.h"

#include "core/CoreInterfaces.h"
#include "core/ExercisesAppDelegate.h"

#include "platform/Bundle.h"
#include "platform/InterfaceRegistry.h"
#include "platform/Log.h"

#include <QApplication>
#include <QFile>

namespace workout {

namespace {

// The bundle's style sheet for the whole application; the screens stay readable without it.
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

} // namespace

void registerInterfaces() {
    core::registerInterfaces();
    platform::InterfaceRegistry::add(QStringLiteral("SessionEndCellView"),
                                     [] { return new SessionEndCellView; });
    platform::InterfaceRegistry::add(QStringLiteral("SessionEndHowView"),
                                     [] { return new SessionEndHowView; });
    platform::InterfaceRegistry::add(QStringLiteral("SessionItemView"), [] { return new SessionItemView; });
    platform::InterfaceRegistry::add(QStringLiteral("StartPreviewDayView"),
                                     [] { return new StartPreviewDayView; });
    platform::InterfaceRegistry::add(QStringLiteral("StartPreviewTitleCellView"),
                                     [] { return new StartPreviewTitleCellView; });
    platform::InterfaceRegistry::add(QStringLiteral("StartPreviewItemCellView"),
                                     [] { return new StartPreviewItemCellView; });
}

std::shared_ptr<ExercisesAppDelegate> makeApplicationDelegate() {
    registerInterfaces();
    applyStyleSheet();
    return std::make_shared<ExercisesAppDelegate>([] { return std::make_shared<RootViewController>(); });
}

} // namespace workout
