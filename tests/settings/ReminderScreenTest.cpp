/*
 * Drives the reminder screen from the home screen against a fake notification center and a clock
 * that the tests move by hand, then compares the pickers, the stored settings and the pending
 * reminders. Tests put a schedule in the settings with store(), go in with open() and come back
 * with leave(). The screen saves and schedules when it is left, so stored values and pending
 * reminders are checked after leave() or after the window closes. The center, the settings and the
 * clock are shared with the application, so a test sets them up before the step that reads them.
 */
#include "Fakes.h"
#include "Opening.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "settings/NewSettingsViewCtrler.h"
#include "settings/ReminderViewCtrler.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using platform::localized;
using platform::NotificationAuthorization;
using testsupport::advance;
using testsupport::tap;

class ReminderScreen : public testsupport::WorkoutTest {
protected:
    // Home, Settings, then the reminder row, as a user gets there; from the menu when it is shown.
    ReminderViewCtrler* open() {
        // After leave() the settings menu is still on top, so a second open() in the same test
        // skips the home screen.
        if (!topAs<NewSettingsViewCtrler>()) {
            EXPECT_TRUE(tap(localized("Lang_Settings"), window()));
            advance(1);
        }
        auto* menu = topAs<NewSettingsViewCtrler>();
        // ASSERT macros need a void function, so a missing menu is recorded by hand and null is
        // returned; callers assert on the result.
        if (!menu) {
            ADD_FAILURE() << "no settings menu";
            return nullptr;
        }
        EXPECT_NE(testsupport::clickRow(menu->m_ctrlTable, 2), nullptr);
        advance(1);
        return topAs<ReminderViewCtrler>();
    }
    // The second of clock time lets the transition end, and with it the saving that the tests
    // check next. A failed ASSERT here ends this helper, not the calling test.
    void leave() {
        ASSERT_TRUE(tap(localized("RETURN"), window()));
        advance(1);
        ASSERT_EQ(topAs<ReminderViewCtrler>(), nullptr);
    }
    // Writes the four keys of a schedule through the application delegate. The numbers are picker
    // rows, not days or minutes: 2, 7, 6 is shown as "3 / 07:30". A null isNotify passes no value,
    // which is how the off state is stored.
    void store(const char* isNotify, int every, int hour, int minuteRow) {
        auto& d = delegate();
        d.Save_NOTIFY_State("IS_NOTIFY", isNotify ? std::optional<QString>(isNotify) : std::nullopt);
        d.Save_NOTIFY_State("NOTIFY_PART1", QString::number(every));
        d.Save_NOTIFY_State("NOTIFY_PART3", QString::number(hour));
        d.Save_NOTIFY_State("NOTIFY_PART4", QString::number(minuteRow));
    }
    std::optional<QString> stored(const char* key) { return delegate().Get_NOTIFY_State_Value(key); }
    // What the pickers show: "every / hh:mm".
    static QString shown(ReminderViewCtrler* s) {
        // Takes the title of the selected row, so one comparison covers both the selection and the
        // formatting.
        const auto title = [](platform::PickerView* p, int component) {
            return p->displayedTitle(p->selectedRow(component), component).text;
        };
        return title(s->m_ctrlPickerNotifyEvery, 0) + " / " + title(s->m_ctrlPickerNotifyTime, 0) + ":" +
               title(s->m_ctrlPickerNotifyTime, 1);
    }
    // True when both pickers are enabled; one disabled picker is enough for false.
    static bool pickersTakeInput(ReminderViewCtrler* s) {
        return s->m_ctrlPickerNotifyEvery->isEnabled() && s->m_ctrlPickerNotifyTime->isEnabled();
    }
    testsupport::FakeLocalNotifications& center() { return testsupport::localNotifications(); }
};

TEST_F(ReminderScreen, SettingsRowOpensItWithItsTexts) {
    ReminderViewCtrler* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->titleLabel->text(), localized("Lang_Settings_Reminder"));
    EXPECT_EQ(screen->m_ctrlLblAt->text(), localized("Lang_Notify_AtTime"));
    EXPECT_EQ(screen->m_ctrlLblEvery->text(), localized("Lang_Notify_Every"));
    EXPECT_EQ(screen->m_ctrlLblAlarm->text(), localized("Lang_Notify_Alarm"));
    EXPECT_EQ(screen->backButton->text(), localized("RETURN"));
    EXPECT_TRUE(screen->backButton->isVisible());
    // Opening the screen must not ask for permission; that waits until the switch is turned on.
    EXPECT_EQ(center().authorizationRequests, 0);
}

