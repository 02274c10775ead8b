#include "SessionItemView.h"
#include "SessionSelectorViewController.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"

#include "Utility.h"
#include "WorkoutState.h"

#include "Device.h"
#include "ScrollView.h"

#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>

// Renders the session selector at phone and tablet size, for looking at the layout.
// Writes to $WT_SCREENSHOT_DIR, or docs/screenshots/ of the source tree.
namespace {

QString outputDir() {
    const QString dir = qEnvironmentVariableIsSet("WT_SCREENSHOT_DIR")
                            ? qEnvironmentVariable("WT_SCREENSHOT_DIR")
                            : QStringLiteral(WT_SOURCE_DIR "/docs/screenshots");
    QDir().mkpath(dir);
    return dir;
}

class PhoneScreens : public testsupport::WorkoutTest {};

class TabletScreens : public testsupport::WorkoutTest {
protected:
    void SetUp() override {
        platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
        WorkoutTest::SetUp();
    }
};

void render(QWidget* window, platform::NavigationController& navigation, const QString& device) {
    window->resize(platform::Device::isPad() ? QSize(1024, 768) : QSize(390, 844));
    testsupport::advance(0.5);
    g_iGender = 1;
    g_iStartSession = 6;
    for (int session : {1, 2, 3, 4, 5, 6}) {
        Utility::saveInDefault(QStringLiteral("COMPLETED_SESSION_%1").arg(session), QStringLiteral("YES"));
    }
    auto screen = std::make_shared<SessionSelectorViewController>();
    navigation.pushViewController(screen, false);
    testsupport::advance(0.5);
    const auto shoot = [&](const QString& state) {
        const QString path = QStringLiteral("%1/selector-%2-%3.png").arg(outputDir(), device, state);
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    };
    shoot(QStringLiteral("opened"));
    SessionItemView* tile = screen->m_arrSessionViews.at(9).data();
    ASSERT_NE(tile, nullptr);
    screen->m_ctrlScrollView->scrollRectToVisible(tile->geometry(), false);
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    testsupport::advance(0.2);
    shoot(QStringLiteral("highlighting"));
    testsupport::advance(0.5);
    shoot(QStringLiteral("tapped"));
}

TEST_F(PhoneScreens, SessionSelector) {
    render(window(), navigation(), QStringLiteral("phone"));
}

TEST_F(TabletScreens, SessionSelector) {
    render(window(), navigation(), QStringLiteral("tablet"));
}

} // namespace
