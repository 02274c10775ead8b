/*
 * Checks when and in what order scheduled work runs, and when it is let go. Most tests move a
 * virtual clock by hand, so minutes pass without waiting and due times can be compared exactly;
 * timers and delayed performs run on whichever clock is current. The tests count on the shared
 * test clock standing at its start time with nothing pending. The SystemClock tests use real time
 * instead and turn the Qt event loop until their tasks have run or five seconds are over. Weak
 * pointers show throughout whether a task or timer still holds its captures.
 */
#include "platform/foundation/Clock.h"
#include "TestSupport.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/VirtualClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::Clock;
using platform::Seconds;
using platform::Timer;

// gtest finds PrintTo by argument-dependent lookup, so it has to stand in the global namespace,
// where QString is, and not in the unnamed one below. Failed comparisons then print their strings
// as readable text.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

double uptime() {
    return Clock::current().uptime().count();
}

// Milliseconds since the test clock's start.
qint64 msSinceStart() {
    // Counts in wall-clock time, so after setTime() it would measure from the moved time.
    return QDateTime(QDate(2024, 3, 5), QTime(9, 0)).msecsTo(Clock::now());
}

} // namespace

TEST(VirtualClockTest, RunsTasksInDueOrderAtTheirDueTimes) {
    auto& clock = testsupport::clock();
    EXPECT_EQ(Clock::now(), QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    EXPECT_EQ(&Clock::current(), &clock);

    std::vector<std::pair<QString, qint64>> runs;
    // Makes a task that notes its name and the time it ran. The name is copied into the task
    // because the parameter is gone by the time the task runs.
    auto record = [&runs](const QString& name) {
        return [&runs, name] { runs.push_back({name, msSinceStart()}); };
    };
    clock.schedule(Seconds(2.0), record("c"));
    clock.schedule(Seconds(0.5), record("a"));
    clock.schedule(Seconds(2.0), record("d")); // same due time: after "c"
    clock.schedule(Seconds(1.0), record("b"));
    clock.schedule(Seconds(5.0), record("late"));

    clock.advance(Seconds(3.0));
    // The times are those at which the tasks saw the clock: it stops at each due time on the way
    // instead of jumping straight to 3000.
    const std::vector<std::pair<QString, qint64>> expected = {
        {"a", 500}, {"b", 1000}, {"c", 2000}, {"d", 2000}};
    EXPECT_EQ(runs, expected);
    // The clock ends at the full three seconds although the last task ran at two.
    EXPECT_EQ(msSinceStart(), 3000);
    EXPECT_EQ(clock.pendingCount(), 1u);

    // 3 + 2 = 5 s, just when "late" is due: the end of the span counts as inside it.
    clock.advance(Seconds(2.0));
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs.back(), std::make_pair(QString("late"), qint64(5000)));
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(VirtualClockTest, TasksScheduledWhileAdvancingRunInsideTheWindow) {
    auto& clock = testsupport::clock();
    std::vector<qint64> runs;
    // A std::function taken by reference, so that the lambda can schedule itself again under its
    // own name.
    std::function<void()> chain = [&] {
        runs.push_back(msSinceStart());
        clock.schedule(Seconds(0.75), chain);
    };
    clock.schedule(Seconds(0.75), chain);
    clock.advance(Seconds(3.0));
    // The fourth run falls on 4 × 0.75 = 3.0 s, the very end of the span, and still counts; the
    // fifth, due at 3.75 s, is the one left pending.
    EXPECT_EQ(runs, (std::vector<qint64>{750, 1500, 2250, 3000}));
    EXPECT_EQ(clock.pendingCount(), 1u);
}

TEST(VirtualClockTest, RunPendingRunsOnlyWhatIsDueNow) {
    auto& clock = testsupport::clock();
    std::vector<QString> runs;
    clock.schedule(Seconds(0), [&] {
        runs.push_back("now");
        clock.schedule(Seconds(0), [&] { runs.push_back("then now"); });
        clock.schedule(Seconds(0.1), [&] { runs.push_back("later"); });
    });
    // A task with no delay, scheduled by a running task, still belongs to this call. Time does not
    // move, so the one due at 0.1 s stays pending.
    clock.runPending();
    EXPECT_EQ(runs, (std::vector<QString>{"now", "then now"}));
    EXPECT_EQ(msSinceStart(), 0);
    EXPECT_EQ(clock.pendingCount(), 1u);
}

TEST(VirtualClockTest, CancelledTasksDoNotRun) {
    auto& clock = testsupport::clock();
    int runs = 0;
    const Clock::TaskId first = clock.schedule(Seconds(1), [&] { ++runs; });
    Clock::TaskId second = 0;
    // The id is captured by reference because it is known only after the next line; when this task
    // runs at 0.5 s it has been set.
    clock.schedule(Seconds(0.5), [&] { clock.cancel(second); }); // cancelled by an earlier task
    second = clock.schedule(Seconds(1), [&] { runs += 10; });
    clock.cancel(first);
    // Cancelling twice, or with an id that was never given out, does nothing.
    clock.cancel(first);
    clock.cancel(987654321);
    clock.advance(Seconds(2));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(VirtualClockTest, SetTimeMovesTheWallClockOnly) {
    auto& clock = testsupport::clock();
    int runs = 0;
    clock.schedule(Seconds(10), [&] { ++runs; });
    const QDateTime evening(QDate(2024, 3, 6), QTime(20, 30));
    clock.setTime(evening);
    EXPECT_EQ(Clock::now(), evening);
    // Delays are not measured on the wall clock: it jumped ahead by more than a day, yet the task
    // still needs its 9 + 1 = 10 s.
    clock.advance(Seconds(9));
    EXPECT_EQ(runs, 0);
    clock.advance(Seconds(1));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Clock::now(), evening.addSecs(10));
}

TEST(VirtualClockTest, InstallsItselfAndRestoresThePreviousClock) {
    Clock* outer = &Clock::current();
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    {
        platform::VirtualClock inner(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
        EXPECT_EQ(&Clock::current(), &inner);
        EXPECT_EQ(Clock::now().date(), QDate(2030, 1, 1));
        // The task's copy of the token becomes the only one after the reset, so the weak pointer
        // tells whether the task still exists.
        inner.schedule(Seconds(1), [token] {});
        token.reset();
        EXPECT_FALSE(watch.expired());
    }
    // Pending tasks die with their clock.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(&Clock::current(), outer);

    // With no clock set, a SystemClock takes over. The test clock has to be put back afterwards,
    // as the other tests share it.
    Clock::setCurrent(nullptr);
    EXPECT_NE(dynamic_cast<platform::SystemClock*>(&Clock::current()), nullptr);
    Clock::setCurrent(&testsupport::clock());
}

TEST(TimerTest, RepeatingAndOneShotTimers) {
    int repeating = 0;
    int once = 0;
    // Only weak pointers are kept, so the timers live on through the clock alone. The callback is
    // handed its Timer and need not hold a pointer to it, which would keep the timer alive through
    // itself.
    std::weak_ptr<Timer> repeatingTimer = Timer::scheduled(Seconds(1.0), true, [&](Timer&) { ++repeating; });
    std::weak_ptr<Timer> oneShot = Timer::scheduled(Seconds(2.5), false, [&](Timer& t) {
        ++once;
        EXPECT_EQ(msSinceStart(), 2500);
        EXPECT_FALSE(t.repeats());
    });
    // Nobody holds the timers but the run loop.
    EXPECT_FALSE(repeatingTimer.expired());
    EXPECT_FALSE(oneShot.expired());

    testsupport::advance(35);
    // Firings at 1, 2, and so on up to 35 s, the last one exactly at the end of the span.
    EXPECT_EQ(repeating, 35);
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(oneShot.expired());
    ASSERT_FALSE(repeatingTimer.expired());
    EXPECT_TRUE(repeatingTimer.lock()->isValid());

    repeatingTimer.lock()->invalidate();
    EXPECT_TRUE(repeatingTimer.expired());
    testsupport::advance(5);
    EXPECT_EQ(repeating, 35);
    EXPECT_EQ(testsupport::clock().pendingCount(), 0u);
}

TEST(TimerTest, RepeatingTimerKeepsItsPace) {
    std::vector<double> fired;
    // The three steps add up to 0.1 + 0.25 + 2.65 = 3.0 s, which holds ten firings 0.3 s apart.
    // Were each delay counted from the end of the step, at 0.35 s, the next firing would drift to
    // 0.65 s.
    auto timer = Timer::scheduled(Seconds(0.3), true, [&](Timer&) { fired.push_back(uptime()); });
    testsupport::advance(0.1);
    testsupport::advance(0.25); // the first firing is at 0.3, the next one due at 0.6 not 0.65
    testsupport::advance(2.65);
    ASSERT_EQ(fired.size(), 10u);
    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_NEAR(fired[i], 0.3 * double(i + 1), 1e-6) << i;
    }
    // The callback refers to a local vector, so the timer must not stay on the shared clock after
    // the test returns.
    timer->invalidate();
}

TEST(TimerTest, InvalidateCancelsAndReleasesTheCallback) {
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owner;
    int fired = 0;
    auto timer = Timer::scheduled(Seconds(1.0), false, [owner, &fired](Timer&) { ++fired; });
    // Leaves the copy inside the callback as the only owner. The test still holds the timer when
    // it checks, so an expired pointer means that invalidate() dropped the callback itself.
    owner.reset();
    testsupport::advance(0.5);
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(watch.expired());
    testsupport::advance(1);
    EXPECT_EQ(fired, 0);
    timer->fire(); // an invalid timer no longer fires
    EXPECT_EQ(fired, 0);
}

TEST(TimerTest, InvalidateInsideItsOwnCallback) {
    int fired = 0;
    std::weak_ptr<Timer> watch = Timer::scheduled(Seconds(1.0), true, [&fired](Timer& t) {
        // The third firing stops the timer, and the seven seconds left bring no more. The timer is
        // still used after invalidate(), so it has to outlive its running callback.
        if (++fired == 3) {
            t.invalidate();
            EXPECT_FALSE(t.isValid());
        }
    });
    testsupport::advance(10);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(watch.expired());
}

TEST(TimerTest, FireRunsNow) {
    int once = 0;
    int repeating = 0;
    auto oneShot = Timer::scheduled(Seconds(5), false, [&](Timer&) { ++once; });
    auto timer = Timer::scheduled(Seconds(1), true, [&](Timer&) { ++repeating; });
    oneShot->fire();
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(oneShot->isValid());
    timer->fire(); // out of turn; the schedule stays as it was
    EXPECT_EQ(repeating, 1);
    testsupport::advance(3);
    // One firing by hand plus the regular ones at 1, 2 and 3 s make four.
    EXPECT_EQ(repeating, 4);
    EXPECT_EQ(once, 1);
    timer->invalidate();
}

TEST(PerformTest, RunInOrderWithTimersAndCancelByTarget) {
    int a = 0;
    int b = 0;
    std::vector<QString> runs;
    // The variables a and b serve through their addresses, as two separate targets for counting
    // and cancelling.
    platform::performAfterDelay(&a, Seconds(2.0), [&] { runs.push_back("a2"); });
    platform::performAfterDelay(&b, Seconds(1.0), [&] { runs.push_back("b1"); });
    platform::performAfterDelay(&a, Seconds(0.5), [&] { runs.push_back("a0.5"); });
    Timer::scheduled(Seconds(1.5), false, [&](Timer&) { runs.push_back("timer1.5"); });
    platform::performAfterDelay(&a, Seconds(3.0), [&] {
        runs.push_back("a3");
        platform::performAfterDelay(&a, Seconds(0), [&] { runs.push_back("a3+0"); });
    });
    EXPECT_EQ(platform::pendingPerformCount(&a), 3u);
    EXPECT_EQ(platform::pendingPerformCount(&b), 1u);

    // At 1.75 s the requests due at 0.5 and 1.0 s have run, with the timer in its place among
    // them; those of a for 2.0 and 3.0 s are left.
    testsupport::advance(1.75);
    EXPECT_EQ(runs, (std::vector<QString>{"a0.5", "b1", "timer1.5"}));
    EXPECT_EQ(platform::pendingPerformCount(&a), 2u);
    EXPECT_EQ(platform::pendingPerformCount(&b), 0u);

    // Reaches 3.25 s. The request made inside "a3" has no delay, so it runs in the same advance
    // and nothing stays pending for a.
    testsupport::advance(1.5);
    EXPECT_EQ(runs, (std::vector<QString>{"a0.5", "b1", "timer1.5", "a2", "a3", "a3+0"}));
    EXPECT_EQ(platform::pendingPerformCount(&a), 0u);

    platform::performAfterDelay(&a, Seconds(1), [&] { runs.push_back("cancelled"); });
    platform::performAfterDelay(&a, Seconds(2), [&] { runs.push_back("cancelled too"); });
    platform::performAfterDelay(&b, Seconds(1), [&] { runs.push_back("b kept"); });
    platform::cancelPreviousPerformRequests(&a);
    platform::cancelPreviousPerformRequests(&a);
    EXPECT_EQ(platform::pendingPerformCount(&a), 0u);
    testsupport::advance(5);
    EXPECT_EQ(runs.back(), "b kept");
    // Six entries from before plus "b kept": neither of the cancelled requests for a has run.
    EXPECT_EQ(runs.size(), 7u);
}

TEST(PerformTest, DroppedWithTheirClock) {
    int target = 0;
    {
        // This clock makes itself current, so the request lands on it. When it goes, the request
        // must vanish from the count too, or the target would seem to be waiting for ever.
        platform::VirtualClock other;
        platform::performAfterDelay(&target, Seconds(1), [] {});
        EXPECT_EQ(platform::pendingPerformCount(&target), 1u);
    }
    EXPECT_EQ(platform::pendingPerformCount(&target), 0u);
}

TEST(ReleaseLaterTest, KeepsTheObjectUntilTheNextTurn) {
    auto object = std::make_shared<QString>("kept");
    std::weak_ptr<QString> watch = object;
    platform::releaseLater(object);
    object.reset();
    // A null pointer is accepted and changes nothing.
    platform::releaseLater(nullptr);
    EXPECT_FALSE(watch.expired());
    // The object is let go without the time moving: the next turn is enough.
    testsupport::clock().runPending();
    EXPECT_TRUE(watch.expired());
}

TEST(SystemClockTest, RunsOnTheEventLoopAndCancels) {
    platform::SystemClock clock;
    std::vector<QString> runs;
    // Scheduled first but due last, so the expected order shows that the due time decides.
    clock.schedule(Seconds(0.002), [&] { runs.push_back("later"); });
    const Clock::TaskId cancelled = clock.schedule(Seconds(0), [&] { runs.push_back("cancelled"); });
    clock.schedule(Seconds(0), [&] { runs.push_back("next turn"); });
    auto capture = std::make_shared<int>(0);
    std::weak_ptr<int> watch = capture;
    const Clock::TaskId held = clock.schedule(Seconds(60), [capture] {});
    capture.reset();
    clock.cancel(cancelled);
    clock.cancel(held);
    EXPECT_TRUE(watch.expired()); // cancelling lets go of the task at once
    EXPECT_TRUE(runs.empty());    // nothing runs before the loop turns

    QElapsedTimer limit;
    limit.start();
    // The time limit turns a task that never runs into a failed comparison instead of a test that
    // hangs.
    while (runs.size() < 2 && limit.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(runs, (std::vector<QString>{"next turn", "later"}));
    EXPECT_LT(std::abs(clock.currentTime().msecsTo(QDateTime::currentDateTime())), 1000);
    EXPECT_GT(clock.uptime().count(), 0.0);
}

TEST(SystemClockTest, FramesFoundDueTogetherRunInTheOrderTheyWereDue) {
    platform::SystemClock clock;
    std::vector<QString> runs;
    clock.scheduleFrame(Seconds(0.004), [&] { runs.push_back("later"); });
    clock.scheduleFrame(Seconds(0.001), [&] { runs.push_back("sooner"); });
    // The loop wakes late, as on a busy machine: both are due at its next turn.
    QElapsedTimer busy;
    busy.start();
    // Spins for 8 ms without turning the event loop, which takes it past both due times, 1 and 4
    // ms. The frame due first must still run first, although it was scheduled second.
    while (busy.nsecsElapsed() < 8'000'000) {
    }
    QElapsedTimer limit;
    limit.start();
    while (runs.size() < 2 && limit.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(runs, (std::vector<QString>{"sooner", "later"}));
}

TEST(SystemClockTest, FramesRunInOrderNotBeforeTheirTimeAndCancel) {
    platform::SystemClock clock;
    std::vector<QString> runs;
    std::vector<double> late;
    const double start = clock.uptime().count();
    // Schedules a frame that notes its name and how late it ran. The start is read before any
    // frame is scheduled, so a frame that keeps its delay can never come out negative.
    auto frame = [&](double delay, const char* name) {
        return clock.scheduleFrame(Seconds(delay), [&, delay, name] {
            runs.push_back(name);
            late.push_back(clock.uptime().count() - start - delay);
        });
    };
    // The delays are not whole milliseconds on purpose: 0.0105 s cut down to 10 ms could run up to
    // half a millisecond early and show as about -0.0005.
    frame(0.0105, "second");
    frame(0.0032, "first");
    const Clock::TaskId cancelled = frame(0.006, "cancelled");
    auto capture = std::make_shared<int>(0);
    std::weak_ptr<int> watch = capture;
    const Clock::TaskId held = clock.scheduleFrame(Seconds(60), [capture] {});
    capture.reset();
    clock.cancel(cancelled);
    clock.cancel(held);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(runs.empty());

    QElapsedTimer limit;
    limit.start();
    while (runs.size() < 2 && limit.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(runs, (std::vector<QString>{"first", "second"}));
    for (double seconds : late) {
        // Only running early is ruled out; how late a frame comes depends on the machine, so there
        // is no upper bound.
        EXPECT_GE(seconds, 0.0);
    }
}
