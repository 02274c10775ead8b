/*
 * Drives the desktop notification service with a clock the tests move by hand and a private
 * session bus, then checks the pending file, the notifications shown, the badge, the systemd units
 * and the log. The clock decides when a reminder falls due, while bus calls and replies need the
 * real Qt event loop, so a typical test advances the clock and then waits with qWaitFor.
 * Deliveries succeed once a recording server exists; tests that leave it out exercise the case
 * where nobody owns the notification name.
 */
#include "DesktopNotificationsFixture.h"
#include "Fakes.h"
#include "platform/desktop/PendingNotificationStore.h"
#include "platform/foundation/Application.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers from inside the call with a fixed choice and keeps the identifiers it was asked about,
// so a test can tell whether the delegate was consulted at all.
class AnsweringDelegate : public platform::LocalNotificationDelegate {
public:
    void willPresentNotification(const NotificationRequest& request,
                                 std::function<void(PresentationOptions)> completion) override {
        asked.append(request.identifier);
        completion(answer);
    }
    // With just the third flag set, the foreground test gets a notification on screen, but no
    // sound and no badge number.
    PresentationOptions answer{false, false, true};
    QStringList asked;
};

TEST_F(DesktopNotifications, PendingRequestsAndCategoriesSurviveARestart) {
    // The expected Alarm_1 is the one due in 3600 s; the 60 s version added first has to be gone
    // after the replacement.
    const QList<NotificationRequest> requests{reminder("Alarm_1", now().addSecs(3600)),
                                              reminder("Alarm_2", now().addDays(1))};
    {
        auto service = makeService();
        service->setCategories({kCategory});
        service->add(reminder("Alarm_1", now().addSecs(60)), {});
        for (const NotificationRequest& request : requests) {
            service->add(request, {}); // the same identifier replaces
        }
        // Lets work queued on the clock run while the first service still exists.
        testsupport::clock().runPending();
    }
    // The scope above has destroyed the first service, so this one can answer only from what was
    // stored.
    auto again = makeService();
    EXPECT_EQ(again->pendingRequests(), requests);
    EXPECT_EQ(again->categories(), QList<NotificationCategory>{kCategory});
    EXPECT_TRUE(
        QFileInfo(PendingNotificationStore::standardPath()).path().startsWith(testsupport::dataHome()));

    again->removeAllPendingRequests();
    // This third service starts while `again` is still alive, so the removal must already be in
    // the store and not wait for a destructor.
    EXPECT_TRUE(makeService()->pendingRequests().isEmpty());
}

// Inside a batch the file keeps its old content through a removal, a category change and ten adds;
// the completions come later still, when the clock runs.
TEST_F(DesktopNotifications, ABatchReachesTheDiskAsOneChangeWhenItEnds) {
    auto service = makeService();
    service->add(reminder("Alarm_old", now().addDays(1)), {});
    const QString path = PendingNotificationStore::standardPath();
    const QString before = readAll(path);
    // Nothing has run the clock yet, so this also shows that an add outside a batch is written
    // before the call returns.
    ASSERT_TRUE(before.contains("Alarm_old"));
    QStringList answers;
    {
        // The batch lasts as long as this object: the closing brace ends it and releases the
        // gathered changes.
        platform::LocalNotificationService::Batch batch(*service);
        service->removeAllPendingRequests();
        service->setCategories({kCategory});
        for (int k = 1; k <= 10; ++k) {
            // `k` is captured by value because the completion runs after the loop is over;
            // `answers` outlives the batch and can be captured by reference.
            service->add(reminder(QStringLiteral("Alarm_%1").arg(k), now().addDays(k)),
                         [&answers, k](const QString& error) { answers.append(QString::number(k) + error); });
            EXPECT_EQ(readAll(path), before);
        }
    }
    // Ending the batch does not call the completions; they wait for the clock's next run.
    EXPECT_TRUE(answers.isEmpty());
    testsupport::clock().runPending();
    EXPECT_EQ(answers.size(), 10);
    // Each answer is the number followed by the error text, so a bare "1" means that the first add
    // was answered first and without an error.
    EXPECT_EQ(answers.constFirst(), "1");
    const QList<NotificationRequest> pending = service->pendingRequests();
    ASSERT_EQ(pending.size(), 10);
    // Alarm_old was due in one day as well, but the removal inside the batch took it off the list,
    // which leaves the ten new requests.
    EXPECT_EQ(pending.constFirst().identifier, "Alarm_1");
    EXPECT_EQ(service->categories(), QList<NotificationCategory>{kCategory});
}

