/*
 * Drives the home screen through real launches of the trainer and checks what the user sees, what
 * is stored and what is logged. HomeScreen tests start from a fixture that has already launched,
 * then tap buttons by their localized text, post notifications or push and pop screens.
 * HomeScreenLaunch tests build the launch themselves, because the state before the first paint, or
 * damaged files, must be in place or observable at that moment. Time is simulated, so delayed work
 * such as pushing a screen or rebuilding reminders shows only after advance(). Settings,
 * notification state, the log and g_iGender are shared, so the order of storing, tapping and
 * advancing matters.
 */
#include "workout/RootViewController.h"
#include "Fakes.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "app/AppAssembly.h"
#include "workout/StartPreviewViewController.h"

#include "catalogue/ResultsMenuViewController.h"

#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

class HomeScreen : public testsupport::WorkoutTest {};

TEST_F(HomeScreen, ShowsItsTitlesAndLogo) {
    auto* home = topAs<RootViewController>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->start_o->text(), localized("START"));
    EXPECT_EQ(home->musicButton->text(), localized("Lang_Settings"));
    EXPECT_EQ(home->m_ctrlLblMainTitle->text(), localized("Lang_MaintTitle"));
    // The logo is in place once the screen paints (here into a picture), at the height it is shown.
    window()->grab();
    EXPECT_FALSE(home->titleImageView->pixmap().isNull());
    // The pixmap may hold more pixels than it covers on screen, so its size is compared in
    // device-independent units. At a pixel ratio of 2, an image 200 pixels high counts as 100, the
    // same unit as minimumHeight().
    EXPECT_EQ(home->titleImageView->pixmap().deviceIndependentSize().height(),
              home->titleImageView->minimumHeight());
    for (const char* key :
         {"START", "INFORMATION", "RESULTS", "OTHER APPS", "DIFFICULTY", "Lang_Settings", "Lang_Tips"}) {
        // The lookup goes through localized(), so it follows the text of the current language, and
        // the key is streamed to tell which button is missing when one fails.
        EXPECT_NE(testsupport::findButton(localized(key), window()), nullptr) << key;
    }
}

TEST_F(HomeScreen, FirstStartAsksForTheGenderOnceThenOpensThePreview) {
    ASSERT_TRUE(tap(localized("START"), window()));
    advance(0.5);
    auto* alert = dynamic_cast<platform::AlertController*>(navigation().presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), localized("Lang_AreYou"));
    // The size is asserted before the first action is indexed; with fewer actions the access below
    // would run past the end.
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0].title, localized("Lang_Male"));

    ASSERT_TRUE(tap(localized("Lang_Female"), window()));
    // Waits in steps of 0.01 s, at most 100 of them, until the answer is stored. Ending close to
    // that moment gives the delay checked below a precise start.
    for (int i = 0; i < 100 && !platform::UserDefaults::standard().contains("Male"); ++i) {
        advance(0.01);
    }
    // The answer is kept as a flag under "Male", so the female choice stores 0, while the running
    // value in g_iGender becomes 2.
    EXPECT_EQ(Utility::getFromDefault("Male"), "0");
    EXPECT_EQ(g_iGender, 2);
    // Brackets a delay of about 0.2 s between storing the answer and opening the preview: after
    // 0.19 s it is not there yet, after 0.21 s it is.
    advance(0.19);
    EXPECT_EQ(topAs<StartPreviewViewController>(), nullptr);
    advance(0.02);
    EXPECT_NE(topAs<StartPreviewViewController>(), nullptr);

    // Back home with the answer stored, START goes straight to the preview. No advance() follows
    // this tap, so the push has to happen within the tap itself.
    navigation().popToRootViewController(false);
    advance(1);
    ASSERT_TRUE(tap(localized("START"), window()));
    EXPECT_EQ(navigation().presentedViewController(), nullptr);
    EXPECT_NE(topAs<StartPreviewViewController>(), nullptr);
}

