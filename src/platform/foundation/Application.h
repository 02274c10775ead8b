#pragma once

#include "platform/foundation/Duration.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace platform {

class Application;

// Receives the life cycle of the application.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
};

// The shared application object. Life cycle on Linux: the main window gaining activation is becoming
// active, and losing it to another window changes nothing; being minimised or hidden is resigning active
// and entering the background; quitting,
// closing the window, SIGTERM and SIGINT are terminating, which runs the delegate's terminate callback
// once before the process ends.
class Application : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Active, Background };

    // Needs a QApplication; becomes the shared application.
    explicit Application(std::shared_ptr<ApplicationDelegate> delegate);
    ~Application() override;

    static Application* shared();

    ApplicationDelegate* delegate() const { return m_delegate.get(); }
    template <typename T> T* delegateAs() const { return dynamic_cast<T*>(m_delegate.get()); }

    // Launch: the delegate's finished-launching callback; becoming active follows when the window
    // is activated.
    void launch();
    // Launch, run the event loop until terminated, and return the exit code.
    int exec();
    // Terminate callback (once), then leave the event loop.
    void terminate(int exitCode = 0);

    // Runs `work` on the run loop once a window has painted for the first time since the launch (at
    // once when one has), or after `latest` when none has by then (started minimised, nowhere to paint):
    // launch work that must happen, but not before the user first sees the trainer. Dropped when
    // `context` goes first.
    void performAfterFirstPaint(QObject* context, std::function<void()> work, Seconds latest = Seconds(0.5));
    bool hasPainted() const { return m_painted; }
    // The windows report their first paint.
    void windowDidPaint();

    State state() const { return m_state; }
    // Life-cycle transitions; the main window calls these, tests may too.
    void becomeActive();
    void resignActive();
    void enterBackground();

    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled);
    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number);
    // Opens a link through the desktop; completion(success). Only http, https, mailto and the schemes
    // allowed here (the rate link's) are opened; any other is refused with a log line.
    void allowLinkScheme(const QString& scheme);
    bool isOpenableLink(const QUrl& url) const;
    void openURL(const QUrl& url, std::function<void(bool)> completion = {});

private:
    void installSignalHandlers();
    void applyScreenSaverInhibit();
    void readSignal();
    void runTerminateCallback();

    struct AfterPaint {
        QPointer<QObject> context;
        std::function<void()> work;
    };
    void runAfterPaint(const std::shared_ptr<AfterPaint>& item);

    std::shared_ptr<ApplicationDelegate> m_delegate;
    bool m_painted = false;
    std::vector<std::shared_ptr<AfterPaint>> m_afterPaint;
    State m_state = State::Inactive;
    bool m_launched = false;
    bool m_terminated = false;
    int m_exitCode = 0;
    // While exec runs its loop: only then is there a loop for terminate to end.
    bool m_inLoop = false;
    QSocketNotifier* m_signalNotifier = nullptr;
    bool m_idleTimerDisabled = false;
    bool m_inhibiting = false;
    int m_badge = 0;
    QSet<QString> m_linkSchemes;
};

} // namespace platform
