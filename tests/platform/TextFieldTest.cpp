/*
 * Drives a single-line text field whose user edits must pass a delegate before they show. The
 * fixture's delegate logs each proposed edit and refuses replacements holding anything but digits,
 * and the tests compare that log with the text that remains. Edits arrive by key clicks, by paste
 * and through the accessibility interface, while setText goes past the delegate and so serves to
 * prepare a starting text. The field needs to be shown and focused before keys are sent to it,
 * which the fixture does for its own field.
 */
#include "platform/ui/TextField.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <memory>
#include <vector>

using platform::TextField;

namespace {

// Accepts digits only and records every edit it is asked about.
struct DigitsOnly : platform::TextFieldDelegate {
    struct Edit {
        int start;
        int length;
        QString replacement;
    };
    bool shouldChangeCharactersInRange(TextField&, int start, int length,
                                       const QString& replacement) override {
        // The edit is logged before it is judged, so refused edits count as well: typing "12a3"
        // leaves four entries, though only three characters show.
        edits.push_back({start, length, replacement});
        // An empty replacement never enters the loop, so every deletion is accepted.
        for (const QChar c : replacement) {
            if (!c.isDigit()) {
                return false;
            }
        }
        return true;
    }
    std::vector<Edit> edits;
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        field = std::make_unique<TextField>();
        field->setDelegate(&digits);
        field->show();
        field->setFocus();
    }
    // Declared before the field and so destroyed after it: the field never outlives this delegate.
    DigitsOnly digits;
    std::unique_ptr<TextField> field;
};

TEST_F(TextFieldTest, TypedCharactersReachTheDelegateAsEdits) {
    QTest::keyClicks(field.get(), "12a3");
    EXPECT_EQ(field->text(), "123");
    ASSERT_EQ(digits.edits.size(), 4u);
    // The third key finds "12" in the field, so its edit starts at 2, the place where the
    // character would go.
    EXPECT_EQ(digits.edits[2].start, 2);
    EXPECT_EQ(digits.edits[2].replacement, "a");
}

TEST_F(TextFieldTest, DeletionIsAnEditWithEmptyReplacement) {
    field->setText("123");
    digits.edits.clear();
    // Backspace at position 3 removes the character at index 2, hence the start of 2 and length of
    // 1 below.
    field->setCursorPosition(3);
    QTest::keyClick(field.get(), Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "12");
    ASSERT_EQ(digits.edits.size(), 1u);
    EXPECT_EQ(digits.edits[0].start, 2);
    EXPECT_EQ(digits.edits[0].length, 1);
    EXPECT_EQ(digits.edits[0].replacement, QString());
}

TEST_F(TextFieldTest, RefusedPasteLeavesTheText) {
    field->setText("42");
    QApplication::clipboard()->setText("x1");
    // With all selected, an accepted paste replaces the text. Without the selection "17" would be
    // added to "42".
    field->selectAll();
    field->paste();
    EXPECT_EQ(field->text(), "42");
    QApplication::clipboard()->setText("17");
    field->selectAll();
    field->paste();
    EXPECT_EQ(field->text(), "17");
}

TEST_F(TextFieldTest, TheDelegateSeesTheTextBeforeTheEdit) {
    struct Seer : platform::TextFieldDelegate {
        QStringList seen;
        bool shouldChangeCharactersInRange(TextField& f, int, int, const QString&) override {
            seen.append(f.text());
            return true;
        }
    } seer;
    // This delegate dies when the test body ends, before the fixture's field does. The field must
    // then see it as gone, as AGoneDelegateReadsAsNone checks.
    field->setDelegate(&seer);
    QTest::keyClicks(field.get(), "ab");
    EXPECT_EQ(seer.seen, QStringList({"", "a"}));
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(TextFieldTest, ProgramTextIsNotChecked) {
    field->setText("abc");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_TRUE(digits.edits.empty());
    // The next user edit is judged against what is shown.
    field->setCursorPosition(3);
    // Only the replacement is judged here, so the digit is accepted although the letters before it
    // would have been refused.
    QTest::keyClicks(field.get(), "4");
    EXPECT_EQ(field->text(), "abc4");
}

TEST_F(TextFieldTest, AGoneDelegateReadsAsNone) {
    struct Refuser : platform::TextFieldDelegate {
        bool shouldChangeCharactersInRange(TextField&, int, int, const QString&) override { return false; }
    };
    auto refuser = std::make_unique<Refuser>();
    field->setDelegate(refuser.get());
    QTest::keyClicks(field.get(), "1");
    EXPECT_EQ(field->text(), QString());
    // The delegate is destroyed without a call to setDelegate, so the field has to notice by
    // itself.
    refuser.reset();
    EXPECT_EQ(field->delegate(), nullptr);
    QTest::keyClicks(field.get(), "1");
    EXPECT_EQ(field->text(), "1");
}

TEST_F(TextFieldTest, KeyboardTypeSetsTheInputHint) {
    field->setKeyboardType(platform::KeyboardType::DecimalPad);
    EXPECT_TRUE(field->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
    // Going back to the default type must clear the hint again, not just leave other hints added.
    field->setKeyboardType(platform::KeyboardType::Default);
    EXPECT_FALSE(field->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
}

TEST_F(TextFieldTest, FirstResponderTakesFocusOnceShown) {
    TextField hidden;
    // The request comes before the widget is visible, so it has to be remembered until the window
    // is shown and active.
    hidden.becomeFirstResponder();
    EXPECT_FALSE(hidden.hasFocus());
    hidden.show();
    QApplication::setActiveWindow(&hidden);
    EXPECT_TRUE(hidden.isFirstResponder());
}

// A screen reader's text goes through the same check as typing: a refused one leaves the text.
TEST_F(TextFieldTest, AScreenReadersTextIsCheckedAsTyping) {
    field->setText("42");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field.get());
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    QSignalSpy changes(field.get(), &QLineEdit::textChanged);
    // Each text holds at least one character that is no digit: the letters, the minus sign and the
    // comma.
    for (const char* refused : {"abc", "-3", "72,5"}) {
        editable->replaceText(0, static_cast<int>(field->QLineEdit::text().size()),
                              QString::fromLatin1(refused));
        EXPECT_EQ(field->text(), "42") << refused;
    }
    editable->insertText(1, QStringLiteral("x"));
    EXPECT_EQ(field->text(), "42");
    editable->replaceText(0, 2, QStringLiteral("17"));
    EXPECT_EQ(field->text(), "17");
    // Whoever follows the text hears last of the text that shows.
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(0).toString(), "17");
    // The end of the range is exclusive: 1 to 2 removes just the "7" of "17".
    editable->deleteText(1, 2);
    EXPECT_EQ(field->text(), "1");
}

} // namespace