TEST_F(ReminderScreen, PickerRowsAndTitles) {
    ReminderViewCtrler* screen = open();
    ASSERT_NE(screen, nullptr);
    platform::PickerView* every = screen->m_ctrlPickerNotifyEvery;
    platform::PickerView* time = screen->m_ctrlPickerNotifyTime;
    ASSERT_EQ(every->numberOfComponents(), 1);
    ASSERT_EQ(time->numberOfComponents(), 2);
    // Rows count from zero: 7 intervals starting at one day, 24 hours, and 12 minute rows in steps
    // of five. So row 6 reads "7", hour row 9 reads "09" and minute row 11 reads "55".
    EXPECT_EQ(every->numberOfRowsInComponent(0), 7);
    EXPECT_EQ(time->numberOfRowsInComponent(0), 24);
    EXPECT_EQ(time->numberOfRowsInComponent(1), 12);
    EXPECT_EQ(every->displayedTitle(6, 0).text, "7");
    EXPECT_EQ(time->displayedTitle(9, 0).text, "09");
    EXPECT_EQ(time->displayedTitle(23, 0).text, "23");
    EXPECT_EQ(time->displayedTitle(1, 1).text, "05");
    EXPECT_EQ(time->displayedTitle(11, 1).text, "55");
    EXPECT_EQ(every->displayedTitle(0, 0).foregroundColor, platform::Bundle::main().colorNamed("DarkText"));
}

TEST_F(ReminderScreen, OpensOnTheStoredSchedule) {
    struct Case {
        const char* name;
        const char* isNotify;
        int every, hour, minuteRow;
        // Expected for the switch and for the pickers alike, since they take input just while the
        // switch is on.
        bool on;
        const char* shows;
    };
    const Case cases[] = {
        {"nothing ever stored", nullptr, 0, 0, 0, false, "1 / 00:00"},
        {"on, every 3 days at 07:30", "YES", 2, 7, 6, true, "3 / 07:30"},
        // Also while off: the schedule the user set stays in view and is kept on switching on.
        {"off, last schedule every 3 days at 07:30", nullptr, 2, 7, 6, false, "3 / 07:30"},
    };
    // The cases share one running application. Leaving saves too, but store() overwrites all four
    // keys before the next case opens the screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.isNotify, c.every, c.hour, c.minuteRow);
        ReminderViewCtrler* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->m_ctrlIsNotify->isOn(), c.on);
        EXPECT_EQ(pickersTakeInput(screen), c.on);
        EXPECT_EQ(shown(screen), c.shows);
        leave();
    }
}

TEST_F(ReminderScreen, SwitchingOnWithoutPermissionSwitchesOffAgainWithAWarning) {
    // Set before the switch is tapped, because the answer to the request depends on it.
    center().authorization = NotificationAuthorization::Denied;
    ReminderViewCtrler* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tap(screen->m_ctrlIsNotify));
    EXPECT_EQ(center().authorizationRequests, 1);
    EXPECT_TRUE(pickersTakeInput(screen)); // without waiting for the answer

    // The answer comes through the clock, so the switch goes back and the alert appears only once
    // time has moved.
    advance(0.5);
    // Recorded although permission was denied: it tells that the question was asked, not how it
    // was answered.
    EXPECT_EQ(Utility::getFromDefault("LOCAL_NOTIFY_PERMISSION_SHOWN"), "YES");
    EXPECT_FALSE(screen->m_ctrlIsNotify->isOn());
    EXPECT_FALSE(pickersTakeInput(screen));
    // The cast gives null when nothing is presented or when it is something other than an alert.
    auto* alert = dynamic_cast<platform::AlertController*>(navigation().presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), localized("Lang_Notification_Disabled_Warning_Title"));
    EXPECT_EQ(alert->message(), localized("Lang_Notification_Disabled_Warning_Body"));
    // The cause as it is: no notification service answers, not a setting the user could change.
    EXPECT_TRUE(alert->message().contains("No notification service answers"))
        << alert->message().toStdString();
    EXPECT_FALSE(alert->message().contains("settings")) << alert->message().toStdString();
    ASSERT_TRUE(tap(localized("Lang_OK"), window()));
    advance(1);
    EXPECT_EQ(navigation().presentedViewController(), nullptr);
    EXPECT_EQ(testsupport::logCount("Alert Permission Granted"), 0);

    // The switch is off again by now, so leaving stores no on state and schedules nothing.
    leave();
    EXPECT_EQ(stored("IS_NOTIFY"), std::nullopt);
    EXPECT_TRUE(center().pending.isEmpty());
}

