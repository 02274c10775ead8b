#include "TestSupport.h"
#include "platform/desktop/SingleInstance.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Real starts of the trainer, one user's lock and local socket between them.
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