TEST_F(HomeScreen, StoredGenderDecidesWithoutAsking) {
    struct Case {
        bool male;
        int gender;
    } cases[] = {{false, 2}, {true, 1}};
    for (const auto& c : cases) {
        platform::UserDefaults::standard().setBool("Male", c.male);
        // The previous case leaves the preview on top, so the stack goes back to the home screen
        // before START is tapped again. In the first case it is there already.
        navigation().popToRootViewController(false);
        advance(1);
        ASSERT_TRUE(tap(localized("START"), window()));
        EXPECT_EQ(g_iGender, c.gender);
        EXPECT_EQ(navigation().presentedViewController(), nullptr);
        EXPECT_NE(topAs<StartPreviewViewController>(), nullptr);
    }
}

TEST_F(HomeScreen, EveryStartEmptiesTheRunningResults) {
    platform::UserDefaults::standard().setBool("Male", true);
    // Puts one result in the list first; otherwise the list could be empty without START having
    // cleared it.
    delegate().Add_Session_Result({4, 12, 0.5});
    ASSERT_TRUE(tap(localized("START"), window()));
    EXPECT_TRUE(delegate().m_arrSessionResult.empty());
    EXPECT_TRUE(delegate().exercises().has_value());
}

TEST_F(HomeScreen, NewsButtonFollowsItsAnswerOnEveryAppearance) {
    auto* home = topAs<RootViewController>();
    EXPECT_TRUE(home->m_ctrlBtnNews->isVisible());
    EXPECT_FALSE(home->m_ctrlBtnImprove->isVisible());
    // With a stored gender START opens the preview without asking, so the home screen is covered
    // and can appear a second time.
    platform::UserDefaults::standard().setBool("Male", true);
    ASSERT_TRUE(tap(localized("START"), window()));
    advance(1);
    // The answer changes while the preview covers the home screen, so the button can only follow
    // it if the state is read again on return.
    Utility::saveInDefault("NEWS_APP_STATUS3", QStringLiteral("OVER"));
    navigation().popViewController(true);
    advance(1);
    EXPECT_FALSE(home->m_ctrlBtnNews->isVisible());
    // One appearance comes from the launch and one from the return, hence at least two of each log
    // line.
    EXPECT_GE(testsupport::logCount("viewWillAppear"), 2);
    EXPECT_GE(testsupport::logCount("Root viewDidAppear"), 2);
}

TEST_F(HomeScreen, MoreResultsRequestReturnsToTheHomeScreen) {
    platform::UserDefaults::standard().setBool("Male", true);
    ASSERT_TRUE(tap(localized("START"), window()));
    advance(1);
    // The stack is now three deep: home, preview and a plain screen. The request must drop both
    // upper screens before it adds the results menu, which leaves two.
    navigation().pushViewController(std::make_shared<platform::ViewController>(), false);
    platform::NotificationCenter::defaultCenter().post("EVENT_DISPLAY_MORE_RESULTS");
    advance(1);
    // Home, and on it the results menu alone.
    ASSERT_EQ(navigation().viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<RootViewController*>(navigation().viewControllers()[0].get()), nullptr);
    EXPECT_NE(topAs<ResultsMenuViewController>(), nullptr);
}

TEST_F(HomeScreen, PopupRequestWithoutPopupOnlyReturnsHome) {
    platform::UserDefaults::standard().setBool("Male", true);
    ASSERT_TRUE(tap(localized("START"), window()));
    advance(1);
    // The parameter "0" reaches the handler, as the log line shows, but brings up no further
    // screen: the preview is popped and only the home screen remains.
    platform::NotificationCenter::defaultCenter().post("EVENT_DISPLAY_CMN_POPUP_ALERT", QStringLiteral("0"));
    advance(1);
    EXPECT_EQ(testsupport::logCount("Param '0'"), 1);
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
}

TEST_F(HomeScreen, FirstAppearanceRebuildsTheRemindersAndStoresTheDate) {
    // SetUp launched a fresh installation: the home screen has appeared once.
    auto& center = testsupport::localNotifications();
    // Old reminders are removed once even though none are scheduled afterwards, so the removal
    // count serves as the number of rebuilds in these tests.
    EXPECT_EQ(center.removals, 1);
    EXPECT_TRUE(center.pending.isEmpty());
    EXPECT_EQ(delegate().Get_NOTIFY_State_Value("NOTIFY_LAST_UPDATE"), "2024-03-05");
    EXPECT_EQ(testsupport::logCount("Check_Assign_Notifications day '2024-03-05' value '(null)'"), 1);
    EXPECT_EQ(testsupport::logCount("Check_Assign_Notifications value nil"), 1);
}

