/*
 * Checks how the delegate turns the stored reminder schedule into ten pending notification
 * requests, or into none when reminders are off. A test usually sets the simulated clock, launches
 * the app, saves the schedule and calls Set_Local_Notifications, then inspects the pending list of
 * the fake notification center. The schedule has to be saved before that call, since the call
 * reads it. Queued work is run on the clock before log lines are counted. The cases cover clamped
 * values, stable identifiers, daylight saving changes, refused requests and the number of changes
 * made to the pending set.
 */
#include "CoreFixture.h"
#include "Fakes.h"
#include "LocalZone.h"
#include "TestSupport.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <QSet>

#include <gtest/gtest.h>

using platform::localized;
using platform::NotificationRequest;
using testsupport::LaunchedApp;

namespace {

QList<QDateTime> fireDates(const QList<NotificationRequest>& requests) {
    QList<QDateTime> dates;
    for (const NotificationRequest& request : requests) {
        dates.append(request.fireDate);
    }
    return dates;
}

// Takes picker rows, not the values they show. Row 0 of everyRow is every day and row 6 every 7
// days; a minute row is five minutes, so 6 is minute 30; the hour is the hour itself. Everything
// is saved as text, and "YES" is what turns reminders on.
void storeSchedule(ExercisesAppDelegate& d, int everyRow, int hour, int minuteRow) {
    d.Save_NOTIFY_State("IS_NOTIFY", QStringLiteral("YES"));
    d.Save_NOTIFY_State("NOTIFY_PART1", QString::number(everyRow));
    d.Save_NOTIFY_State("NOTIFY_PART3", QString::number(hour));
    d.Save_NOTIFY_State("NOTIFY_PART4", QString::number(minuteRow));
}

} // namespace

TEST(Reminders, LaunchMakesTheDelegateTheNotificationsDelegate) {
    LaunchedApp app;
    EXPECT_EQ(testsupport::localNotifications().delegate(), &app.delegate());
}

TEST(Reminders, OffLeavesNothingPendingAndClearsTheBadge) {
    LaunchedApp app;
    auto& center = testsupport::localNotifications();
    center.pending.append(NotificationRequest{"Alarm_old", "t", "b", 1, true, "OPEN_CATEGORY",
                                              testsupport::clock().currentTime().addDays(1)});
    app.application().setApplicationIconBadgeNumber(1);
    // An hour alone does not turn reminders on: IS_NOTIFY is not stored here, and that counts as
    // off. The old request and the badge above give the call something to clear.
    app.delegate().Save_NOTIFY_State("NOTIFY_PART3", QStringLiteral("7"));

    app.delegate().Set_Local_Notifications();
    EXPECT_TRUE(center.pending.isEmpty());
    EXPECT_EQ(app.application().applicationIconBadgeNumber(), 0);
    // The app's own number and the last one handed to the badge are checked separately, so the
    // change must also have been passed on.
    EXPECT_EQ(testsupport::badge().numbers.back(), 0);
}