TEST_F(DesktopNotifications, DamagedFileIsSetAsideAndTheListStartsEmpty) {
    const QString path = PendingNotificationStore::standardPath();
    // No service has run yet in this test, so the folder may not exist.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text breaks off in the middle of a key, as after an interrupted write, and cannot be
    // parsed as JSON.
    file.write("{\"requests\": [ {\"identif");
    file.close();

    auto service = makeService();
    EXPECT_TRUE(service->pendingRequests().isEmpty());
    // The damaged bytes must survive unchanged under the new name, since the next add writes a new
    // list to the original path.
    EXPECT_EQ(readAll(path + ".damaged"), "{\"requests\": [ {\"identif");
    EXPECT_EQ(testsupport::logCount("Pending notifications were damaged; moved to " + path + ".damaged"), 1);

    // The starting text differs from an empty error, so the check below fails if the completion is
    // never called.
    QString error = "not answered";
    service->add(reminder("Alarm_1", now().addSecs(60)), [&error](const QString& e) { error = e; });
    testsupport::clock().runPending();
    EXPECT_EQ(error, "");
    EXPECT_EQ(service->pendingRequests().size(), 1);
}

// Follows one reminder from the clock to the bus, off the pending list, and back through its
// actions to the activation handler.
TEST_F(DesktopNotifications, DueReminderArrivesWithTitleBodyAndActionAndOpensTheTrainer) {
    auto server = makeServer();
    auto service = makeService();
    service->setCategories({kCategory});
    service->add(reminder("Alarm_soon", now().addSecs(5 * 60)), {});

    // 4 * 60 + 59 = 299 s, one second short of the 300 s at which the reminder is due.
    testsupport::advance(4 * 60 + 59);
    // Gives a notification sent too early the chance to arrive, so that the empty list means
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server->shown.isEmpty());
    testsupport::advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->shown.size() == 1; }, kBusWaitMs));

    const RecordingNotificationServer::Shown& shown = server->shown.constFirst();
    EXPECT_EQ(shown.summary, "Workout Trainer");
    EXPECT_EQ(shown.body, "Time for your exercises!");
    // The bus carries actions as one flat list of key and label pairs: "default" stands for a
    // click on the notification itself, and OPEN_ACTION comes from the category that the request
    // names.
    EXPECT_EQ(shown.actions, (QStringList{"default", "Open the trainer", "OPEN_ACTION", "Open the trainer"}));
    EXPECT_EQ(shown.hints.value("desktop-entry").toString(), "org.workouttrainer.WorkoutTrainer");
    EXPECT_TRUE(shown.hints.contains("sound-name"));
    // Off the list once the service has taken it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->pendingRequests().isEmpty(); }, kBusWaitMs));
    // The 1 is the badge number that reminder() puts in the request.
    EXPECT_EQ(testsupport::badge().numbers, std::vector<int>{1});

    // Action signals can concern other programs' notifications, so the service has to compare the
    // id. This one is sent first: had it counted, the activations would exceed one below.
    server->invokeAction(shown.id + 100, "OPEN_ACTION"); // someone else's notification
    server->invokeAction(shown.id, "OPEN_ACTION");
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations > 0; }, kBusWaitMs));
    EXPECT_EQ(activations, 1);
    // The id still has to be recognised after its first action, and the default action has to
    // activate the trainer too.
    server->invokeAction(shown.id, "default");
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations > 1; }, kBusWaitMs));
}

