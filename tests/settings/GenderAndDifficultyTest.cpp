/*
 * Opens the gender and the difficulty settings screens on the test fixture's navigation
 * controller, works them with taps and key presses, and compares what they show with what is
 * stored. Two places hold the state: UserDefaults, under "Male" and "Difficulty", and the global
 * g_iGender, which outranks the stored gender when it is not 0. The table-driven tests run their
 * cases on one navigation stack and one store, so each pass sets its inputs before opening the
 * screen and leaves by the back button before the next.
 */
#include "Opening.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "settings/DifficultyViewController.h"
#include "settings/GenderSelectViewController.h"
#include "settings/NewSettingsViewCtrler.h"

#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/PickerView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

// Asks for the standard store on each call instead of keeping a reference, so that a call made
// after resetStandard() reaches the fresh store.
platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}

} // namespace

class GenderScreen : public testsupport::WorkoutTest {
protected:
    GenderSelectViewController* open() {
        return testsupport::openScreen<GenderSelectViewController>(navigation());
    }
};

TEST_F(GenderScreen, ShowsTheGenderInForceAndStoresNothingOnOpening) {
    struct Case {
        const char* name;
        // Empty means that the key is absent. Absent and false both show female, so the test tells
        // them apart with contains().
        std::optional<bool> stored;
        // 0 leaves the decision to the stored flag, 1 is male and 2 is female. With false stored
        // and 1 here, the screen shows male.
        int gender;
        bool showsMale;
    } cases[] = {
        {"nothing chosen yet", std::nullopt, 0, false},
        {"male stored, fresh launch", true, 0, true},
        {"female stored, fresh launch", false, 0, false},
        {"male in this run wins over the stored female", false, 1, true},
        {"female in this run wins over the stored male", true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().removeObject("Male");
        if (c.stored) {
            defaults().setBool("Male", *c.stored);
        }
        g_iGender = c.gender;
        GenderSelectViewController* screen = open();
        EXPECT_EQ(screen->showsMale(), c.showsMale);
        EXPECT_EQ(screen->m_ctrlBtnMale->isChecked(), c.showsMale);
        EXPECT_EQ(screen->m_ctrlBtnFemale->isChecked(), !c.showsMale);
        // The match is case sensitive and includes the capital M and the underscore, so
        // "Male_Selected" is found neither in "Male_UnSelected" nor in "Female_Selected".
        EXPECT_EQ(
            screen->m_ctrlBtnMale->styleSheet().contains(c.showsMale ? "Male_Selected" : "Male_UnSelected"),
            true);
        EXPECT_EQ(screen->m_ctrlBtnFemale->styleSheet().contains(c.showsMale ? "Female_UnSelected"
                                                                             : "Female_Selected"),
                  true);
        // Opening must not write: the key exists afterwards exactly when the case put it there,
        // and the global keeps the case's value.
        EXPECT_EQ(defaults().contains("Male"), c.stored.has_value());
        EXPECT_EQ(g_iGender, c.gender);
        ASSERT_TRUE(tap(screen->m_ctrlBackBtn));
        advance(1);
    }
}

TEST_F(GenderScreen, ATapStoresTheChoiceAtOnceAndMarksIt) {
    GenderSelectViewController* screen = open();
    EXPECT_EQ(screen->m_ctrlLblTitle->text(), localized("Lang_Gender"));
    EXPECT_EQ(screen->m_ctrlLblMale->text(), localized("Lang_Gender_Male"));
    EXPECT_EQ(screen->m_ctrlLblFemale->text(), localized("Lang_Gender_Female"));
    EXPECT_EQ(screen->m_ctrlBackBtn->text(), localized("RETURN"));

    ASSERT_TRUE(tap(screen->m_ctrlBtnMale));
    EXPECT_TRUE(defaults().boolean("Male"));
    EXPECT_EQ(g_iGender, 1);
    EXPECT_TRUE(screen->showsMale());
    // The same button again stores the same and changes nothing shown.
    ASSERT_TRUE(tap(screen->m_ctrlBtnMale));
    EXPECT_TRUE(defaults().boolean("Male"));
    EXPECT_TRUE(screen->m_ctrlBtnMale->isChecked());
    ASSERT_TRUE(tap(screen->m_ctrlBtnFemale));
    // Checked before the value is read, because a false by itself would not show that female was
    // stored and not merely left unset.
    ASSERT_TRUE(defaults().contains("Male"));
    EXPECT_FALSE(defaults().boolean("Male"));
    EXPECT_EQ(g_iGender, 2);
    EXPECT_FALSE(screen->showsMale());
    // Stored through to disk: a fresh store reads it back.
    platform::UserDefaults::resetStandard();
    EXPECT_FALSE(defaults().boolean("Male"));
    EXPECT_TRUE(defaults().contains("Male"));
}

TEST_F(GenderScreen, TheNextStartTakesTheNewGenderWithoutAsking) {
    GenderSelectViewController* screen = open();
    ASSERT_TRUE(tap(screen->m_ctrlBtnFemale));
    ASSERT_TRUE(tap(screen->m_ctrlBackBtn));
    advance(1);
    // Clearing the global leaves the stored flag as the only record of the choice, as after a
    // fresh launch. START then has to bring back 2 from the stored false without presenting a
    // question.
    g_iGender = 0;
    ASSERT_TRUE(tap(localized("START"), window()));
    advance(1);
    EXPECT_EQ(navigation().presentedViewController(), nullptr);
    EXPECT_EQ(g_iGender, 2);
}

TEST_F(GenderScreen, OnTabletsTheBackButtonIsHidden) {
    // The idiom has to be set before open(), because the screen is checked in the state it has on
    // opening.
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    GenderSelectViewController* screen = open();
    EXPECT_FALSE(screen->m_ctrlBackBtn->isVisible());
}

class DifficultyScreen : public testsupport::WorkoutTest {
protected:
    DifficultyViewController* open() {
        return testsupport::openScreen<DifficultyViewController>(navigation());
    }
};

TEST_F(DifficultyScreen, ShowsTheStoredLevelAndMediumForAnythingElse) {
    struct Case {
        const char* name;
        // An invalid QVariant stands for the absent key, and it is also what reading that key must
        // give after the screen has opened.
        QVariant stored;
        int row;
    } cases[] = {
        {"absent", QVariant(), 1},
        {"easy", QVariant::fromValue<qlonglong>(0), 0},
        {"medium", QVariant::fromValue<qlonglong>(1), 1},
        {"hard", QVariant::fromValue<qlonglong>(2), 2},
        {"too high", QVariant::fromValue<qlonglong>(3), 1},
        {"negative", QVariant::fromValue<qlonglong>(-1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().removeObject("Difficulty");
        if (c.stored.isValid()) {
            defaults().setObject("Difficulty", c.stored);
        }
        DifficultyViewController* screen = open();
        // Levels 0 to 2 are their own rows. Both 3 and -1 fall outside that range and land on row
        // 1, medium, while the stored value stays as it was.
        EXPECT_EQ(screen->difficultyPicker->selectedRow(0), c.row);
        // Nothing is stored until the user moves the picker.
        EXPECT_EQ(defaults().object("Difficulty"), c.stored);
        ASSERT_TRUE(tap(screen->backButton));
        advance(1);
    }
}

TEST_F(DifficultyScreen, OffersThreeLevelsWithTheirTexts) {
    DifficultyViewController* screen = open();
    EXPECT_EQ(screen->titleLabel->text(), localized("Difficulty"));
    EXPECT_EQ(screen->levelLabel->text(), localized("LevelLabel"));
    EXPECT_EQ(screen->backButton->text(), localized("RETURN"));
    platform::PickerView* picker = screen->difficultyPicker;
    ASSERT_EQ(picker->numberOfComponents(), 1);
    ASSERT_EQ(picker->numberOfRowsInComponent(0), 3);
    EXPECT_EQ(picker->displayedTitle(0, 0).text, localized("Easy"));
    EXPECT_EQ(picker->displayedTitle(1, 0).text, localized("Medium"));
    EXPECT_EQ(picker->displayedTitle(2, 0).text, localized("Hard"));
    // A row outside the three gets the title for easy, unlike a stored level out of range, which
    // selects medium.
    EXPECT_EQ(DifficultyViewController::titleForRow(7), localized("Easy"));
}

TEST_F(DifficultyScreen, SettlingOnARowStoresItAtOnce) {
    DifficultyViewController* screen = open();
    platform::PickerView* picker = screen->difficultyPicker;
    picker->setFocus();
    // Nothing is stored yet, so the picker starts on row 1. Up moves to row 2, the harder level,
    // and Home goes to row 0.
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(defaults().integer("Difficulty"), 2);
    QTest::keyClick(picker, Qt::Key_Home);
    EXPECT_EQ(defaults().integer("Difficulty"), 0);
    int exercise = 0;
    int rest = 0;
    // The delegate gives the times for the level just stored, with no restart between: level 0
    // yields 25 for the exercise and 25 for the rest.
    delegate().getDifficulty(&exercise, &rest);
    EXPECT_EQ(exercise, 25);
    EXPECT_EQ(rest, 25);
}

TEST_F(DifficultyScreen, OnTabletsTheBackButtonIsHidden) {
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    DifficultyViewController* screen = open();
    EXPECT_FALSE(screen->backButton->isVisible());
}
