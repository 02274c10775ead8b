/*
 * Works the body weight screen as a user would: opens it through navigation, types and taps on its
 * widgets, then reads both the screen and the two stored settings. The weight is stored as text
 * beside a unit code, "0" for kilograms and "1" for pounds, the same numbers as the segments.
 * Tests that do not call store() count on starting from 150.0 pounds. Edits and unit changes live
 * in the screen alone until Save writes them.
 */
#include "Opening.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "settings/BodyWeightViewController.h"
#include "settings/NewSettingsViewCtrler.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BorderedView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SystemColors.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

class BodyWeightScreen : public testsupport::WorkoutTest {
protected:
    // Opens the screen from the settings menu, as a user does.
    BodyWeightViewController* open() {
        // Each call pushes another settings menu, so the tests that loop pop to the root after
        // each case. The stack owns the screen; the pointer returned is good only while the screen
        // is on it.
        navigation().pushViewController(std::make_shared<NewSettingsViewCtrler>(), false);
        return testsupport::openScreen<BodyWeightViewController>(navigation());
    }

    void store(const std::optional<QString>& weight, const std::optional<QString>& unit) {
        auto& defaults = platform::UserDefaults::standard();
        // Both keys go first, so nothing is left over from an earlier case. An absent value leaves
        // its key missing, which is a different case from an empty string. Call this before
        // open(), as the screen shows what was stored when it opened.
        defaults.removeObject("YOUR_BODY_WEIGHT");
        defaults.removeObject("YOUR_WEIGHT_UNIT");
        if (weight) {
            defaults.setString("YOUR_BODY_WEIGHT", *weight);
        }
        if (unit) {
            defaults.setString("YOUR_WEIGHT_UNIT", *unit);
        }
    }

    static QString stored(const char* key) { return Utility::getFromDefault(QString::fromLatin1(key)); }

    // Replaces the field's text by typing, as a user would.
    static void retype(BodyWeightViewController* screen, const QString& text) {
        screen->m_ctrlTxtValue->selectAll();
        QTest::keyClick(screen->m_ctrlTxtValue, Qt::Key_Backspace);
        // Sends one key at a time, so the field judges each character by itself, unlike a paste,
        // which arrives whole.
        QTest::keyClicks(screen->m_ctrlTxtValue, text);
    }

    static bool tapUnit(BodyWeightViewController* screen, int segment) {
        return tap(screen->m_ctrlSegment->segmentButton(segment));
    }
};

