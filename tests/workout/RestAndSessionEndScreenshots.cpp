#include "RestpageViewController.h"
#include "SessionEndViewController.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"

#include "Utility.h"
#include "WorkoutState.h"

#include "Device.h"

#include <QDir>
#include <QPixmap>

// Renders the rest page and the session end at phone and tablet size, for looking at the layout.
// Writes to $WT_SCREENSHOT_DIR, or docs/screenshots/ of the source tree.
namespace {

QString outputDir() {
    const QString dir = qEnvironmentVariableIsSet("WT_SCREENSHOT_DIR")
                            ? qEnvironmentVariable("WT_SCREENSHOT_DIR")
                            : QStringLiteral(WT_SOURCE_DIR "/docs/screenshots");
    QDir().mkpath(dir);
    return dir;
}

class Screens : public testsupport::WorkoutTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        platform::Device::setIdiom(GetParam() ? platform::UserInterfaceIdiom::Pad
                                              : platform::UserInterfaceIdiom::Phone);
        WorkoutTest::SetUp();
    }
    QString device() const { return GetParam() ? QStringLiteral("tablet") : QStringLiteral("phone"); }
    void shoot(const QString& screen) {
        window()->resize(platform::Device::isPad() ? QSize(1024, 768) : QSize(390, 844));
        testsupport::advance(0.01);
        const QString path = QStringLiteral("%1/%2-%3.png").arg(outputDir(), screen, device());
        EXPECT_TRUE(window()->grab().save(path)) << path.toStdString();
    }
};

TEST_P(Screens, RestAndSessionEnd) {
    window()->resize(platform::Device::isPad() ? QSize(1024, 768) : QSize(390, 844));
    g_iGender = 1;
    g_iCurrentExerciseId = 4;
    g_strNextExerciseName = QStringLiteral("Squat");
    auto page = std::make_shared<RestpageViewController>(
        platform::Device::interfaceName(QStringLiteral("RestpageViewController")));
    delegate().Restpage = page;
    navigation().pushViewController(page, false);
    testsupport::advance(3.0);
    shoot(QStringLiteral("rest"));

    delegate().m_arrSessionResult.clear();
    for (const ST_SessionResult& result : std::vector<ST_SessionResult>{{4, 32, 10.584},
                                                                        {2, 18, 16.537},
                                                                        {14, 12, 10.055},
                                                                        {3, 25, 7.409},
                                                                        {7, 15, 13.892},
                                                                        {0, 45, 5.027}}) {
        delegate().Add_Session_Result(result);
    }
    page->alertshow();
    testsupport::advance(1.0);
    shoot(QStringLiteral("session-end"));
}

// The session end of the plan's second session, with the enjoy prompt over it.
TEST_P(Screens, SessionEndWithEnjoyPrompt) {
    window()->resize(platform::Device::isPad() ? QSize(1024, 768) : QSize(390, 844));
    g_iGender = 1;
    g_iCurrentExerciseId = 0;
    g_iStartSession = 2;
    g_bSessionFinished = true;
    auto page = std::make_shared<RestpageViewController>(
        platform::Device::interfaceName(QStringLiteral("RestpageViewController")));
    delegate().Restpage = page;
    navigation().pushViewController(page, false);
    delegate().m_arrSessionResult.clear();
    for (const ST_SessionResult& result :
         std::vector<ST_SessionResult>{{4, 30, 10.584}, {2, 20, 16.537}, {0, 40, 5.027}}) {
        delegate().Add_Session_Result(result);
    }
    page->alertshow();
    testsupport::advance(1.0);
    shoot(QStringLiteral("session-end-enjoy"));
}

INSTANTIATE_TEST_SUITE_P(Devices, Screens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tablet" : "Phone"; });

} // namespace