TEST(Reminders, TenRequestsFromTodayAtTheChosenTime) {
    struct Case {
        const char* name;
        int everyRow, hour, minuteRow;
        QTime savedAt, expected;
        int days;
    };
    // The first case is saved at 08:00 for 07:30, yet the series still begins today, with a first
    // request that is already past. Values out of range go to the nearest end: 100000 becomes row
    // 6, -3 becomes row 0, and minute row 40 becomes row 11, which is minute 55.
    const Case cases[] = {
        {"every day at 07:30 saved at 08:00", 0, 7, 6, QTime(8, 0), QTime(7, 30), 1},
        {"every 7 days at 23:55 saved at 10:00", 6, 23, 11, QTime(10, 0), QTime(23, 55), 7},
        {"every 3 days at midnight", 2, 0, 0, QTime(12, 0), QTime(0, 0), 3},
        // Stored values out of the pickers' rows read as the pickers show them.
        {"an every row of 100000 is every 7 days", 100000, 7, 6, QTime(8, 0), QTime(7, 30), 7},
        {"an every row of -3 is every day", -3, 7, 6, QTime(8, 0), QTime(7, 30), 1},
        {"hour 99 and minute row 40 are 23:55", 0, 99, 40, QTime(10, 0), QTime(23, 55), 1},
        {"hour -1 and minute row -1 are midnight", 0, -1, -1, QTime(12, 0), QTime(0, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDate today(2024, 3, 5);
        testsupport::clock().setTime(QDateTime(today, c.savedAt));
        LaunchedApp app;
        storeSchedule(app.delegate(), c.everyRow, c.hour, c.minuteRow);
        // Drops what the launch logged, so that each success line counted below comes from this
        // schedule.
        testsupport::clearLog();

        app.delegate().Set_Local_Notifications();
        // Runs the work the call has queued, so that the outcome of each request is in the log
        // when it is counted.
        testsupport::clock().runPending();
        const QList<NotificationRequest> pending = testsupport::localNotifications().pending;
        // The checks below use first() and last(), which need a list that is not empty.
        ASSERT_EQ(pending.size(), 10);
        QList<QDateTime> expected;
        for (int k = 0; k < 10; ++k) {
            expected.append(QDateTime(today.addDays(k * c.days), c.expected));
        }
        EXPECT_EQ(fireDates(pending), expected);
        // Ten requests have nine gaps. At 7 days each the last one falls 63 days after 5 March, on
        // 7 May.
        EXPECT_EQ(pending.first().fireDate.daysTo(pending.last().fireDate), 9 * c.days);
        for (const NotificationRequest& request : pending) {
            EXPECT_EQ(request.identifier,
                      "Alarm_" + ExercisesAppDelegate::notificationDateText(request.fireDate));
            EXPECT_EQ(request.title, localized("Lang_MaintTitle"));
            EXPECT_EQ(request.body, localized("Lang_Notify_TimeForExercise"));
            EXPECT_EQ(request.badge, 1);
            EXPECT_TRUE(request.defaultSound);
            EXPECT_EQ(request.categoryIdentifier, "OPEN_CATEGORY");
            EXPECT_EQ(testsupport::logCount("Local Notification succeeded '" +
                                            ExercisesAppDelegate::notificationDateText(request.fireDate) +
                                            "'"),
                      1);
        }
        const auto categories = testsupport::localNotifications().categories();
        // All ten requests name the same category, so registering it once is enough, and it
        // carries the single action that opens the app.
        ASSERT_EQ(categories.size(), 1);
        EXPECT_EQ(categories.first().identifier, "OPEN_CATEGORY");
        const platform::NotificationAction open{"OPEN_ACTION", localized("Lang_Notify_LaunchApp"), true};
        EXPECT_EQ(categories.first().actions, QList<platform::NotificationAction>{open});
    }
}

TEST(Reminders, IdentifiersAreDistinctAndStable) {
    LaunchedApp app;
    storeSchedule(app.delegate(), 0, 7, 6);
    app.delegate().Set_Local_Notifications();
    QStringList first;
    for (const NotificationRequest& request : testsupport::localNotifications().pending) {
        first.append(request.identifier);
    }
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), 10);
    // The text is in universal time. Only the time is converted here and the date is fixed, so the
    // test needs a local zone where 07:30 on 5 March is the same date in universal time.
    EXPECT_EQ(first.first(), "Alarm_2024-03-05 " +
                                 QDateTime(QDate(2024, 3, 5), QTime(7, 30)).toUTC().toString("HH:mm:ss") +
                                 " +0000");

    // The clock moves on but the chosen days and time do not, so the rebuilt requests must get the
    // same identifiers. They come from the fire date and not from the moment of saving.
    testsupport::advance(3600);
    app.delegate().Set_Local_Notifications();
    QStringList second;
    for (const NotificationRequest& request : testsupport::localNotifications().pending) {
        second.append(request.identifier);
    }
    EXPECT_EQ(second, first);
}