// A fire date that had already passed when the request was added is not a missed reminder: the
// request stays listed and is not shown, even while a later one is delivered.
TEST_F(DesktopNotifications, RequestDatedBeforeItWasAddedIsKeptButNeverDelivered) {
    auto server = makeServer();
    auto service = makeService();
    const NotificationRequest past = reminder("Alarm_past", now().addSecs(-30 * 60));
    service->add(past, {});
    service->add(reminder("Alarm_next", now().addDays(1)), {});

    // Two days go well past Alarm_next, due after one, and leave Alarm_past behind by even more.
    testsupport::advance(2 * 86400);
    // Alarm_next leaves the list when it is delivered, so the size drops from 2 to 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->pendingRequests().size() == 1; }, kBusWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(server->shown.size(), 1);
    EXPECT_EQ(service->pendingRequests(), QList<NotificationRequest>{past});
}

// The delegate is asked only if the trainer is really in front, which takes an active window as
// well as an active application; the two halves of the test differ in the window alone.
TEST_F(DesktopNotifications, InFrontTheDelegateChoosesAnAlertWithoutSoundOrBadge) {
    auto server = makeServer();
    platform::Application application(nullptr);
    platform::Window window;
    window.resize(400, 600);
    window.show();
    window.activateWindow();
    // Activation is up to the window system and takes effect later, so the test must wait before a
    // reminder falls due.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    application.becomeActive();
    auto service = makeService();
    AnsweringDelegate delegate;
    service->setDelegate(&delegate);
    service->add(reminder("Alarm_front", now().addSecs(60)), {});

    testsupport::advance(60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->shown.size() == 1; }, kBusWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->pendingRequests().isEmpty(); }, kBusWaitMs));
    EXPECT_EQ(delegate.asked, QStringList{"Alarm_front"});
    // Silence takes an explicit hint: a notification server may play a sound of its own when
    // "sound-name" is merely absent.
    EXPECT_TRUE(server->shown.constFirst().hints.value("suppress-sound").toBool());
    EXPECT_FALSE(server->shown.constFirst().hints.contains("sound-name"));
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    // An empty record means that the badge was not touched, which is stricter than its having been
    // set to 0.
    EXPECT_TRUE(testsupport::badge().numbers.empty());

    // Open but behind another window, the trainer is not in front: the reminder comes in full, with its
    // sound and badge, though the application never resigned.
    QWidget other;
    other.resize(300, 300);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The application still counts as active, so its state cannot be what makes the second
    // reminder come in full.
    ASSERT_EQ(application.state(), platform::Application::State::Active);
    service->add(reminder("Alarm_behind", now().addSecs(60)), {});
    testsupport::advance(60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->shown.size() == 2; }, kBusWaitMs));
    // Still one identifier: for the reminder that came from behind, the delegate was not
    // consulted.
    EXPECT_EQ(delegate.asked.size(), 1);
    EXPECT_TRUE(server->shown.constLast().hints.contains("sound-name"));
    EXPECT_FALSE(server->shown.constLast().hints.contains("suppress-sound"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return application.applicationIconBadgeNumber() == 1; }, kBusWaitMs));
}

// A reminder leaves the list on acceptance, not on sending. The same request passes through a
// missing server, a refusing one and a willing one, with attempts a minute apart.
TEST_F(DesktopNotifications, AReminderStaysPendingUntilTheNotificationServiceTakesIt) {
    auto service = makeService();
    service->setCategories({kCategory});
    service->add(reminder("Alarm_kept", now().addSecs(60)), {});
    // The log is not cleared between the attempts, so the count is cumulative: 1 after the first
    // failure and 2 after the second.
    auto notDeliveredLines = [] {
        return testsupport::logCount("Reminders: 'Alarm_kept' was not delivered and stays pending; the next "
                                     "delivery tries again");
    };

    // Nobody owns the service's name.
    testsupport::advance(60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notDeliveredLines() == 1; }, kBusWaitMs));
    EXPECT_EQ(service->pendingRequests().size(), 1);
    EXPECT_EQ(testsupport::logCount("Local notification delivered 'Alarm_kept'"), 0);
    EXPECT_TRUE(testsupport::badge().numbers.empty());

    // A service that refuses; tried again a minute later, not before.
    auto server = makeServer();
    server->refuse = true;
    // 59 s and then 1 s make up the 60 s between attempts; the refusal counter shows that nothing
    // was sent before the full minute.
    testsupport::advance(59);
    QCoreApplication::processEvents();
    EXPECT_EQ(server->refused, 0);
    testsupport::advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notDeliveredLines() == 2; }, kBusWaitMs));
    EXPECT_EQ(server->refused, 1);
    EXPECT_EQ(service->pendingRequests().size(), 1);

    server->refuse = false;
    testsupport::advance(60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->shown.size() == 1; }, kBusWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->pendingRequests().isEmpty(); }, kBusWaitMs));
    EXPECT_EQ(testsupport::logCount("Local notification delivered 'Alarm_kept'"), 1);
    EXPECT_EQ(testsupport::badge().numbers, std::vector<int>{1});
    // One more hour would hold sixty retries, so an unchanged count shows that the accepted
    // reminder is finished with.
    testsupport::advance(3600);
    QCoreApplication::processEvents();
    EXPECT_EQ(server->shown.size(), 1);
}