TEST_F(ReminderScreen, SwitchingOnWithPermissionStoresNothingUntilLeft) {
    ReminderViewCtrler* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tap(screen->m_ctrlIsNotify));
    advance(0.5);
    EXPECT_EQ(testsupport::logCount("Alert Permission Granted"), 1);
    EXPECT_TRUE(screen->m_ctrlIsNotify->isOn());
    EXPECT_TRUE(pickersTakeInput(screen));
    EXPECT_EQ(stored("IS_NOTIFY"), std::nullopt);

    // Every 2 days at 01:10, by keys.
    screen->m_ctrlPickerNotifyEvery->setFocus();
    // Up moves to the next higher row: row 0 to row 1, which reads "2".
    QTest::keyClick(screen->m_ctrlPickerNotifyEvery, Qt::Key_Up);
    screen->m_ctrlPickerNotifyTime->setFocus();
    QTest::keyClick(screen->m_ctrlPickerNotifyTime, Qt::Key_Up);
    // Right moves from the hours to the minutes; the two Up keys after it reach row 2, which reads
    // "10".
    QTest::keyClick(screen->m_ctrlPickerNotifyTime, Qt::Key_Right);
    QTest::keyClick(screen->m_ctrlPickerNotifyTime, Qt::Key_Up);
    QTest::keyClick(screen->m_ctrlPickerNotifyTime, Qt::Key_Up);
    advance(1);
    EXPECT_EQ(shown(screen), "2 / 01:10");
    EXPECT_EQ(stored("NOTIFY_PART1"), std::nullopt);

    leave();
    // Rows are stored, not the values shown: "1" stands for every 2 days and minute row "2" for 10
    // minutes.
    EXPECT_EQ(stored("IS_NOTIFY"), "YES");
    EXPECT_EQ(stored("NOTIFY_PART1"), "1");
    EXPECT_EQ(stored("NOTIFY_PART3"), "1");
    EXPECT_EQ(stored("NOTIFY_PART4"), "2");
    ASSERT_EQ(center().pending.size(), 10);
    EXPECT_EQ(center().pending.first().fireDate, QDateTime(QDate(2024, 3, 5), QTime(1, 10)));
    // The interval is the stored row plus one, 1 + 1 = 2 days, so the reminder after 5 March falls
    // on 7 March.
    EXPECT_EQ(center().pending.at(1).fireDate, QDateTime(QDate(2024, 3, 7), QTime(1, 10)));
}

TEST_F(ReminderScreen, SwitchingOffAndLeavingKeepsTheLastSchedule) {
    store("YES", 2, 7, 6);
    ReminderViewCtrler* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tap(screen->m_ctrlIsNotify));
    EXPECT_FALSE(pickersTakeInput(screen));
    EXPECT_EQ(center().authorizationRequests, 0);
    leave();
    // Off is stored as a missing value, while the three schedule keys stay for the next time.
    EXPECT_EQ(stored("IS_NOTIFY"), std::nullopt);
    EXPECT_EQ(stored("NOTIFY_PART1"), "2");
    EXPECT_EQ(stored("NOTIFY_PART3"), "7");
    EXPECT_EQ(stored("NOTIFY_PART4"), "6");
    EXPECT_TRUE(center().pending.isEmpty());

    // Switching on again and leaving brings the same schedule back.
    screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tap(screen->m_ctrlIsNotify));
    // Gives the permission answer time to arrive before the screen is left.
    advance(0.5);
    leave();
    EXPECT_EQ(stored("NOTIFY_PART1"), "2");
    EXPECT_EQ(stored("NOTIFY_PART3"), "7");
    EXPECT_EQ(stored("NOTIFY_PART4"), "6");
    ASSERT_EQ(center().pending.size(), 10);
    EXPECT_EQ(center().pending.first().fireDate.time(), QTime(7, 30));
}

