#include "Stage.h"

#include "app/AppAssembly.h"

#include "core/ExercisesAppDelegate.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace screenshots {

const std::vector<Form>& forms() {
    static const std::vector<Form> all{
        {platform::UserInterfaceIdiom::Phone, QSize(390, 844), QStringLiteral("phone"),
         QStringLiteral("phone")},
        {platform::UserInterfaceIdiom::Pad, QSize(1024, 768), QStringLiteral("tablet"),
         QStringLiteral("pad")},
    };
    return all;
}

bool fail(const QString& why) {
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return false;
}

Stage::Stage(const Form& form, QString folder)
    : m_form(form), m_folder(std::move(folder)), m_home(std::make_unique<QTemporaryDir>()) {
    const QString home = m_home->path();
    QDir().mkpath(home + QStringLiteral("/data"));
    QDir().mkpath(home + QStringLiteral("/config"));
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    platform::UserDefaults::resetStandard();
    platform::NotificationCenter::defaultCenter().reset();
    // No sound, no screen saver, no badge: the screens take an empty slot for a service they go without.
    platform::Services::instance().reset();
    platform::Device::setIdiom(form.idiom);
    m_clock = std::make_unique<platform::VirtualClock>();

    resetWorkoutState();
}

Stage::~Stage() {
    m_application.reset();
    m_delegate.reset();
    // Deferred releases run while the screens' objects still make sense.
    m_clock->runPending();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        widget->close();
    }
    platform::NotificationCenter::defaultCenter().reset();
    m_clock.reset();
}

void Stage::launch() {
    m_delegate = app::makeApplicationDelegate();
    m_application = std::make_unique<platform::Application>(m_delegate);
    m_application->launch();
    m_application->becomeActive();
    advance(1);
    window()->resize(m_form.size);
}

void Stage::advance(double seconds) {
    m_clock->advance(platform::Seconds(seconds));
}

platform::NavigationController& Stage::navigation() {
    return *m_delegate->navigationController;
}

platform::ViewController* Stage::top() {
    return navigation().topViewController();
}

QWidget* Stage::window() {
    return m_delegate->window.get();
}

bool Stage::tap(const QString& text, QWidget* root) {
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->text() == text && button->isVisible() && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return fail(QStringLiteral("no visible, enabled button %1").arg(text));
}

bool Stage::shoot(const QString& name) {
    // Layouts redone after a show or hide wait in the event queue; the virtual clock never turns it.
    QCoreApplication::sendPostedEvents();
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (!window()->grab().save(path)) {
        return fail(QStringLiteral("cannot write %1").arg(path));
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace screenshots
