#include "TestSupport.h"
#include "WatchedChild.h"
#include "WorkoutFixture.h"
#include "settings/NewSettingsViewCtrler.h"
#include "settings/ReminderViewCtrler.h"

#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/PendingNotificationStore.h"
#include "platform/desktop/SystemdUserTimer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

const QString kId = QStringLiteral("org.workouttrainer.WorkoutTrainer");
const char* const kHomeVariable = "WT_REMINDER_KILL_HOME";
const char* const kScheduleVariable = "WT_REMINDER_KILL_SCHEDULE";

QString dataFolder(const QString& home) {
    return home + "/data/" + kId;
}
QString configFolder(const QString& home) {
    return home + "/config/" + kId;
}
QString unitFolder(const QString& home) {
    return home + "/config/systemd/user";
}
QString settingsName() {
    return kId + ".plist";
}

// The desktop's service, as the trainer uses it, with notifications allowed: the child has no session
// bus, and the switch would go off again.
class AllowedDesktopNotifications final : public platform::LocalNotificationService {
public:
    AllowedDesktopNotifications() : m_service(std::make_unique<platform::DesktopNotificationService>()) {}
    void setDelegate(platform::LocalNotificationDelegate* delegate) override {
        m_service->setDelegate(delegate);
    }
    platform::LocalNotificationDelegate* delegate() const override { return m_service->delegate(); }
    void requestAuthorization(std::function<void(bool)> completion) override {
        platform::Clock::current().schedule(platform::Seconds(0), [completion] { completion(true); });
    }
    void
    getAuthorizationStatus(std::function<void(platform::NotificationAuthorization)> completion) override {
        platform::Clock::current().schedule(platform::Seconds(0), [completion] {
            completion(platform::NotificationAuthorization::Authorized);
        });
    }
    void setCategories(const QList<platform::NotificationCategory>& categories) override {
        m_service->setCategories(categories);
    }
    QList<platform::NotificationCategory> categories() const override { return m_service->categories(); }
    void add(const platform::NotificationRequest& request,
             std::function<void(const QString&)> completion) override {
        m_service->add(request, std::move(completion));
    }
    QList<platform::NotificationRequest> pendingRequests() const override {
        return m_service->pendingRequests();
    }
    void removeAllPendingRequests() override { m_service->removeAllPendingRequests(); }

protected:
    void beginChanges() override { m_batches.push_back(std::make_unique<Batch>(*m_service)); }
    void commitChanges() override { m_batches.pop_back(); }

private:
    std::unique_ptr<platform::DesktopNotificationService> m_service;
    std::vector<std::unique_ptr<Batch>> m_batches;
};

// The reminder screen left by Back, in a process of its own that the test kills: launched on the home
// in $WT_REMINDER_KILL_HOME with the desktop's notification service, it opens the screen, sets the
// schedule in $WT_REMINDER_KILL_SCHEDULE ("every hour minuteRow"), says "ready" and waits for a line on
// its input, then leaves. Without a schedule it only launches, shows the home screen and ends.
class ReminderLeavingChild : public testsupport::WorkoutTest {
protected:
    void SetUp() override {
        const QString home = qEnvironmentVariable(kHomeVariable);
        if (home.isEmpty()) {
            GTEST_SKIP() << "run by ReminderKill";
        }
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
        platform::UserDefaults::resetStandard();
        platform::Services::instance().localNotifications = std::make_unique<AllowedDesktopNotifications>();
        launch();
    }
};

