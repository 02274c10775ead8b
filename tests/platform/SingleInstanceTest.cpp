#include "platform/SingleInstance.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

// A fresh id per test, so that runs side by side never meet.
QString uniqueId() {
    return QStringLiteral("org.workouttrainer.Test") + QUuid::createUuid().toString(QUuid::Id128);
}

// The other start runs on its own thread, as it would in its own process; this one keeps serving.
template <typename F> auto fromAnotherStart(F call) {
    auto answer = std::async(std::launch::async, call);
    const QDeadlineTimer deadline(5000);
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
           !deadline.hasExpired()) {
        QCoreApplication::processEvents();
    }
    return answer.get();
}

} // namespace

TEST(SingleInstance, ASecondStartHandsOverToTheFirstAndEnds) {
    const QString id = uniqueId();
    SingleInstance first(id, SingleInstance::Transport::LocalSocket);
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
    ASSERT_TRUE(first.claim());

    const bool secondIsPrimary = fromAnotherStart([id] {
        SingleInstance second(id, SingleInstance::Transport::LocalSocket);
        return second.claim();
    });
    EXPECT_FALSE(secondIsPrimary);
    EXPECT_EQ(activations, 1);

    // A reminder's action asks the same way.
    EXPECT_TRUE(fromAnotherStart(
        [id] { return SingleInstance::activateRunning(id, SingleInstance::Transport::LocalSocket); }));
    EXPECT_EQ(activations, 2);
}

TEST(SingleInstance, NoneRunningMeansThisOneIsFirst) {
    const QString id = uniqueId();
    EXPECT_FALSE(SingleInstance::activateRunning(id, SingleInstance::Transport::LocalSocket));
    // What a killed trainer leaves: its socket file, with nobody listening.
    {
        QLocalServer stale;
        ASSERT_TRUE(stale.listen(SingleInstance::socketName(id)));
        stale.close();
    }
    SingleInstance instance(id, SingleInstance::Transport::LocalSocket);
    EXPECT_TRUE(instance.claim());
    EXPECT_TRUE(instance.isPrimary());
}

TEST(SingleInstance, TheFirstGoneTheNextStartIsFirst) {
    const QString id = uniqueId();
    {
        SingleInstance first(id, SingleInstance::Transport::LocalSocket);
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(id, SingleInstance::Transport::LocalSocket);
    EXPECT_TRUE(next.claim());
}

TEST(SingleInstance, RealStartsAtOnceNeverBothRun) {
    constexpr int kStarts = 4;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No session bus: the lock and the local socket alone decide.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wt-tests-have-no-session-bus");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < kStarts; ++i) {
        starts.push_back(std::make_unique<QProcess>());
        starts.back()->setProcessEnvironment(environment);
        starts.back()->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    }
    for (auto& start : starts) {
        start->start(QStringLiteral(WT_TRAINER_EXE), {});
    }
    // All but one hand over and end; the one keeps running.
    auto ended = [&] {
        return std::count_if(starts.begin(), starts.end(),
                             [](const auto& p) { return p->state() == QProcess::NotRunning; });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended() >= kStarts - 1; }, 30000));
    QTest::qWait(300);
    EXPECT_EQ(ended(), kStarts - 1);
    for (auto& start : starts) {
        if (start->state() == QProcess::NotRunning) {
            EXPECT_EQ(start->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(start->exitCode(), 0);
        } else {
            start->terminate();
            EXPECT_TRUE(start->waitForFinished(10000));
        }
    }
}

TEST(SingleInstance, AKilledFirstLeavesNothingInTheWay) {
    const QString id = uniqueId();
    const pid_t child = fork();
    if (child == 0) {
        SingleInstance first(id, SingleInstance::Transport::LocalSocket);
        first.claim();
        ::pause();
        _exit(0);
    }
    // The killed one's lock goes with it; its socket file stays behind.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(QDir::tempPath() + "/" + SingleInstance::socketName(id)); }, 5000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    SingleInstance next(id, SingleInstance::Transport::LocalSocket);
    EXPECT_TRUE(next.claim());
    EXPECT_FALSE(fromAnotherStart([id] {
        SingleInstance another(id, SingleInstance::Transport::LocalSocket);
        return another.claim();
    }));
}
