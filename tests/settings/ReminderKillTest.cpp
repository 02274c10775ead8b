#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "settings/NewSettingsViewCtrler.h"
#include "settings/ReminderViewCtrler.h"

#include "platform/Bundle.h"
#include "platform/DesktopNotificationService.h"
#include "platform/PendingNotificationStore.h"
#include "platform/PickerView.h"
#include "platform/PropertyList.h"
#include "platform/Services.h"
#include "platform/Switch.h"
#include "platform/SystemdUserTimer.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

const QString kId = QStringLiteral("org.workouttrainer.WorkoutTrainer");
const char* const kHomeVariable = "WT_REMINDER_KILL_HOME";
const char* const kScheduleVariable = "WT_REMINDER_KILL_SCHEDULE";
constexpr int kWaitMs = 30000;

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
class Child {
public:
    Child(const QString& home, const QString& schedule) {
        m_watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        for (const QString& folder : {dataFolder(home), configFolder(home), unitFolder(home)}) {
            QDir().mkpath(folder);
            inotify_add_watch(m_watch, folder.toUtf8().constData(), IN_CREATE | IN_MOVED_TO);
        }
        int out[2];
        int in[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        std::vector<std::string> variables;
        for (char** variable = environ; *variable; ++variable) {
            const std::string text(*variable);
            // A sharded run's shard would leave the child's one test to another shard.
            if (text.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 && text.rfind(kHomeVariable, 0) != 0 &&
                text.rfind(kScheduleVariable, 0) != 0 && text.rfind("GTEST_TOTAL_SHARDS=", 0) != 0 &&
                text.rfind("GTEST_SHARD_INDEX=", 0) != 0) {
                variables.push_back(text);
            }
        }
        variables.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/wt-no-session-bus");
        variables.push_back(std::string(kHomeVariable) + "=" + home.toStdString());
        variables.push_back(std::string(kScheduleVariable) + "=" + schedule.toStdString());
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        std::string exe = QCoreApplication::applicationFilePath().toStdString();
        std::string filter = "--gtest_filter=ReminderLeavingChild.DISABLED_LeavesTheReminderScreen";
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
        if (posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(in[0]);
        m_log = out[0];
        m_go = in[1];
    }
    ~Child() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_log);
        close(m_go);
        close(m_watch);
    }

    bool started() const { return m_pid > 0; }
    const QStringList& lines() const { return m_lines; }

    // Until `wanted` holds for a log line (file empty) or a file event (line empty); false when it ended.
    bool waitFor(const std::function<bool(const QString& line, const QString& file)>& wanted) {
        const QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            pollfd fds[] = {{m_log, POLLIN, 0}, {m_watch, POLLIN, 0}};
            if (poll(fds, 2, static_cast<int>(deadline.remainingTime())) <= 0) {
                return false;
            }
            if (fds[1].revents & POLLIN) {
                alignas(inotify_event) char buffer[4096];
                const ssize_t got = read(m_watch, buffer, sizeof buffer);
                for (ssize_t at = 0; at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (event->len > 0 && wanted({}, QString::fromUtf8(event->name))) {
                        return true;
                    }
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                char buffer[4096];
                const ssize_t got = read(m_log, buffer, sizeof buffer);
                if (got <= 0) {
                    return false;
                }
                m_pending += QByteArray(buffer, static_cast<int>(got));
                for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
                    m_lines.append(QString::fromUtf8(m_pending.left(end)));
                    m_pending.remove(0, end + 1);
                    if (wanted(m_lines.last(), {})) {
                        return true;
                    }
                }
            }
        }
        return false;
    }
    // Forgets the file events so far, then lets the child go on.
    void go() {
        alignas(inotify_event) char buffer[4096];
        while (read(m_watch, buffer, sizeof buffer) > 0) {
        }
        const char byte = 'g';
        [[maybe_unused]] const ssize_t written = write(m_go, &byte, 1);
    }
    void killNow() {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    // True when it ended by itself with success.
    bool finish() {
        waitFor([](const QString&, const QString&) { return false; });
        int status = 0;
        const pid_t ended = waitpid(m_pid, &status, 0);
        m_pid = -1;
        return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    int m_log = -1;
    int m_go = -1;
    int m_watch = -1;
    QByteArray m_pending;
    QStringList m_lines;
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