// Neither the switch nor a picker is touched, which shows that leaving alone reschedules.
TEST_F(ReminderScreen, MerelyOpeningAndLeavingRestartsTheSeriesAtToday) {
    store("YES", 0, 7, 6);
    open();
    leave();
    ASSERT_EQ(center().pending.size(), 10);
    // Three days on and before 07:30, so the reminder of that same day becomes the first of the
    // new series.
    testsupport::clock().setTime(QDateTime(QDate(2024, 3, 8), QTime(6, 0)));
    open();
    leave();
    // Still ten, not twenty: the new series replaces the old one.
    ASSERT_EQ(center().pending.size(), 10);
    EXPECT_EQ(center().pending.first().fireDate, QDateTime(QDate(2024, 3, 8), QTime(7, 30)));
    EXPECT_EQ(testsupport::logCount("viewDidDisappear"), 2);
}

TEST_F(ReminderScreen, OnTabletsTheBackButtonIsHidden) {
    // The idiom is set before the screen is created and pushed, so that it is in force when the
    // screen builds its view.
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    auto screen = std::make_shared<ReminderViewCtrler>();
    navigation().pushViewController(screen, false);
    advance(1);
    EXPECT_FALSE(screen->backButton->isVisible());
}

TEST_F(ReminderScreen, LeavingWritesTheScheduleInOneWriteAndThePendingSetInOneChange) {
    store(nullptr, 0, 0, 0);
    ReminderViewCtrler* screen = open();
    ASSERT_NE(screen, nullptr);
    tap(screen->m_ctrlIsNotify);
    advance(1);
    screen->m_ctrlPickerNotifyEvery->selectRow(2, 0, false);
    screen->m_ctrlPickerNotifyTime->selectRow(7, 0, false);
    screen->m_ctrlPickerNotifyTime->selectRow(6, 1, false);
    // Both counters are taken just before leaving, so the writes made by store() and by opening
    // the screen don't count.
    const int writes = platform::UserDefaults::standard().writeCount();
    center().storeChanges = 0;
    leave();
    // Four keys change in a single write. With one write per key, a process ending in between
    // could leave half of the old schedule mixed with half of the new one.
    EXPECT_EQ(platform::UserDefaults::standard().writeCount() - writes, 1);
    // Clearing the old reminders and adding the ten new ones must likewise count as one change.
    EXPECT_EQ(center().storeChanges, 1);
    EXPECT_EQ(stored("IS_NOTIFY"), "YES");
    EXPECT_EQ(stored("NOTIFY_PART1"), "2");
    EXPECT_EQ(stored("NOTIFY_PART3"), "7");
    EXPECT_EQ(stored("NOTIFY_PART4"), "6");
    EXPECT_EQ(center().pending.size(), 10);
}

TEST_F(ReminderScreen, ClosingTheWindowSavesAsBackDoes) {
    store(nullptr, 0, 0, 0);
    ReminderViewCtrler* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tap(screen->m_ctrlIsNotify));
    advance(1);
    screen->m_ctrlPickerNotifyTime->selectRow(7, 0, false);
    screen->m_ctrlPickerNotifyTime->selectRow(6, 1, false);
    ASSERT_TRUE(window()->close());
    // Checked without moving the clock: the settings have to be stored by the time close()
    // returns, as the application may end right after it.
    EXPECT_EQ(stored("IS_NOTIFY"), "YES");
    EXPECT_EQ(stored("NOTIFY_PART3"), "7");
    EXPECT_EQ(stored("NOTIFY_PART4"), "6");
    // The reminders are added by work queued on the clock, which has to run before they can be
    // counted.
    testsupport::clock().runPending();
    EXPECT_EQ(center().pending.size(), 10);
    // Closing must take the screen through its disappearance once, not save a second time.
    EXPECT_EQ(testsupport::logCount("viewDidDisappear"), 1);
}