// Of three reminders missed while no service ran, the latest is shown and the two older ones are
// dropped with a log line; the one due tomorrow stays pending.
TEST_F(DesktopNotifications, MissedRemindersComeAsOneForTheLatest) {
    auto server = makeServer();
    const QDateTime start = now();
    // Writes to the store directly, before any service exists, because each request needs a date
    // in the past stored beside it.
    PendingNotificationStore(PendingNotificationStore::standardPath())
        .update([&](PendingNotificationStore::Contents& contents) {
            contents.categories = {kCategory};
            // Counts down from 3 to 1, so the requests go in oldest first. The stored date of four
            // days ago lies before all three fire dates, so they were still ahead at that time.
            for (int k = 3; k >= 1; --k) {
                contents.requests.append(
                    {reminder(QStringLiteral("Alarm_%1_days_ago").arg(k), start.addDays(-k)),
                     start.addDays(-4)});
            }
            contents.requests.append({reminder("Alarm_tomorrow", start.addDays(1)), start.addDays(-4)});
        });
    auto service = makeService();
    testsupport::advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->pendingRequests().size() == 1; }, kBusWaitMs));
    QCoreApplication::processEvents();
    ASSERT_EQ(server->shown.size(), 1);
    EXPECT_EQ(service->pendingRequests().constFirst().identifier, "Alarm_tomorrow");
    EXPECT_EQ(testsupport::logCount("Local notification delivered 'Alarm_1_days_ago'"), 1);
    EXPECT_EQ(testsupport::logCount("Reminders: 2 older missed reminders dropped; 'Alarm_1_days_ago' stands "
                                    "for them"),
              1);
    // A further minute covers the retry interval and shows that the dropped reminders do not come
    // back.
    testsupport::advance(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(server->shown.size(), 1);
}

TEST_F(DesktopNotifications, AuthorizedOnlyWhileANotificationServiceOwnsItsName) {
    auto service = makeService();
    auto ask = [&] {
        // Empty optionals tell "not answered yet" from a real answer of false.
        std::optional<NotificationAuthorization> status;
        std::optional<bool> granted;
        service->getAuthorizationStatus([&status](NotificationAuthorization s) { status = s; });
        service->requestAuthorization([&granted](bool g) { granted = g; });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Answers may depend on both the clock and the bus, so each round of the wait runs
                // the clock while qWaitFor handles the events.
                testsupport::clock().runPending();
                return status && granted;
            },
            kBusWaitMs));
        // If an answer never comes, the fallback is NotDetermined with false, which matches
        // neither expectation below.
        return std::make_pair(status.value_or(NotificationAuthorization::NotDetermined),
                              granted.value_or(false));
    };
    EXPECT_EQ(ask(), std::make_pair(NotificationAuthorization::Denied, false));
    auto server = makeServer();
    // The same service instance must notice the new owner of the name; no restart is needed.
    EXPECT_EQ(ask(), std::make_pair(NotificationAuthorization::Authorized, true));
}