TEST_F(ReminderLeavingChild, DISABLED_LeavesTheReminderScreen) {
    const QStringList schedule = qEnvironmentVariable(kScheduleVariable).split(' ', Qt::SkipEmptyParts);
    if (schedule.size() != 3) {
        advance(2);
        return;
    }
    ASSERT_TRUE(tap(localized("Lang_Settings"), window()));
    advance(1);
    auto* menu = topAs<NewSettingsViewCtrler>();
    ASSERT_NE(menu, nullptr);
    menu->m_ctrlTable->scrollToRowAtIndexPath({0, 2}, false);
    platform::TableViewCell* cell = menu->m_ctrlTable->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
    advance(1);
    auto* screen = topAs<ReminderViewCtrler>();
    ASSERT_NE(screen, nullptr);
    if (!screen->m_ctrlIsNotify->isOn()) {
        ASSERT_TRUE(tap(screen->m_ctrlIsNotify));
        advance(1);
    }
    ASSERT_TRUE(screen->m_ctrlIsNotify->isOn());
    screen->m_ctrlPickerNotifyEvery->selectRow(schedule[0].toInt(), 0, false);
    screen->m_ctrlPickerNotifyTime->selectRow(schedule[1].toInt(), 0, false);
    screen->m_ctrlPickerNotifyTime->selectRow(schedule[2].toInt(), 1, false);
    // The launch's own settings write is done before the test watches.
    platform::UserDefaults::standard().synchronize();
    std::cerr << "ready" << std::endl;
    char go = 0;
    ASSERT_EQ(read(STDIN_FILENO, &go, 1), 1);
    ASSERT_TRUE(tap(localized("RETURN"), window()));
    advance(1);
    std::cerr << "left" << std::endl;
}

// The child above, followed through its log and what it does to its files, killed when `killAt` holds.
class Child : public testsupport::WatchedChild {
public:
    Child(const QString& home, const QString& schedule)
        : WatchedChild(folders(home), IN_CREATE | IN_MOVED_TO) {
        // A sharded run's shard would leave the child's one test to another shard.
        start({QCoreApplication::applicationFilePath().toStdString(),
               "--gtest_filter=ReminderLeavingChild.DISABLED_LeavesTheReminderScreen",
               "--gtest_also_run_disabled_tests"},
              {"DBUS_SESSION_BUS_ADDRESS=", kHomeVariable, kScheduleVariable,
               "GTEST_TOTAL_SHARDS=", "GTEST_SHARD_INDEX="},
              {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/wt-no-session-bus",
               std::string(kHomeVariable) + "=" + home.toStdString(),
               std::string(kScheduleVariable) + "=" + schedule.toStdString()},
              true);
    }

    // Until `wanted` holds for a log line (file empty) or a file event (line empty); false when it ended.
    bool waitFor(const std::function<bool(const QString& line, const QString& file)>& wanted) {
        return WatchedChild::waitFor([&](const Event& event) { return wanted(event.line, event.file); });
    }
    // Forgets the file events so far, then lets the child go on.
    void go() {
        forgetFileEvents();
        send('g');
    }
    // True when it ended by itself with success.
    bool finish() { return WatchedChild::finish() == 0; }

private:
    static QStringList folders(const QString& home) {
        const QStringList all{dataFolder(home), configFolder(home), unitFolder(home)};
        for (const QString& folder : all) {
            QDir().mkpath(folder);
        }
        return all;
    }
};

struct KillPoint {
    const char* name;
    std::function<bool(const QString& file)> reached;
};

std::function<bool(const QString&)> named(const QString& name) {
    return [name](const QString& file) { return file == name; };
}
// A writer's temporary beside `name`: a dot and six letters or digits.
std::function<bool(const QString&)> temporaryOf(const QString& name) {
    return
        [name](const QString& file) { return file.startsWith(name + ".") && file.size() == name.size() + 7; };
}

// Each write that leaving the screen makes, in order; the kill lands a little after the test learns of it.
const KillPoint kPoints[] = {
    {"SettingsTemporaryAppears", temporaryOf(settingsName())},
    {"SettingsReplaced", named(settingsName())},
    {"PendingNotificationsLocked", named("PendingNotifications.json.lock")},
    {"PendingNotificationsTemporaryAppears", temporaryOf("PendingNotifications.json")},
    {"PendingNotificationsReplaced", named("PendingNotifications.json")},
    {"TimerTemporaryAppears", temporaryOf(platform::SystemdUserTimer::timerName())},
    {"TimerReplaced", named(platform::SystemdUserTimer::timerName())},
};

