#include "ScreenChecks.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/SessionEndViewController.h"
#include "workout/SessionSelectorViewController.h"
#include "workout/StartPreviewViewController.h"

#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"

#include <QApplication>

#include <functional>
#include <string>

using platform::localized;
using platform::UserInterfaceIdiom;
using testsupport::advance;

namespace {

// One state of a screen, reached from a fresh launch as a user would get there.
struct ScreenState {
    const char* name;
    std::function<void(testsupport::WorkoutTest&)> open;
};

} // namespace

class ScreenChecks : public testsupport::WorkoutTest,
                     public ::testing::WithParamInterface<testsupport::FormCase> {
protected:
    void SetUp() override {
        platform::Device::setIdiom(GetParam().idiom);
        platform::UserDefaults::standard().setBool("Male", true);
        WorkoutTest::SetUp();
    }

    void press(const char* key) { ASSERT_TRUE(testsupport::tap(localized(key), window())); }

    void openPreview() {
        press("START");
        advance(1);
    }
    // Session 7, so the hint of the first sessions stays away.
    void openExercise() {
        g_iStartSession = 6;
        openPreview();
        press("Lang_Start");
        advance(1);
    }
    void openRest() {
        openExercise();
        press("Lang_START");
        advance(3 + 35 + 1);
    }
    void openSessionEnd() {
        openExercise();
        for (int i = 0; i < 6; ++i) {
            press(i < 5 ? "Lang_NEXT" : "Lang_FINISH");
        }
        advance(1);
    }

    std::vector<ScreenState> states() {
        return {
            {"home", [](auto&) {}},
            {"gender question",
             [this](auto&) {
                 platform::UserDefaults::standard().removeObject("Male");
                 press("START");
                 advance(1);
             }},
            {"start preview", [this](auto&) { openPreview(); }},
            {"exercise", [this](auto&) { openExercise(); }},
            {"exercise hint",
             [this](auto&) {
                 openPreview();
                 press("Lang_Start");
                 advance(1);
             }},
            {"exercise counting down",
             [this](auto&) {
                 openExercise();
                 press("Lang_START");
                 advance(1);
             }},
            {"rest page", [this](auto&) { openRest(); }},
            {"session end", [this](auto&) { openSessionEnd(); }},
            {"enjoy prompt",
             [this](auto&) {
                 g_iStartSession = 1;
                 openPreview();
                 press("Lang_Start");
                 advance(1);
                 press("Lang_OK");
                 advance(1);
                 for (int i = 0; i < 6; ++i) {
                     press(i < 5 ? "Lang_NEXT" : "Lang_FINISH");
                 }
                 advance(1);
             }},
            {"session selector",
             [this](auto&) {
                 navigation().pushViewController(std::make_shared<SessionSelectorViewController>(
                                                     QStringLiteral("SessionSelectorViewController")),
                                                 false);
                 advance(1);
             }},
            {"common pop-up",
             [](auto&) {
                 platform::NotificationCenter::defaultCenter().post(
                     QStringLiteral("EVENT_DISPLAY_CMN_POPUP_ALERT"), QStringLiteral("1"));
                 advance(1);
             }},
        };
    }
};

TEST_P(ScreenChecks, EveryControlAScreenReaderCanReachHasAName) {
    const std::vector<ScreenState> all = states();
    for (const ScreenState& state : all) {
        SCOPED_TRACE(state.name);
        TearDown();
        SetUp();
        state.open(*this);
        EXPECT_EQ(testsupport::unnamedAccessibleControls(window()).join("; ").toStdString(), "")
            << state.name;
    }
}

// A screen reader's press, toggle, step or text does on every control what a click, a key or typing does.
TEST_P(ScreenChecks, EveryAccessibleActionDoesWhatItsInputDoes) {
    const std::vector<ScreenState> all = states();
    for (const ScreenState& state : all) {
        SCOPED_TRACE(state.name);
        auto open = [&] {
            TearDown();
            SetUp();
            state.open(*this);
            return window();
        };
        EXPECT_EQ(testsupport::accessibleActionsUnlikeInput(open).join("\n").toStdString(), "") << state.name;
    }
}

TEST_P(ScreenChecks, NoTextIsCutOffAtTheSmallestWindowOfTheForm) {
    const std::vector<ScreenState> all = states();
    for (const ScreenState& state : all) {
        SCOPED_TRACE(state.name);
        TearDown();
        SetUp();
        state.open(*this);
        const QSize smallest = platform::Window::minimumSizeFor(GetParam().idiom);
        EXPECT_EQ(testsupport::clippedTextsAt(window(), smallest).join("; ").toStdString(), "")
            << state.name << " at " << smallest.width() << "x" << smallest.height();
    }
}

TEST_P(ScreenChecks, NoControlsOverlapOnTheHomeScreenAtTheSmallestWindowOfTheForm) {
    const QSize smallest = platform::Window::minimumSizeFor(GetParam().idiom);
    testsupport::resizeAndSettle(window(), smallest);
    EXPECT_EQ(testsupport::overlappingControls(window()).join("; ").toStdString(), "")
        << "home at " << smallest.width() << "x" << smallest.height();
}

INSTANTIATE_TEST_SUITE_P(Forms, ScreenChecks, testsupport::bothForms(), testsupport::formName);
