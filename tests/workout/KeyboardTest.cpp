#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/RootViewController.h"
#include "workout/StartPreviewViewController.h"

#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ModalLayer.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using platform::localized;
using testsupport::advance;

namespace {

QString focusedText() {
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    return button ? button->text() : QString();
}

void press(Qt::Key key) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key);
}

} // namespace

// A keyboard user: Tab, Shift+Tab, Space and Return, nothing else.
class Keyboard : public testsupport::WorkoutTest {
protected:
    void SetUp() override {
        WorkoutTest::SetUp();
        QApplication::setActiveWindow(window());
    }

    int alertsPresented() {
        int count = 0;
        for (auto* vc = navigation().presentedViewController(); vc; vc = vc->presentedViewController()) {
            count += dynamic_cast<platform::AlertController*>(vc) ? 1 : 0;
        }
        return count;
    }

    // Start on the home screen (gender stored), Start on the preview: the exercise screen.
    ExerciseViewController* openExercise() {
        platform::UserDefaults::standard().setBool("Male", true);
        press(Qt::Key_Space);
        advance(1);
        EXPECT_EQ(focusedText(), localized("Lang_Start"));
        press(Qt::Key_Return);
        advance(1);
        auto* screen = dynamic_cast<ExerciseViewController*>(top());
        // The hint of the first sessions, answered by key.
        if (navigation().visibleViewController() != screen) {
            press(Qt::Key_Return);
            advance(1);
        }
        return screen;
    }
};

TEST_F(Keyboard, TheGenderQuestionTakesTheKeysSoASecondSpaceNeverStacksAnotherAlert) {
    ASSERT_EQ(focusedText(), localized("START"));
    press(Qt::Key_Space);
    advance(0.3);
    ASSERT_EQ(alertsPresented(), 1);
    EXPECT_EQ(focusedText(), localized("Lang_Male"));
    EXPECT_TRUE(platform::ModalLayer::isCovered(dynamic_cast<RootViewController*>(top())->start_o));

    // The second Space answers the question instead of reaching START beneath it.
    press(Qt::Key_Space);
    EXPECT_EQ(alertsPresented(), 1);
    advance(1);
    EXPECT_EQ(alertsPresented(), 0);
    EXPECT_EQ(platform::ModalLayer::top(window()), nullptr);
    EXPECT_EQ(platform::UserDefaults::standard().boolean("Male"), true);
    EXPECT_NE(dynamic_cast<StartPreviewViewController*>(top()), nullptr);
}

TEST_F(Keyboard, TabReachesEveryHomeButtonAndShiftTabComesBack) {
    QStringList seen;
    for (int i = 0; i < 12 && !seen.contains(focusedText()); ++i) {
        seen << focusedText();
        press(Qt::Key_Tab);
    }
    for (const char* key : {"START", "INFORMATION", "RESULTS", "OTHER APPS", "DIFFICULTY", "Lang_Settings"}) {
        EXPECT_TRUE(seen.contains(localized(key))) << key;
    }
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusedText(), seen.last());
}

TEST_F(Keyboard, TheCountDownNeverLeavesTheFocusOnAnotherButton) {
    g_iStartSession = 6;
    ExerciseViewController* screen = openExercise();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), screen->startT_o);

    press(Qt::Key_Space);
    ASSERT_FALSE(screen->startT_o->isVisible());
    // The Space meant for STOP, pressed during the count-down, presses nothing.
    EXPECT_NE(QApplication::focusWidget(), screen->finish_o);
    press(Qt::Key_Space);
    EXPECT_EQ(top(), screen);

    advance(3);
    EXPECT_EQ(QApplication::focusWidget(), screen->startT_o);
    EXPECT_EQ(focusedText(), localized("Lang_STOP"));
    press(Qt::Key_Space);
    EXPECT_EQ(focusedText(), localized("Lang_START"));
    EXPECT_EQ(top(), screen);
}

TEST_F(Keyboard, TheRestPageOpensOnSaveAndReturnSavesOnce) {
    g_iStartSession = 6;
    ExerciseViewController* screen = openExercise();
    ASSERT_NE(screen, nullptr);
    press(Qt::Key_Space);
    advance(3 + 35 + 1);
    auto* rest = dynamic_cast<RestpageViewController*>(top());
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), rest->save_o);
    press(Qt::Key_Return);
    EXPECT_FALSE(rest->save_o->isEnabled());
    EXPECT_EQ(delegate().m_arrSessionResult.size(), 1u);
}
