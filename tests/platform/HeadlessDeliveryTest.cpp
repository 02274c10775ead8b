/*
 * Starts the trainer executable with its delivery argument and checks what it sends, what it
 * leaves pending and what it logs. A test fills the pending store on disk, usually puts up a
 * notification server on the private bus, and then lets runHeadless() wait for the child. The two
 * processes share just the store, the timer unit and the bus, so results are read back from there
 * and from the child's standard error. Due times come from the system's clock, because the child
 * does not see the virtual one.
 */
#include "DesktopNotificationsFixture.h"
#include "platform/desktop/PendingNotificationStore.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

// The trainer's headless reminder delivery (--deliver-reminders), the real trainer started as a child on
// this program's private bus.
namespace {

class HeadlessDelivery : public DesktopNotifications {
protected:
    // The trainer's headless mode on this test's home and bus; true when it ended by itself.
    bool runHeadless(int* exitCode, const QString& busAddress = {}, const QStringList& wrapper = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without an address the child inherits this process's environment and with it the bus
        // used by the test.
        if (!busAddress.isEmpty()) {
            environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        }
        if (!wrapper.isEmpty()) {
            // A wrapper that preloads its own library (faketime) comes before a sanitized trainer's
            // runtime, which then refuses to start unless told that the order is meant.
            const QString asan = environment.value("ASAN_OPTIONS");
            // Options in this variable are separated by colons, so those already set are kept and
            // the new one is added behind them.
            environment.insert("ASAN_OPTIONS",
                               asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
        }
        process.setProcessEnvironment(environment);
        if (wrapper.isEmpty()) {
            process.start(QStringLiteral(WT_TRAINER_EXE), {SystemdUserTimer::deliveryArgument()});
        } else {
            // The wrapper's first entry is the program to start; its other entries come before the
            // trainer and the trainer's own argument.
            process.start(wrapper.constFirst(),
                          wrapper.mid(1) + QStringList{QStringLiteral(WT_TRAINER_EXE),
                                                       SystemdUserTimer::deliveryArgument()});
        }
        if (!process.waitForStarted(kBusWaitMs)) {
            return false;
        }
        // Waits with the event loop running, not with waitForFinished(): the notification server
        // lives in this process and has to answer the child's calls meanwhile.
        const bool ended = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000);
        if (!ended) {
            process.kill();
            // After the kill the process must be reaped before its exit code and remaining output
            // are read.
            process.waitForFinished();
        }
        *exitCode = process.exitCode();
        // Replaced on each run, so a test with several runs checks the log of the latest one.
        said = QString::fromUtf8(process.readAllStandardError());
        return ended;
    }
    // Reads the file anew on each call, since the child changes it behind this process's back. The
    // order is that of the store.
    QStringList pendingIdentifiers() const {
        QStringList left;
        for (const auto& entry :
             PendingNotificationStore(PendingNotificationStore::standardPath()).read().requests) {
            left.append(entry.request.identifier);
        }
        return left;
    }
    // What the headless trainer logged.
    QString said;
    // Real time: the headless trainer runs on the system's clock.
    QDateTime realNow() const { return QDateTime::currentDateTime(); }
    // Replaces the whole list of requests, so nothing left from an earlier round can be delivered.
    void store(const QList<PendingNotificationStore::Entry>& entries) {
        PendingNotificationStore(PendingNotificationStore::standardPath())
            .update([&entries](PendingNotificationStore::Contents& contents) {
                contents.categories = {kCategory};
                contents.requests = entries;
            });
    }
};

TEST_F(HeadlessDelivery, SendsWhatIsDueWithItsActionAndKeepsTheRestForTheTimer) {
    auto server = makeServer();
    // The notification is closed as soon as it is shown. Otherwise the child would wait a minute
    // for a choice, longer than the 30 seconds runHeadless() allows.
    server->closeAtOnce = true;
    const QDateTime due = realNow().addSecs(-60);
    const QDateTime later = realNow().addDays(1);
    // The second time of an entry decides whether a reminder that is due gets sent. For Alarm_due
    // it lies an hour before the reminder and it is sent; for Alarm_missed it lies a minute after
    // and the entry stays.
    store({{reminder("Alarm_due", due), due.addSecs(-3600)},
           {reminder("Alarm_missed", due), due.addSecs(60)},
           {reminder("Alarm_later", later), realNow()}});

    int exitCode = -1;
    ASSERT_TRUE(runHeadless(&exitCode));
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(server->shown.size(), 1);
    EXPECT_EQ(server->shown.constFirst().summary, "Workout Trainer");
    EXPECT_EQ(server->shown.constFirst().body, "Time for your exercises!");
    // The list alternates between an action's key and its label, so these four strings are two
    // actions.
    EXPECT_EQ(server->shown.constFirst().actions,
              (QStringList{"default", "Open the trainer", "OPEN_ACTION", "Open the trainer"}));

    QStringList left;
    for (const auto& entry :
         PendingNotificationStore(PendingNotificationStore::standardPath()).read().requests) {
        left.append(entry.request.identifier);
    }
    EXPECT_EQ(left, (QStringList{"Alarm_missed", "Alarm_later"}));
    // The timer is set for the reminder still to come, not for Alarm_missed, whose time has
    // passed. The unit states the time in UTC.
    EXPECT_TRUE(readAll(unitPath(SystemdUserTimer::timerName()))
                    .contains("OnCalendar=" + later.toUTC().toString("yyyy-MM-dd HH:mm:ss") + " UTC\n"));
}

TEST_F(HeadlessDelivery, LeavesDeliveryToARunningTrainer) {
    auto server = makeServer();
    const QDateTime due = realNow().addSecs(-60);
    store({{reminder("Alarm_due", due), due.addSecs(-3600)}});
    // The running trainer, whose run loop is stopped on the virtual clock.
    testsupport::clock().setTime(due.addSecs(-3600));
    // Must stay alive while the child runs, because its presence is what the child has to notice.
    auto running = makeService();

    int exitCode = -1;
    ASSERT_TRUE(runHeadless(&exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(server->shown.isEmpty());
    EXPECT_EQ(running->pendingRequests().size(), 1);
}

TEST_F(HeadlessDelivery, WithoutANotificationServiceTheReminderStaysForTheNextRun) {
    const QDateTime due = realNow().addSecs(-60);
    // The first address leads to no bus at all. The empty one keeps the test's bus, on which no
    // server has been made yet.
    for (const QString& bus : {QStringLiteral("unix:path=/nonexistent/wt-no-session-bus"), QString()}) {
        SCOPED_TRACE(bus.isEmpty() ? "nobody owns the service's name" : "no session bus");
        store({{reminder("Alarm_due", due), due.addSecs(-3600)}});
        int exitCode = -1;
        ASSERT_TRUE(runHeadless(&exitCode, bus));
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(said.contains("Reminders: 0 delivered")) << said.toStdString();
        EXPECT_TRUE(said.contains("Reminders: 'Alarm_due' was not delivered and stays pending"))
            << said.toStdString();
        EXPECT_FALSE(said.contains("Local notification delivered")) << said.toStdString();
        EXPECT_EQ(pendingIdentifiers(), QStringList{"Alarm_due"});
    }

    // The next run, with a notification service that answers, delivers it and sets the launcher's badge.
    auto server = makeServer();
    server->closeAtOnce = true;
    RecordingLauncherEntry badges(g_bus->connect(QStringLiteral("launcher")));
    // A signal on the bus is not kept for late listeners, so the recorder must be ready before the
    // child starts.
    ASSERT_TRUE(badges.listening());
    int exitCode = -1;
    ASSERT_TRUE(runHeadless(&exitCode));
    EXPECT_TRUE(said.contains("Reminders: 1 delivered")) << said.toStdString();
    EXPECT_EQ(server->shown.size(), 1);
    EXPECT_TRUE(pendingIdentifiers().isEmpty());
    // The badge signal may be handled here after the child has ended, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !badges.counts.isEmpty(); }, kBusWaitMs));
    EXPECT_EQ(badges.counts, QList<qint64>{1});
}

TEST_F(HeadlessDelivery, ThreeMissedRemindersComeAsOne) {
    auto server = makeServer();
    server->closeAtOnce = true;
    const QDateTime start = realNow();
    // Stored oldest first, all with a second time before their own. The newest, Alarm_1, is shown
    // for the three, and the two older ones leave the store as well.
    store({{reminder("Alarm_3", start.addDays(-3)), start.addDays(-4)},
           {reminder("Alarm_2", start.addDays(-2)), start.addDays(-4)},
           {reminder("Alarm_1", start.addDays(-1)), start.addDays(-4)}});
    int exitCode = -1;
    ASSERT_TRUE(runHeadless(&exitCode));
    ASSERT_EQ(server->shown.size(), 1);
    EXPECT_TRUE(said.contains("Reminders: 2 older missed reminders dropped; 'Alarm_1' stands for them"))
        << said.toStdString();
    EXPECT_TRUE(pendingIdentifiers().isEmpty());
}

TEST_F(HeadlessDelivery, EndsAMinuteAfterItsLastSendWhenNothingIsChosenOrClosed) {
    // A minute of the child's clock passes in about a second of the test's.
    const QString faketime = QStandardPaths::findExecutable("faketime");
    if (faketime.isEmpty()) {
        GTEST_SKIP() << "faketime is not installed";
    }
    auto server = makeServer(); // never closes what it shows
    const QDateTime due = realNow().addSecs(-60);
    store({{reminder("Alarm_due", due), due.addSecs(-3600)}});
    QElapsedTimer elapsed;
    elapsed.start();
    int exitCode = -1;
    // The factor x60 lets the child's clock run sixty times as fast, so its minute of waiting
    // takes one real second.
    ASSERT_TRUE(runHeadless(&exitCode, {}, {faketime, "-f", "+0 x60"})) << said.toStdString();
    // Real time, with room for a slow start but below the 30 seconds after which runHeadless()
    // would kill the child.
    EXPECT_LT(elapsed.elapsed(), 20000);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(server->shown.size(), 1);
    EXPECT_TRUE(said.contains("Reminders: no choice within a minute")) << said.toStdString();
    EXPECT_TRUE(pendingIdentifiers().isEmpty());
}

} // namespace