struct Schedule {
    QString on, every, hour, minuteRow;
    bool operator==(const Schedule&) const = default;
};

Schedule storedSchedule(const QString& home) {
    bool ok = false;
    const QVariantMap settings =
        platform::PropertyList::read(configFolder(home) + "/" + settingsName(), &ok).toMap();
    return {settings.value("IS_NOTIFY").toString(), settings.value("NOTIFY_PART1").toString(),
            settings.value("NOTIFY_PART3").toString(), settings.value("NOTIFY_PART4").toString()};
}

} // namespace

class ReminderKill : public ::testing::TestWithParam<KillPoint> {};

// Reminders every day at 07:30, then the screen left with every 3 days at 21:15 and killed at one of the
// writes; the next start finds the one schedule or the other whole, with exactly its reminders pending
// and the timer naming them.
TEST_P(ReminderKill, TheNextStartFindsOneWholeScheduleWithItsRemindersAndTimer) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        Child first(home.path(), "0 7 6");
        ASSERT_TRUE(first.waitFor([](const QString& line, const QString&) { return line == "ready"; }))
            << first.lines().join("\n").toStdString();
        first.go();
        ASSERT_TRUE(first.finish()) << first.lines().join("\n").toStdString();
    }
    const Schedule before{"YES", "0", "7", "6"};
    ASSERT_EQ(storedSchedule(home.path()), before);
    {
        Child second(home.path(), "2 21 3");
        ASSERT_TRUE(second.waitFor([](const QString& line, const QString&) { return line == "ready"; }))
            << second.lines().join("\n").toStdString();
        second.go();
        const auto reached = GetParam().reached;
        ASSERT_TRUE(second.waitFor([&reached](const QString&, const QString& file) {
            return !file.isEmpty() && reached(file);
        })) << "never got there: "
            << second.lines().join("\n").toStdString();
        second.killNow();
    }
    {
        Child again(home.path(), "");
        ASSERT_TRUE(again.finish()) << again.lines().join("\n").toStdString();
    }

    const Schedule after{"YES", "2", "21", "3"};
    const Schedule found = storedSchedule(home.path());
    ASSERT_TRUE(found == before || found == after)
        << found.every.toStdString() << " " << found.hour.toStdString() << " "
        << found.minuteRow.toStdString();
    std::cout << "Found the schedule " << (found == before ? "from before" : "left with") << "\n";
    const int every = found.every.toInt() + 1;
    const QTime time(found.hour.toInt(), found.minuteRow.toInt() * 5);

    const auto contents =
        platform::PendingNotificationStore(dataFolder(home.path()) + "/PendingNotifications.json").read();
    ASSERT_EQ(contents.requests.size(), 10);
    const QDate today(2024, 3, 5);
    QStringList calendar;
    for (int k = 0; k < 10; ++k) {
        const platform::NotificationRequest& request = contents.requests.at(k).request;
        EXPECT_EQ(request.fireDate, QDateTime(today.addDays(qint64(k) * every), time)) << k;
        if (contents.requests.at(k).deliverable()) {
            calendar << "OnCalendar=" + request.fireDate.toUTC().toString("yyyy-MM-dd HH:mm:ss") + " UTC";
        }
    }
    QFile timer(unitFolder(home.path()) + "/" + platform::SystemdUserTimer::timerName());
    ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
    const QStringList timerLines = QString::fromUtf8(timer.readAll()).split('\n').filter("OnCalendar=");
    EXPECT_EQ(timerLines, calendar);
    EXPECT_TRUE(QDir(unitFolder(home.path()))
                    .entryList({"*.service.*", "*.timer.*"}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachWrite, ReminderKill, ::testing::ValuesIn(kPoints),
                         [](const ::testing::TestParamInfo<KillPoint>& point) { return point.param.name; });
