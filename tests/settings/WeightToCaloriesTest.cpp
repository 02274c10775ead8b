/*
 * Changes a setting through the menu, goes home and runs one exercise, to check that the setting
 * reaches the workout: body weight through the calories saved with the result, difficulty through
 * the exercise and rest times. openSettingsRow() and startWorkoutFromHome() both begin on the home
 * screen, so backHome() has to run between them. advance() moves time on, and waitFor() then
 * covers the change to the rest screen.
 */
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "settings/BodyWeightViewController.h"
#include "settings/DifficultyViewController.h"
#include "settings/NewSettingsCellView.h"
#include "settings/NewSettingsViewCtrler.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/RootViewController.h"
#include "workout/StartPreviewViewController.h"

#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>

using platform::localized;
using testsupport::advance;
using testsupport::tap;
using testsupport::waitFor;

// Settings changed through the menu, then a workout as a user does it.
class SettingsThenWorkout : public testsupport::WorkoutTest {
protected:
    // A failed ASSERT ends only this helper, so each test checks the screen on top right after the
    // call.
    void openSettingsRow(int row) {
        ASSERT_TRUE(tap(localized("Lang_Settings"), window()));
        advance(1);
        auto* menu = topAs<NewSettingsViewCtrler>();
        ASSERT_NE(menu, nullptr);
        platform::TableViewCell* cell = menu->m_ctrlTable->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
        advance(1);
    }

    void backHome() {
        // Goes by the identity of the first controller, not by a number of taps, so it also works
        // if a screen has already closed itself. A screen without a RETURN button ends the loop
        // through the ASSERT.
        while (top() != navigation().viewControllers().front().get()) {
            ASSERT_TRUE(tap(localized("RETURN"), top()->view()));
            advance(1);
        }
    }
};

TEST_F(SettingsThenWorkout, AWeightOf80KgSavedInTheSettingsSetsTheNextResultsCalories) {
    openSettingsRow(0);
    auto* weight = topAs<BodyWeightViewController>();
    ASSERT_NE(weight, nullptr);
    ASSERT_TRUE(tap(weight->m_ctrlSegment->segmentButton(0)));
    // Select all and Backspace empty the field first; otherwise 80 could be added to the weight
    // already shown.
    weight->m_ctrlTxtValue->selectAll();
    QTest::keyClick(weight->m_ctrlTxtValue, Qt::Key_Backspace);
    QTest::keyClicks(weight->m_ctrlTxtValue, "80");
    ASSERT_TRUE(tap(weight->m_ctrlBtnSave));
    advance(1);
    backHome();

    ExerciseViewController* exercise = startWorkoutFromHome();
    ASSERT_NE(exercise, nullptr);
    // Kept before the exercise starts, so the later checks do not depend on the global staying the
    // same.
    const int exerciseId = g_iCurrentExerciseId;
    ASSERT_TRUE(tap(exercise->startT_o));
    // The exercise starts after the first 3; 35 is its length when the difficulty has not been
    // changed.
    advance(3 + 35);
    ASSERT_TRUE(waitFor([&] { return topAs<RestpageViewController>() != nullptr; }));
    ASSERT_TRUE(tap(topAs<RestpageViewController>()->save_o));

    const auto rows = testsupport::savedRows(delegate().userDataDBPath);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].exerciseId, exerciseId);
    EXPECT_EQ(rows[0].achieved, 10);
    // 80 kg is 176.3696 pounds; times 10 repetitions and divided by 10000 this gives a factor of
    // 0.1763696. An exercise figure of 100 would give 17.63696, compared as 17.637.
    const double expected = Utility::getCalorie(exerciseId) * 80.0 * 2.20462 * 10 / 10000.0;
    // With a figure of 0 the comparison below would pass whatever weight was used.
    ASSERT_GT(expected, 0.0);
    EXPECT_NEAR(rows[0].calories, std::round(expected * 1000) / 1000, 1e-9);
}

TEST_F(SettingsThenWorkout, HardChosenInTheSettingsTimesTheNextExerciseAndRest) {
    openSettingsRow(4);
    auto* difficulty = topAs<DifficultyViewController>();
    ASSERT_NE(difficulty, nullptr);
    difficulty->difficultyPicker->setFocus();
    // End moves the picker to its last entry, which is stored as 2.
    QTest::keyClick(difficulty->difficultyPicker, Qt::Key_End);
    backHome();
    EXPECT_EQ(platform::UserDefaults::standard().integer("Difficulty"), 2);

    ExerciseViewController* exercise = startWorkoutFromHome();
    ASSERT_NE(exercise, nullptr);
    ASSERT_TRUE(tap(exercise->startT_o));
    advance(3);
    EXPECT_EQ(exercise->times_left->text(), platform::format(localized("Lang_TimeLeft_i_Sec"), {45}));
    // 44 of the 45 have passed, so the rest screen must not be there yet; the 35 of the other test
    // would already have ended. The next advance(1) completes the time.
    advance(44);
    EXPECT_EQ(topAs<RestpageViewController>(), nullptr);
    advance(1);
    ASSERT_TRUE(waitFor([&] { return topAs<RestpageViewController>() != nullptr; }));
    EXPECT_EQ(topAs<RestpageViewController>()->remtime_o->text(), "10");
}
