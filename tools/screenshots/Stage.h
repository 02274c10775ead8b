#pragma once

#include "platform/foundation/Device.h"

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class ExercisesAppDelegate;
class QTemporaryDir;
class QWidget;

namespace platform {
class Application;
class NavigationController;
class ViewController;
class VirtualClock;
} // namespace platform

namespace screenshots {

// A size the screens are rendered at.
struct Form {
    platform::UserInterfaceIdiom idiom;
    QSize size;
    // In the picture names: "phone" or "tablet"; the home screen and the start preview say "pad".
    QString name;
    QString idiomName;
};

const std::vector<Form>& forms();

// The trainer as a user finds it after starting it, on a fresh temporary home with fresh user defaults
// and a virtual clock, so each picture starts from the same state and its timers run at once.
class Stage {
public:
    Stage(const Form& form, QString folder);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    const Form& form() const { return m_form; }

    // Starts the trainer and sizes its window; set user defaults before, globals after.
    void launch();
    void advance(double seconds);

    ExercisesAppDelegate& delegate() { return *m_delegate; }
    platform::NavigationController& navigation();
    platform::ViewController* top();
    QWidget* window();

    // Clicks the visible, enabled button showing `text` inside `root`; false when there is none.
    bool tap(const QString& text, QWidget* root);
    // Saves the window as <folder>/<name>.png.
    bool shoot(const QString& name);

private:
    Form m_form;
    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<platform::VirtualClock> m_clock;
    std::shared_ptr<ExercisesAppDelegate> m_delegate;
    std::unique_ptr<platform::Application> m_application;
};

// Writes why a picture is missing; always false, for returning.
bool fail(const QString& why);

} // namespace screenshots
