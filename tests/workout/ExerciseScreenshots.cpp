#include "ExerciseViewController.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"

#include "WorkoutState.h"

#include "Bundle.h"
#include "Device.h"

#include <QDir>
#include <QPixmap>

// Renders the exercise screen in its states at phone and tablet size, for looking at the layout.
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

void render(QWidget* window, platform::NavigationController& navigation, ExercisesAppDelegate& delegate,
            const QString& device) {
    window->resize(platform::Device::isPad() ? QSize(1024, 768) : QSize(390, 844));
    g_iGender = 1;
    g_iStartSession = 5;
    g_iExerciseIndex = 2;
    delegate.loadData();
    auto screen = std::make_shared<ExerciseViewController>(
        platform::Device::interfaceName(QStringLiteral("ExerciseViewController")));
    delegate.ExerciseView = screen;
    navigation.pushViewController(screen, false);
    testsupport::advance(0.5);
    const auto shoot = [&](const QString& state) {
        const QString path = QStringLiteral("%1/exercise-%2-%3.png").arg(outputDir(), device, state);
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    };
    shoot(QStringLiteral("idle"));
    ASSERT_TRUE(testsupport::tap(platform::localized("Lang_START"), screen->view()));
    testsupport::advance(1.0);
    shoot(QStringLiteral("countdown"));
    testsupport::advance(2.0 + 12.0);
    shoot(QStringLiteral("running"));
}

TEST_F(PhoneScreens, Exercise) {
    render(window(), navigation(), delegate(), QStringLiteral("phone"));
}

TEST_F(TabletScreens, Exercise) {
    render(window(), navigation(), delegate(), QStringLiteral("tablet"));
}

} // namespace
