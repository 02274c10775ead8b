/*
 * Drives an Application through launch, activation, background and termination, and checks what
 * reaches its delegate and the desktop services. A recording delegate keeps the callbacks in
 * order, while fakes for the screen saver, badge and link opener keep what they were sent. State
 * changes come from direct calls, from events of a Window and from a real SIGTERM. Work put off to
 * a later turn runs when the test clock's runPending is called. The link and idle timer tests also
 * check what must not reach the desktop.
 */
#include "platform/foundation/Application.h"
#include "Fakes.h"
#include "TestSupport.h"
#include "platform/foundation/Services.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

using platform::Application;
using platform::ApplicationDelegate;
using platform::Window;
using State = platform::Application::State;
using Calls = std::vector<std::string>;

namespace {

// Turns each callback into one word, so that a whole life cycle compares as a list.
class RecordingDelegate : public ApplicationDelegate {
public:
    void applicationDidFinishLaunching(Application&) override { calls.push_back("launch"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
    Calls calls;
};

// The delegate must be declared before the application, whose initializer reads it. Each test thus
// starts with a fresh, inactive application that is also the shared one.
class ApplicationTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    Application app{delegate};
};

TEST_F(ApplicationTest, IsTheSharedApplicationWhileItLives) {
    EXPECT_EQ(Application::shared(), &app);
    EXPECT_EQ(app.delegateAs<RecordingDelegate>(), delegate.get());
    {
        // The newest application takes over as the shared one.
        Application other(nullptr);
        EXPECT_EQ(Application::shared(), &other);
    }
    // The end of the inner one clears the pointer and does not hand it back, although app is still
    // alive.
    EXPECT_EQ(Application::shared(), nullptr);
}

TEST_F(ApplicationTest, LifeCycleCallsComeOnlyOnRealChanges) {
    enum Op { Active, Resign, Background };
    // The calls are the full list expected from a new application, and the state is the one it
    // ends in.
    struct Case {
        const char* name;
        std::vector<Op> ops;
        Calls calls;
        State state;
    };
    const Case cases[] = {
        {"becoming active", {Active}, {"active"}, State::Active},
        {"active twice", {Active, Active}, {"active"}, State::Active},
        {"resigning while inactive", {Resign}, {}, State::Inactive},
        {"resigning", {Active, Resign}, {"active", "resign"}, State::Inactive},
        {"background resigns first",
         {Active, Background},
         {"active", "resign", "background"},
         State::Background},
        {"background twice",
         {Active, Background, Background},
         {"active", "resign", "background"},
         State::Background},
        {"background from inactive", {Background}, {"background"}, State::Background},
        {"back to the foreground",
         {Active, Background, Active},
         {"active", "resign", "background", "foreground", "active"},
         State::Active},
        {"resigning in the background", {Background, Resign}, {"background"}, State::Background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorder = std::make_shared<RecordingDelegate>();
        // A new application for each case, so each starts inactive. That is why going to the
        // background first gives no "resign": only an active application resigns.
        Application subject(recorder);
        for (Op op : c.ops) {
            switch (op) {
            case Active:
                subject.becomeActive();
                break;
            case Resign:
                subject.resignActive();
                break;
            case Background:
                subject.enterBackground();
                break;
            }
        }
        EXPECT_EQ(recorder->calls, c.calls);
        EXPECT_EQ(subject.state(), c.state);
    }
}

TEST_F(ApplicationTest, LaunchesOnceAndTerminatesOnce) {
    app.launch();
    app.launch();
    app.becomeActive();
    app.terminate(0);
    app.terminate(3);
    // Nothing moves after the end.
    app.enterBackground();
    // The second launch, the second terminate and the move to the background leave no trace.
    // Termination comes straight from the active state, with no "resign" or "background" before
    // it.
    EXPECT_EQ(delegate->calls, (Calls{"launch", "active", "terminate"}));
}

TEST_F(ApplicationTest, EveryIdleFlagChangeReachesTheScreenSaver) {
    app.setIdleTimerDisabled(true);
    app.setIdleTimerDisabled(true);
    // The screen-dim timer's toggle.
    app.setIdleTimerDisabled(false);
    app.setIdleTimerDisabled(true);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    // Four calls make three entries, as repeating the current value is dropped. The application is
    // still inactive here, so the flag does not wait for it to become active.
    EXPECT_EQ(testsupport::screenSaver().calls, (std::vector<bool>{true, false, true}));
}

TEST_F(ApplicationTest, BadgeNumbersReachTheDesktop) {
    app.setApplicationIconBadgeNumber(3);
    app.setApplicationIconBadgeNumber(0);
    app.setApplicationIconBadgeNumber(-2);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    // A negative number is kept and sent as 0. Unlike the idle flag, a repeated value is sent
    // again, hence the second 0.
    EXPECT_EQ(testsupport::badge().numbers, (std::vector<int>{3, 0, 0}));
}

TEST_F(ApplicationTest, OpenUrlCompletesOnALaterTurn) {
    std::vector<bool> results;
    // A failure is asked for, so the result seen below must come from the opener and not from a
    // fixed success.
    testsupport::urlOpener().nextResult = false;
    app.openURL(QUrl("https://example.org/rate"), [&](bool ok) { results.push_back(ok); });
    // The callback must not run inside openURL, so the caller can finish its own work first.
    EXPECT_TRUE(results.empty());
    testsupport::clock().runPending();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(testsupport::urlOpener().opened, QList<QUrl>{QUrl("https://example.org/rate")});
}

TEST_F(ApplicationTest, AnInvalidLinkFailsWithoutReachingTheDesktop) {
    std::vector<bool> results;
    app.openURL(QUrl(), [&](bool ok) { results.push_back(ok); });
    testsupport::clock().runPending();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(testsupport::urlOpener().opened.isEmpty());
    // The refusal leaves one line in the log, and the callback still gets its answer.
    EXPECT_EQ(testsupport::logLines().size(), 1);
}

TEST_F(ApplicationTest, TheFirstShowOfTheWindowMakesTheApplicationActive) {
    Window window;
    window.show();
    testsupport::clock().runPending();
    EXPECT_EQ(app.state(), State::Active);
    EXPECT_EQ(delegate->calls, Calls{"active"});
}

TEST_F(ApplicationTest, WindowEventsDriveTheLifeCycle) {
    Window window;
    window.show();
    // Delivers the events that showing the window has queued, then the pending clock work, so none
    // of them can mix with the events sent below.
    QApplication::processEvents();
    testsupport::clock().runPending();
    ASSERT_EQ(app.state(), State::Active);
    delegate->calls.clear();

    // Clicking another window is not leaving the trainer: the music of a workout must go on.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    EXPECT_EQ(app.state(), State::Active);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    EXPECT_EQ(app.state(), State::Active);

    window.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(app.state(), State::Background);
    window.setWindowState(Qt::WindowNoState);
    // The activate event is sent by hand, so the return to the front does not depend on a window
    // manager.
    QApplication::sendEvent(&window, &activate);
    EXPECT_EQ(app.state(), State::Active);

    window.close();
    // Minimising gives the first two calls, coming back the next two, and closing only
    // "terminate". The clicks on another window add nothing.
    EXPECT_EQ(delegate->calls, (Calls{"resign", "background", "foreground", "active", "terminate"}));
}

TEST_F(ApplicationTest, ATerminateWithNoLoopRunningEndsNoLaterLoop) {
    Window window;
    window.show();
    window.close();
    ASSERT_EQ(delegate->calls.back(), "terminate");
    // A later loop runs until it is asked to end, not at once.
    QEventLoop loop;
    // The code 7 tells this exit apart from a quit left over by the terminate above, which would
    // end the loop with another code.
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);
}

TEST_F(ApplicationTest, HidingTheWindowEntersTheBackground) {
    Window window;
    window.show();
    app.becomeActive();
    window.hide();
    EXPECT_EQ(app.state(), State::Background);
}

TEST_F(ApplicationTest, SigtermEndsTheRunLoopWithCodeZeroAfterTheTerminateCallback) {
    // The timer fires only once exec() has its loop running, so the signal arrives in the middle
    // of the loop.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // Only a broken signal path gets here.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    // After ten seconds the loop ends with 99, so a lost signal fails the test instead of hanging
    // it.
    guard.start(10000);

    EXPECT_EQ(app.exec(), 0);
    // exec() launches the application itself, as no test step calls launch().
    EXPECT_EQ(delegate->calls, (Calls{"launch", "terminate"}));
    EXPECT_EQ(testsupport::logCount("Received signal 15, terminating"), 1);
}

// Empties two of the three slots and keeps the screen saver's, so one call shows both filling and
// leaving alone.
TEST(ServicesTest, DefaultsFillOnlyTheEmptySlots) {
    auto& services = platform::Services::instance();
    platform::ScreenSaverInhibitor* fake = &testsupport::screenSaver();
    services.badge.reset();
    services.urlOpener.reset();
    services.installDefaults();
    EXPECT_EQ(services.screenSaver.get(), fake);
    ASSERT_TRUE(services.badge && services.urlOpener);
    // A failed cast means that the slot now holds an object other than the test's fake.
    EXPECT_EQ(dynamic_cast<testsupport::FakeBadge*>(services.badge.get()), nullptr);
    // Without a launcher on the session bus this is a quiet no-op.
    services.badge->setBadge(2);
    EXPECT_TRUE(testsupport::logLines().isEmpty());

    services.reset();
    EXPECT_FALSE(services.screenSaver || services.urlOpener || services.badge);
}

} // namespace

// Links come from shipped texts and pop-ups; only the web, mail and the store's rate link may leave.
TEST_F(ApplicationTest, OnlyWebMailAndRateLinksAreOpened) {
    // A link and whether it may reach the opener. The capitals in some of them show that the case
    // of a scheme does not matter, and the relative path has no scheme at all.
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/rate", true},    {"http://example.org/", true},
        {"MAILTO:feedback@example.org", true}, {"appstream:org.workouttrainer.WorkoutTrainer", true},
        {"file:///etc/passwd", false},         {"FILE:/home/user/.ssh/id_rsa", false},
        {"javascript:alert(1)", false},        {"ftp://example.org/x", false},
        {"smb://host/share", false},           {"x-scheme-handler:whatever", false},
        {"relative/path.html", false},
    };
    // This scheme has to be allowed by the application before the appstream link passes; its mixed
    // case must match the lower case link.
    app.allowLinkScheme("AppStream");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The opener and the log are emptied for each link, so the counts below belong to one link
        // only.
        testsupport::urlOpener().opened.clear();
        testsupport::clearLog();
        std::vector<bool> results;
        app.openURL(QUrl(QString::fromLatin1(c.url)), [&](bool ok) { results.push_back(ok); });
        testsupport::clock().runPending();
        EXPECT_EQ(testsupport::urlOpener().opened.size(), c.opened ? 1 : 0);
        // A refused link must answer false and log once; for an opened one only its arrival at the
        // opener is checked.
        if (!c.opened) {
            EXPECT_EQ(results, std::vector<bool>{false});
            EXPECT_EQ(testsupport::logLines().filter("openURL: refused").size(), 1);
        }
    }
}

// A minimised trainer must not keep the screen awake.
TEST_F(ApplicationTest, TheScreenSaverIsFreeWhileTheTrainerIsNotInFront) {
    app.becomeActive();
    app.setIdleTimerDisabled(true);
    app.enterBackground();
    // Going to the background sends false although nobody changed the flag.
    EXPECT_EQ(testsupport::screenSaver().calls, (std::vector<bool>{true, false}));
    // The screen-dim timer keeps toggling in the background: nothing reaches the desktop.
    app.setIdleTimerDisabled(false);
    app.setIdleTimerDisabled(true);
    // The flag is still remembered in the background, which is why becoming active sends true
    // again without another setter call.
    EXPECT_TRUE(app.isIdleTimerDisabled());
    app.becomeActive();
    EXPECT_EQ(testsupport::screenSaver().calls, (std::vector<bool>{true, false, true}));
}