TEST_F(HomeScreen, RemindersAreRebuiltOnceADayAndTheBadgeClearedOnEveryAppearance) {
    auto& center = testsupport::localNotifications();
    delegate().Save_NOTIFY_State("IS_NOTIFY", QStringLiteral("YES"));
    // Covers and uncovers the home screen without animation, which makes it appear again, then
    // lets a second pass so that work following the appearance is done.
    auto appearAgain = [this] {
        navigation().pushViewController(std::make_shared<platform::ViewController>(), false);
        navigation().popViewController(false);
        advance(1);
    };
    struct Step {
        const char* name;
        QDateTime at;
        // Counted since the launch, not per step. The launch made the first removal, so the steps
        // expect 2, 2, 3 and 4: the second step finds the date equal and the pending set complete,
        // and rebuilds nothing.
        int removals;
        const char* logLine;
        int pending;
    };
    const Step steps[] = {
        // Reminders went on after the first appearance without a rebuild (a kill between the two writes):
        // the pending set does not match the schedule, so the same day rebuilds all the same.
        {"later the same day", QDateTime(QDate(2024, 3, 5), QTime(21, 0)), 2, "value equal", 10},
        {"later still the same day", QDateTime(QDate(2024, 3, 5), QTime(22, 0)), 2, "value equal", 10},
        {"the next day", QDateTime(QDate(2024, 3, 6), QTime(8, 0)), 3, "value not equal", 10},
        // The same day of the next month: the day alone would not rebuild, and the series would run out.
        {"the same day of the next month", QDateTime(QDate(2024, 4, 6), QTime(8, 0)), 4, "value not equal",
         10},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        testsupport::clock().setTime(step.at);
        // The log is emptied so that the count of 1 below belongs to this step alone.
        testsupport::clearLog();
        // The badge is set anew in each step, which shows that it is cleared even where no
        // reminders are rebuilt.
        platform::Application::shared()->setApplicationIconBadgeNumber(1);
        appearAgain();
        EXPECT_EQ(platform::Application::shared()->applicationIconBadgeNumber(), 0);
        EXPECT_EQ(center.removals, step.removals);
        EXPECT_EQ(testsupport::logCount(QStringLiteral("Check_Assign_Notifications ") + step.logLine), 1);
        EXPECT_EQ(delegate().Get_NOTIFY_State_Value("NOTIFY_LAST_UPDATE"),
                  step.at.date().toString("yyyy-MM-dd"));
        // Asserted, not just expected, because first() below must not be called on an empty list.
        ASSERT_EQ(center.pending.size(), step.pending);
        if (step.pending > 0) {
            // Each rebuild starts the series again at the day it was made.
            EXPECT_EQ(center.pending.first().fireDate.date(), step.at.date());
        }
    }
}

// Launched, as the trainer is before its window has painted.
struct UnpaintedLaunch {
    // Members are initialised before this body runs, so the delegate and the application exist
    // already, but nothing is launched until the shared state has been reset.
    UnpaintedLaunch() {
        resetWorkoutState();
        application.launch();
    }
    // Declared before the application, which takes it in its initialiser; members are initialised
    // in the order of their declaration.
    std::shared_ptr<ExercisesAppDelegate> delegate = app::makeApplicationDelegate();
    platform::Application application{delegate};
};

TEST(HomeScreenLaunch, TheFirstAppearanceLeavesTheRemindersUntilTheHomeScreenHasPainted) {
    UnpaintedLaunch launched;
    auto& delegate = launched.delegate;
    auto& application = launched.application;
    auto& center = testsupport::localNotifications();
    platform::Application::shared()->setApplicationIconBadgeNumber(1);
    // Shown, not yet painted: no badge cleared, no reminders rebuilt, nothing stored.
    EXPECT_EQ(testsupport::logCount("Root viewDidAppear"), 1);
    EXPECT_EQ(center.removals, 0);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 1);
    EXPECT_FALSE(delegate->Get_NOTIFY_State_Value("NOTIFY_LAST_UPDATE"));

    // Pending events are handled first, then repaint() paints at once instead of queueing a
    // request. advance(0) then runs the work that waited for the paint, without using up any of
    // the half second that a window without a paint has to wait.
    QCoreApplication::processEvents();
    delegate->window->repaint();
    ASSERT_TRUE(application.hasPainted());
    advance(0);
    EXPECT_EQ(center.removals, 1);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(delegate->Get_NOTIFY_State_Value("NOTIFY_LAST_UPDATE"), "2024-03-05");
    EXPECT_EQ(testsupport::logCount("Check_Assign_Notifications value nil"), 1);
}