TEST(Reminders, KeepTheirClockTimeAcrossADaylightSavingChange) {
    // Set before anything else, because the QDateTime given to the clock and the app's own dates
    // are in local time. Being declared first, it is also destroyed after the app.
    const testsupport::LocalZone berlin("Europe/Berlin");
    testsupport::clock().setTime(QDateTime(QDate(2024, 3, 25), QTime(6, 0)));
    LaunchedApp app;
    storeSchedule(app.delegate(), 0, 7, 6);
    app.delegate().Set_Local_Notifications();
    const QList<NotificationRequest> pending = testsupport::localNotifications().pending;
    ASSERT_EQ(pending.size(), 10);
    for (const NotificationRequest& request : pending) {
        EXPECT_EQ(request.fireDate.toLocalTime().time(), QTime(7, 30)) << request.identifier.toStdString();
    }
    // Summer time began on the 31st: the same clock time is an hour earlier in universal time.
    EXPECT_EQ(pending.at(0).fireDate.toUTC().time(), QTime(6, 30));
    // Request 0 is on 25 March, one hour ahead of universal time, and request 9 on 3 April, two
    // hours ahead. Steps of a fixed 24 hours would have kept 06:30 here and rung at 08:30 on the
    // local clock.
    EXPECT_EQ(pending.at(9).fireDate.toUTC().time(), QTime(5, 30));
}

TEST(Reminders, ScheduleSurvivesARestartAndOffKeepsTheParts) {
    {
        LaunchedApp app;
        storeSchedule(app.delegate(), 2, 7, 6);
        app.delegate().Save_NOTIFY_State("IS_NOTIFY", std::nullopt);
    }
    // Drops the shared defaults object, so that the second launch depends on what the first one
    // left in the file.
    platform::UserDefaults::resetStandard();
    LaunchedApp again;
    auto& d = again.delegate();
    EXPECT_EQ(d.Get_NOTIFY_State_Value("IS_NOTIFY"), std::nullopt);
    EXPECT_EQ(d.Get_NOTIFY_State_Value("NOTIFY_PART1"), "2");
    EXPECT_EQ(d.Get_NOTIFY_State_Value("NOTIFY_PART3"), "7");
    EXPECT_EQ(d.Get_NOTIFY_State_Value("NOTIFY_PART4"), "6");
}

TEST(Reminders, ARefusedRequestIsOnlyLogged) {
    LaunchedApp app;
    storeSchedule(app.delegate(), 0, 7, 6);
    // The error is not used up by the first request: set once, it refuses all ten, and each
    // refusal is logged.
    testsupport::localNotifications().nextAddError = "full disk";
    app.delegate().Set_Local_Notifications();
    testsupport::clock().runPending();
    EXPECT_EQ(testsupport::logCount("Local Notification failed"), 10);
    EXPECT_TRUE(testsupport::localNotifications().pending.isEmpty());
}

TEST(Reminders, InFrontAReminderShowsAsAnAlertWithoutSoundOrBadge) {
    LaunchedApp app;
    const auto options = testsupport::localNotifications().presentInFront(NotificationRequest{});
    // The options are dereferenced below, so the test stops here if the delegate gave no answer.
    ASSERT_TRUE(options.has_value());
    EXPECT_TRUE(options->alert);
    EXPECT_FALSE(options->sound);
    EXPECT_FALSE(options->badge);
}

