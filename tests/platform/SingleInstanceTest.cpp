#include "platform/SingleInstance.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QUuid>

#include <gtest/gtest.h>

#include <future>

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
