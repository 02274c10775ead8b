#include "TestSupport.h"
#include "platform/desktop/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using platform::SingleInstance;

// These run on the private session bus that this program starts for all its tests, with the real
// trainer as the other start.
namespace {

const QString kAppId = QStringLiteral("org.workouttrainer.WorkoutTrainer");
constexpr int kWaitMs = 30000;

bool ownedOnTheBus() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kAppId).value();
}

// The real trainer on this test's home and bus; its log lines go to the test's output.
class Trainer {
public:
    Trainer() {
        m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        m_process.start(QStringLiteral(WT_TRAINER_EXE), {});
    }
    ~Trainer() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Serves this process's events meanwhile, so that a SingleInstance here can answer.
    bool waitForEnd() {
        return QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, kWaitMs);
    }
    bool waitForLine(const QByteArray& line) {
        return QTest::qWaitFor(
                   [&] {
                       m_seen += m_process.readAllStandardError();
                       return m_seen.contains(line + '\n') || m_process.state() == QProcess::NotRunning;
                   },
                   kWaitMs) &&
               m_seen.contains(line + '\n');
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    bool endedCleanly() const {
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    void terminate() { m_process.terminate(); }

private:
    QProcess m_process;
    QByteArray m_seen;
};

} // namespace

TEST(SingleInstanceOnTheBus, ASecondStartFindsTheFirstAsksItToActivateAndEnds) {
    // The first trainer: this process, claiming as the trainer's start does, with its window minimised.
    SingleInstance first(kAppId);
    QObject::connect(&first, &SingleInstance::activationRequested, &SingleInstance::raiseWindows);
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(ownedOnTheBus());
    QWidget window;
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());

    Trainer second;
    ASSERT_TRUE(second.waitForEnd()) << "the second start keeps running";
    EXPECT_TRUE(second.endedCleanly());
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(first.isPrimary());
}

TEST(SingleInstanceOnTheBus, TheRunningTrainerAnswersEveryLaterStart) {
    Trainer first;
    ASSERT_TRUE(first.waitForLine("applicationDidBecomeActive"));
    ASSERT_TRUE(QTest::qWaitFor(ownedOnTheBus, kWaitMs));

    Trainer second;
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_TRUE(second.endedCleanly());
    EXPECT_TRUE(first.running());
    // A reminder's action asks it the same way; this process is not an instance itself.
    SingleInstance here(kAppId);
    EXPECT_FALSE(here.claim());
    EXPECT_TRUE(SingleInstance::activateRunning(kAppId));

    first.terminate();
    ASSERT_TRUE(first.waitForEnd());
    EXPECT_TRUE(first.endedCleanly());
    EXPECT_FALSE(ownedOnTheBus());
    // Gone: the next start is the first again.
    SingleInstance next(kAppId);
    EXPECT_TRUE(next.claim());
}