TEST(Reminders, ATimeInADaylightSavingGapMovesPastItAndADoubledTimeTakesTheFirst) {
    // The change lies three or four days after today, so the ten daily requests reach across it
    // and ordinary days on both sides are checked as well.
    struct Case {
        const char* zone;
        QDate today;
        int hour, minuteRow;
        QDate changeDay;
        // Where the reminder of the change's day lands, in universal time.
        QTime changeDayUtc;
        QTime localTime;
    };
    // Berlin is one hour ahead of universal time in winter and two in summer: 03:30 is 01:30, and
    // the first 02:30 is 00:30, while the second would be 01:30. Havana is five hours behind in
    // winter and four in summer: 01:00 on the March day is 05:00, and the first 00:30 in November
    // is 04:30, while the second would be 05:30.
    const Case cases[] = {
        // 02:00 became 03:00 on 28 March: 02:30 is 03:30.
        {"Europe/Berlin", QDate(2027, 3, 25), 2, 6, QDate(2027, 3, 28), QTime(1, 30), QTime(3, 30)},
        // 03:00 became 02:00 on 31 October: the first of the two 02:30s, still in summer time.
        {"Europe/Berlin", QDate(2027, 10, 28), 2, 6, QDate(2027, 10, 31), QTime(0, 30), QTime(2, 30)},
        // Havana changes at midnight: on 14 March 00:00 is 01:00, on 7 November 01:00 is 00:00 again.
        {"America/Havana", QDate(2027, 3, 10), 0, 0, QDate(2027, 3, 14), QTime(5, 0), QTime(1, 0)},
        {"America/Havana", QDate(2027, 11, 3), 0, 6, QDate(2027, 11, 7), QTime(4, 30), QTime(0, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.changeDay.toString(Qt::ISODate).toStdString());
        const testsupport::LocalZone zone(c.zone);
        testsupport::clock().setTime(QDateTime(c.today, QTime(10, 0)));
        LaunchedApp app;
        storeSchedule(app.delegate(), 0, c.hour, c.minuteRow);
        testsupport::clearLog();
        app.delegate().Set_Local_Notifications();
        testsupport::clock().runPending();
        EXPECT_EQ(testsupport::logCount("Local Notification failed"), 0);
        const QList<NotificationRequest> pending = testsupport::localNotifications().pending;
        ASSERT_EQ(pending.size(), 10);
        for (int k = 0; k < 10; ++k) {
            const QDateTime fire = pending.at(k).fireDate;
            ASSERT_TRUE(fire.isValid()) << k;
            const QDate day = c.today.addDays(k);
            if (day == c.changeDay) {
                // Universal time is needed here, as the local time alone cannot tell the two
                // 02:30s of the October day apart.
                EXPECT_EQ(fire.toUTC(), QDateTime(day, c.changeDayUtc, Qt::UTC));
                EXPECT_EQ(fire.toLocalTime().time(), c.localTime);
            } else {
                // The other days keep the chosen time exactly, so a reminder moved out of a gap
                // must not shift those that follow it.
                EXPECT_EQ(fire.toLocalTime(), QDateTime(day, QTime(c.hour, c.minuteRow * 5)).toLocalTime())
                    << k;
                EXPECT_EQ(fire.toLocalTime().time(), QTime(c.hour, c.minuteRow * 5)) << k;
            }
        }
    }
}

TEST(Reminders, ARebuildIsOneChangeOfThePendingSet) {
    LaunchedApp app;
    storeSchedule(app.delegate(), 2, 7, 6);
    auto& center = testsupport::localNotifications();
    // On comes first, so that the round with reminders off has ten requests to remove. Adding or
    // removing them one at a time would count a change for each, and the pending set would be seen
    // half built.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        app.delegate().Save_NOTIFY_State("IS_NOTIFY", on ? std::optional<QString>("YES") : std::nullopt);
        // Reset after the state is saved, so that only the rebuild itself is counted.
        center.storeChanges = 0;
        app.delegate().Set_Local_Notifications();
        testsupport::clock().runPending();
        EXPECT_EQ(center.storeChanges, 1);
        EXPECT_EQ(center.pending.size(), on ? 10 : 0);
    }
}