TEST_F(DesktopNotifications, TimerUnitsFollowThePendingSetAndTheManagerReloads) {
    // The manager is on the bus before the service exists, so it records the calls from the first
    // change on.
    RecordingSystemdManager manager(g_bus->connect(QStringLiteral("systemd")));
    ASSERT_TRUE(manager.registered());
    // A fixed time makes the dates in the unit file exact: at 08:00, Alarm_a at 07:30 is already
    // past.
    testsupport::clock().setTime(QDateTime(QDate(2024, 3, 5), QTime(8, 0), Qt::UTC));
    auto service = makeService();
    service->add(reminder("Alarm_a", QDateTime(QDate(2024, 3, 5), QTime(7, 30), Qt::UTC)), {});
    // Added before Alarm_b although it is due later, so the order in the unit file has to come
    // from the dates.
    service->add(reminder("Alarm_c", QDateTime(QDate(2024, 3, 12), QTime(7, 30), Qt::UTC)), {});
    service->add(reminder("Alarm_b", QDateTime(QDate(2024, 3, 6), QTime(7, 30), Qt::UTC)), {});
    testsupport::clock().runPending();

    // Two OnCalendar lines for three requests: Alarm_a is past and gets none, and March 6 comes
    // before March 12.
    EXPECT_EQ(readAll(unitPath(SystemdUserTimer::timerName())),
              "[Unit]\n"
              "Description=Workout Trainer reminders\n"
              "\n"
              "[Timer]\n"
              "OnCalendar=2024-03-06 07:30:00 UTC\n"
              "OnCalendar=2024-03-12 07:30:00 UTC\n"
              "AccuracySec=1s\n"
              "Persistent=true\n"
              "Unit=org.workouttrainer.WorkoutTrainer-reminders.service\n"
              "\n"
              "[Install]\n"
              "WantedBy=timers.target\n");
    // systemd turns $$ into a plain $, so the shell sees "$0", which is the path given as the last
    // argument. Passing it this way keeps the space in the path out of the shell's own parsing.
    EXPECT_EQ(readAll(unitPath(SystemdUserTimer::serviceName())),
              "[Unit]\n"
              "Description=Workout Trainer reminders\n"
              "\n"
              "[Service]\n"
              "Type=oneshot\n"
              "ExecStart=/bin/sh -c \"exec \\\"$$0\\\" --deliver-reminders\" "
              "\"/opt/Workout Trainer/bin/workout-trainer\"\n");
    // This link in timers.target.wants is what enables the timer, so that it starts with the
    // user's session.
    const QFileInfo link(unitPath("timers.target.wants/" + SystemdUserTimer::timerName()));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), unitPath(SystemdUserTimer::timerName()));
    EXPECT_TRUE(unitPath("").startsWith(testsupport::configHome()));
    // The reload has to come first: the manager must read the new file before it restarts the
    // timer.
    const QStringList installed{"Reload",
                                "RestartUnit org.workouttrainer.WorkoutTrainer-reminders.timer replace"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.calls.size() == 2; }, kBusWaitMs));
    EXPECT_EQ(manager.calls, installed);

    service->removeAllPendingRequests();
    testsupport::clock().runPending();
    EXPECT_FALSE(QFileInfo::exists(unitPath(SystemdUserTimer::timerName())));
    EXPECT_FALSE(QFileInfo::exists(unitPath(SystemdUserTimer::serviceName())));
    // A new QFileInfo avoids the cached state of `link`. isSymLink() looks at the link itself,
    // whereas exists() would also be false for a link whose target is gone.
    EXPECT_FALSE(QFileInfo(link.filePath()).isSymLink());
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.calls.size() == 4; }, kBusWaitMs));
    // Skips the two calls of the installation.
    EXPECT_EQ(manager.calls.mid(2),
              (QStringList{"Reload", "StopUnit org.workouttrainer.WorkoutTrainer-reminders.timer replace"}));
}

TEST_F(DesktopNotifications, WithoutAUserManagerTheLogSaysDeliveryIsWhileRunningOnly) {
    auto service = makeService();
    service->add(reminder("Alarm_a", now().addDays(1)), {});
    testsupport::clock().runPending();
    // The units are written even if no manager can be told about them.
    EXPECT_TRUE(QFileInfo::exists(unitPath(SystemdUserTimer::timerName())));
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            for (const QString& line : testsupport::logLines()) {
                if (line.startsWith("Reminders: no systemd user instance is reachable")) {
                    return true;
                }
            }
            return false;
        },
        kBusWaitMs));
}

} // namespace