TEST(HomeScreenLaunch, AWindowThatNeverPaintsStillGetsItsRemindersRebuilt) {
    UnpaintedLaunch launched;
    auto& delegate = launched.delegate;
    auto& application = launched.application;
    auto& center = testsupport::localNotifications();
    // Nothing has been rebuilt at this point, so the removal found below comes from the wait and
    // not from the launch.
    EXPECT_EQ(center.removals, 0);
    // Started minimised, for instance: half a second later it is done all the same.
    advance(0.5);
    EXPECT_FALSE(application.hasPainted());
    EXPECT_EQ(center.removals, 1);
    EXPECT_EQ(delegate->Get_NOTIFY_State_Value("NOTIFY_LAST_UPDATE"), "2024-03-05");
}

// A settings file or user database that cannot be read is set aside at the launch; the home screen
// says what and where, once.
TEST(HomeScreenLaunch, WhatWasSetAsideIsToldOnceAtTheHomeScreen) {
    const struct {
        const char* what;
        bool settings;
        bool results;
    } cases[] = {
        {"the settings file", true, false},
        {"the user database", false, true},
        {"both", true, true},
    };
    const QString settingsPath = platform::UserDefaults::standardFilePath();
    const QString databasePath = Utility::getUserDataPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stamp in a set-aside file name counts whole seconds. Moving the clock on gives each
        // case its own name, so "both" does not meet the names of the two cases before it.
        advance(1);
        const QString stamp = platform::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // Replaces the file with 2200 bytes of plain text, creating its folder if needed. A failed
        // assertion in here leaves only the lambda, not the test.
        const auto damage = [](const QString& path) {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("not what it should be\n").repeated(100));
        };
        if (c.settings) {
            damage(settingsPath);
            // Comes after the file is written, so that the launch starts from the damaged file and
            // not from settings already held in memory.
            platform::UserDefaults::resetStandard();
        }
        if (c.results) {
            damage(databasePath);
        }
        QString shown;
        {
            // The enclosing block ends this launch before the second one begins, so the second
            // starts from the files that this one left behind.
            testsupport::LaunchedTrainer launched;
            auto& navigation = *launched.delegate().navigationController;
            auto* alert = dynamic_cast<platform::AlertController*>(navigation.presentedViewController());
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->title(), localized("Lang_SetAside_Title"));
            // Without the zero-width spaces that let the paths wrap.
            shown = alert->message().remove(QChar(0x200B));
            // Compared with the flag rather than expected to be true, so a file that was not
            // damaged must also go unmentioned. For "the settings file" this text has to be
            // present and the one for the results absent.
            EXPECT_EQ(
                shown.contains(localized("Lang_SetAside_Settings").arg(settingsPath + ".damaged-" + stamp)),
                c.settings)
                << shown.toStdString();
            EXPECT_EQ(
                shown.contains(localized("Lang_SetAside_Results").arg(databasePath + ".damaged-" + stamp)),
                c.results)
                << shown.toStdString();
            ASSERT_TRUE(tap(localized("Lang_OK"), launched.delegate().window.get()));
            advance(1);
            EXPECT_EQ(navigation.presentedViewController(), nullptr);
            // The next appearance of the home screen says nothing again.
            navigation.pushViewController(std::make_shared<platform::ViewController>(), false);
            advance(1);
            navigation.popViewController(false);
            advance(1);
            EXPECT_EQ(navigation.presentedViewController(), nullptr);
        }
        // A complete new launch, not just another appearance: the damaged files were moved away by
        // the first one, so there is nothing left to tell.
        testsupport::LaunchedTrainer again;
        EXPECT_EQ(again.delegate().navigationController->presentedViewController(), nullptr);
    }
}