TEST_F(BodyWeightScreen, ShowsTheStoredWeightAndUnit) {
    // A weight that is missing, zero or not a number leaves the field empty, and Save is then
    // disabled. A unit that is missing or empty counts as kilograms, so segment 0 is selected.
    struct Case {
        const char* name;
        std::optional<QString> weight;
        std::optional<QString> unit;
        QString field;
        int segment;
        const char* unitKey;
    } cases[] = {
        {"first run", QString("150.0"), QString("1"), "150.0", 1, "Lang_Lbs"},
        {"kilograms", QString("72.5"), QString("0"), "72.5", 0, "Lang_Kg"},
        {"empty unit is kilograms", QString("72.5"), QString(""), "72.5", 0, "Lang_Kg"},
        {"absent unit is kilograms", QString("72.5"), std::nullopt, "72.5", 0, "Lang_Kg"},
        {"zero weight shows empty", QString("0.0"), QString("1"), "", 1, "Lang_Lbs"},
        {"no weight shows empty", std::nullopt, QString("1"), "", 1, "Lang_Lbs"},
        {"damaged weight shows empty", QString("heavy"), QString("0"), "", 0, "Lang_Kg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.weight, c.unit);
        BodyWeightViewController* screen = open();
        EXPECT_EQ(screen->m_ctrlTxtValue->text(), c.field);
        EXPECT_EQ(screen->m_ctrlSegment->selectedSegmentIndex(), c.segment);
        EXPECT_EQ(screen->m_ctrlLblUnit->text(), localized(c.unitKey));
        EXPECT_EQ(screen->m_ctrlBtnSave->isEnabled(), !c.field.isEmpty());
        navigation().popToRootViewController(false);
        advance(1);
    }
}

TEST_F(BodyWeightScreen, IsStyledAndRaisesTheKeyboard) {
    BodyWeightViewController* screen = open();
    EXPECT_EQ(screen->m_ctrlLblTitle->text(), localized("Lang_Settings_BodyWeight"));
    EXPECT_EQ(screen->m_ctrlBtnSave->text(), localized("Lang_RestPage_Save"));
    EXPECT_EQ(screen->m_ctrlBackBtn->text(), localized("RETURN"));
    EXPECT_EQ(screen->m_ctrlSegment->titleForSegment(0), localized("Lang_Kilograms"));
    EXPECT_EQ(screen->m_ctrlSegment->titleForSegment(1), localized("Lang_Pounds"));
    EXPECT_EQ(screen->m_ctrlSegment->tintColor(), platform::systemBlue());
    EXPECT_EQ(screen->m_ctrlContainer->borderColor(), platform::systemBlue());
    EXPECT_DOUBLE_EQ(screen->m_ctrlContainer->borderWidth(), 2.0);
    EXPECT_DOUBLE_EQ(screen->m_ctrlContainer->cornerRadius(), 5.0);
    // An invalid QColor means that no background is set.
    EXPECT_FALSE(screen->m_ctrlContainer->backgroundColor().isValid());
    EXPECT_TRUE(screen->m_ctrlTxtValue->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
    // Qt gives keyboard focus only within the active window, so the window is activated before the
    // field is asked.
    QApplication::setActiveWindow(window());
    EXPECT_TRUE(screen->m_ctrlTxtValue->isFirstResponder());
}

TEST_F(BodyWeightScreen, SwitchingUnitsConvertsWithoutCompounding) {
    // 150 lb is 68.04 kg, shown as 68.0. Converting that shown text back would give 149.9, so
    // getting 150.0 again proves that the screen works from the weight it was given and not from
    // its own rounded text.
    struct Case {
        const char* name;
        QString weight;
        QString unit;
        int to;
        QString converted;
        QString back;
    } cases[] = {
        {"150 lb", "150.0", "1", 0, "68.0", "150.0"},
        {"80 kg", "80.0", "0", 1, "176.4", "80.0"},
        {"empty stays empty", "0.0", "0", 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.weight, c.unit);
        BodyWeightViewController* screen = open();
        // Read before the first tap, as it is the segment to go back to.
        const int from = screen->m_ctrlSegment->selectedSegmentIndex();
        ASSERT_TRUE(tapUnit(screen, c.to));
        EXPECT_EQ(screen->m_ctrlTxtValue->text(), c.converted);
        EXPECT_EQ(screen->m_ctrlLblUnit->text(), localized(c.to == 0 ? "Lang_Kg" : "Lang_Lbs"));
        ASSERT_TRUE(tapUnit(screen, from));
        EXPECT_EQ(screen->m_ctrlTxtValue->text(), c.back);
        // Many more turns still do not drift.
        for (int i = 0; i < 10; ++i) {
            tapUnit(screen, c.to);
            tapUnit(screen, from);
        }
        EXPECT_EQ(screen->m_ctrlTxtValue->text(), c.back);
        navigation().popToRootViewController(false);
        advance(1);
    }
    // The last case stored 0.0 and no case pressed Save, so all that switching has left the stored
    // weight alone.
    EXPECT_EQ(stored("YOUR_BODY_WEIGHT"), "0.0");
}

TEST_F(BodyWeightScreen, AcceptsOnlyAShortDecimalEditByEdit) {
    // A refused key leaves the text as it was, and the keys after it still count. In "72..5" the
    // second point is dropped and the 5 goes in, giving 72.5; in "80,5" the comma is dropped and
    // the 5 joins the whole number, giving 805.
    struct Case {
        const char* name;
        QString typed;
        QString shown;
    } cases[] = {
        {"five digits", "12345", "12345"},   {"a sixth digit", "123456", "12345"},
        {"one decimal", "72.5", "72.5"},     {"a second decimal", "72.55", "72.5"},
        {"a second point", "72..5", "72.5"}, {"a trailing point", "72.", "72."},
        {"a leading point", ".5", ".5"},     {"a minus sign", "-80", "80"},
        {"a plus sign", "+80", "80"},        {"a letter", "8a0", "80"},
        {"a comma", "80,5", "805"},          {"a space", "8 0", "80"},
    };
    BodyWeightViewController* screen = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        retype(screen, c.typed);
        EXPECT_EQ(screen->m_ctrlTxtValue->text(), c.shown);
        // The number behind the field has to match the text already, with no Save in between.
        EXPECT_DOUBLE_EQ(screen->m_dbCurrentVal, c.shown.toDouble());
    }
}

TEST_F(BodyWeightScreen, APasteOfTextIsRefusedAndOfANumberAccepted) {
    BodyWeightViewController* screen = open();
    ASSERT_EQ(screen->m_ctrlTxtValue->text(), "150.0");
    // A paste is one edit, taken or refused as a whole: the 80 is not picked out of the text, and
    // the old weight stays although it was selected.
    QApplication::clipboard()->setText("about 80 kg");
    screen->m_ctrlTxtValue->selectAll();
    screen->m_ctrlTxtValue->paste();
    EXPECT_EQ(screen->m_ctrlTxtValue->text(), "150.0");
    EXPECT_DOUBLE_EQ(screen->m_dbCurrentVal, 150.0);
    QApplication::clipboard()->setText("81.5");
    screen->m_ctrlTxtValue->selectAll();
    screen->m_ctrlTxtValue->paste();
    EXPECT_EQ(screen->m_ctrlTxtValue->text(), "81.5");
    EXPECT_DOUBLE_EQ(screen->m_dbCurrentVal, 81.5);
}

TEST_F(BodyWeightScreen, SaveStoresTheWeightShownAndItsUnitThenLeaves) {
    BodyWeightViewController* screen = open();
    ASSERT_TRUE(tapUnit(screen, 0));
    // The trailing point is allowed while typing; saving writes the weight with one decimal, so
    // "72." becomes "72.0".
    retype(screen, "72.");
    ASSERT_TRUE(tap(screen->m_ctrlBtnSave));
    EXPECT_EQ(stored("YOUR_BODY_WEIGHT"), "72.0");
    EXPECT_EQ(stored("YOUR_WEIGHT_UNIT"), "0");
    EXPECT_EQ(testsupport::logCount("BtnClickedSave"), 1);
    advance(1);
    EXPECT_NE(topAs<NewSettingsViewCtrler>(), nullptr);

    // The converted weight is stored as shown, to one decimal.
    screen = open();
    ASSERT_TRUE(tapUnit(screen, 1));
    // 72.0 kg is 158.73 lb, shown as 158.7.
    ASSERT_EQ(screen->m_ctrlTxtValue->text(), "158.7");
    // The weight and its unit go to disk in one write, so no kill can leave one without the other.
    const int writes = platform::UserDefaults::standard().writeCount();
    ASSERT_TRUE(tap(screen->m_ctrlBtnSave));
    EXPECT_EQ(platform::UserDefaults::standard().writeCount(), writes + 1);
    EXPECT_EQ(stored("YOUR_BODY_WEIGHT"), "158.7");
    EXPECT_EQ(stored("YOUR_WEIGHT_UNIT"), "1");
    // The stored unit is pounds, so the weight comes back without conversion.
    EXPECT_NEAR(Utility::getWeightInLbs(), 158.7, 1e-9);

    // A weight of two decimals is stored as C's printf writes it: an exact half to even.
    store(QString("72.25"), QString("0"));
    screen = open();
    // A stored second decimal is shown as it is, although typing one is refused.
    ASSERT_EQ(screen->m_ctrlTxtValue->text(), "72.25");
    ASSERT_TRUE(tap(screen->m_ctrlBtnSave));
    // 72.25 has an exact binary form, so it is a true tie and goes to the even digit, 72.2.
    // Rounding halves up would store 72.3.
    EXPECT_EQ(stored("YOUR_BODY_WEIGHT"), "72.2");
}

TEST_F(BodyWeightScreen, SaveWaitsForAWeightAndKeepsTheStoredOne) {
    BodyWeightViewController* screen = open();
    // None of these makes a weight above zero: some are zero, one is empty and one is a lone
    // point.
    for (const QString& typed : {QString(), QString("0"), QString("0.0"), QString("."), QString("00000")}) {
        SCOPED_TRACE(typed.toStdString());
        retype(screen, typed);
        EXPECT_FALSE(screen->m_ctrlBtnSave->isEnabled());
        // Called directly, past the disabled button, so the method itself must refuse as well:
        // nothing is stored and the screen stays.
        screen->BtnClickedSave();
        EXPECT_EQ(stored("YOUR_BODY_WEIGHT"), "150.0");
        EXPECT_EQ(top(), screen);
    }
    EXPECT_DOUBLE_EQ(screen->m_dbCurrentVal, 0.0);
    // Switching the unit of an empty field keeps it empty and Save waiting.
    ASSERT_TRUE(tapUnit(screen, 0));
    EXPECT_EQ(screen->m_ctrlTxtValue->text(), QString());
    EXPECT_FALSE(screen->m_ctrlBtnSave->isEnabled());
    // One digit is enough to bring Save back.
    QTest::keyClicks(screen->m_ctrlTxtValue, "6");
    EXPECT_TRUE(screen->m_ctrlBtnSave->isEnabled());
}

TEST_F(BodyWeightScreen, ASaveThatCannotReachTheDiskSaysSoAndStays) {
    BodyWeightViewController* screen = open();
    retype(screen, "80");
    // A folder where the settings file goes: every write fails, as on a full disk.
    const QString file = platform::UserDefaults::standard().filePath();
    // The file must exist already, or this fails; the folder can take its path only once it is
    // gone.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    ASSERT_TRUE(tap(screen->m_ctrlBtnSave));
    advance(1);
    auto* alert = dynamic_cast<platform::AlertController*>(navigation().presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), localized("Lang_BodyWeight_NotSaved_Alert"));
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(testsupport::logCount("Body weight could not be saved"), 1);
    // Once the disk takes it again, Save stores and leaves.
    ASSERT_TRUE(tap(localized("Lang_OK"), window()));
    advance(1);
    ASSERT_TRUE(QDir(file).removeRecursively());
    ASSERT_TRUE(tap(screen->m_ctrlBtnSave));
    advance(1);
    EXPECT_NE(top(), screen);
    // Reset before reading, so that 80.0 has to come from the file and not from values held in
    // memory.
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(stored("YOUR_BODY_WEIGHT"), "80.0");
}

TEST_F(BodyWeightScreen, BackDropsEditsAndUnitChanges) {
    BodyWeightViewController* screen = open();
    // By the time Back is tapped, both the number and the unit differ from the stored pair, so a
    // leak of either one would show below.
    retype(screen, "99");
    ASSERT_TRUE(tapUnit(screen, 0));
    ASSERT_TRUE(tap(screen->m_ctrlBackBtn));
    advance(1);
    EXPECT_EQ(stored("YOUR_BODY_WEIGHT"), "150.0");
    EXPECT_EQ(stored("YOUR_WEIGHT_UNIT"), "1");
    // The next opening shows the stored values again.
    screen = open();
    EXPECT_EQ(screen->m_ctrlTxtValue->text(), "150.0");
    EXPECT_EQ(screen->m_ctrlSegment->selectedSegmentIndex(), 1);
}

TEST_F(BodyWeightScreen, OnTabletsTheBackButtonIsHidden) {
    // The idiom is a static setting, so it is put in place before open() for the screen to find it
    // from the start.
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    BodyWeightViewController* screen = open();
    EXPECT_FALSE(screen->m_ctrlBackBtn->isVisible());
}
