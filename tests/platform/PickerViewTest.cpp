/*
 * Drives a PickerView with synthetic key, wheel and mouse events and through its accessibility
 * interface, and checks which row each component ends on and which choices reach the delegate.
 * Before a test runs, the fixture makes a new picker and connects it to a Numbers object that
 * serves as both data source and delegate and logs the choices it is told of. Turns take time on a
 * test clock, so a test calls testsupport::advance before it checks anything that needs the wheel
 * at rest. Where a test changes the row counts, it reloads the picker before looking at it.
 */
#include "platform/ui/PickerView.h"
#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <utility>
#include <vector>

using platform::AttributedString;
using platform::PickerView;

namespace {

// Numbers from 1, like the achieved-value picker, in as many components as `rows` has entries.
struct Numbers : platform::PickerViewDataSource, platform::PickerViewDelegate {
    // One entry per component, holding that component's row count. Tests overwrite it directly and
    // then reload the picker.
    std::vector<int> rows{99};
    // Invalid by default, which means a title brings no colour of its own.
    QColor colour;
    // Calls are appended in the order they arrive and nothing here clears them, so a test that has
    // already caused some clears the list before it compares.
    std::vector<std::pair<int, int>> selections; // (row, component)

    int numberOfComponentsInPickerView(PickerView&) override { return static_cast<int>(rows.size()); }
    // The component indexes `rows` without a range check, so callers must stay below
    // numberOfComponentsInPickerView.
    int numberOfRowsInComponent(PickerView&, int component) override {
        return rows[static_cast<std::size_t>(component)];
    }
    // Row 41 gets the title "42". The colour is read at each call, so a change to it shows in the
    // next title asked for.
    AttributedString attributedTitleForRow(PickerView&, int row, int) override {
        return {QString::number(row + 1), colour};
    }
    void didSelectRow(PickerView&, int row, int component) override {
        selections.emplace_back(row, component);
    }
};

using Selections = std::vector<std::pair<int, int>>;

// Owns the picker and the object that feeds it. The tests reach both directly, acting on the
// picker and reading the outcome from `numbers`.
class PickerViewTest : public ::testing::Test {
protected:
    // Both roles go to the same object, and the picker is shown only once it has them, because
    // show() takes the height from the picker's own rowHeight().
    void SetUp() override {
        platform::Accessibility::install();
        picker = std::make_unique<PickerView>();
        picker->setDataSource(&numbers);
        picker->setDelegate(&numbers);
        show();
    }

    // Exactly five rows high, so the centre of the widget is the centre of the selected row, with
    // two rows above and two below. A row height of 44 gives 220 pixels. Call it again after a
    // font change, which may alter the row height.
    void show() {
        picker->resize(300, 5 * picker->rowHeight());
        picker->show();
    }

    // Sends one wheel event straight to the picker. A null point means the centre, and since
    // QPoint(0, 0) counts as null, the top left corner cannot be aimed at.
    void wheel(int angle, QPoint at = {}) {
        const QPointF pos = at.isNull() ? QPointF(picker->rect().center()) : QPointF(at);
        // The empty pixel delta and the missing scroll phase make this a plain mouse wheel event,
        // so only the angle can turn the picker.
        QWheelEvent event(pos, picker->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker.get(), &event);
    }

    // Drags by `dy` in `steps` moves, `msPerStep` apart, then lets go after `holdMs`.
    void drag(int dy, int steps, int msPerStep, int holdMs = 0) {
        const QPoint start = picker->rect().center();
        QTest::mousePress(picker.get(), Qt::LeftButton, {}, start);
        // Each position is worked out from the start, so rounding does not add up: -100 in 3 steps
        // goes to -33, -66 and -100.
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(picker.get(), start + QPoint(0, dy * i / steps), msPerStep);
        }
        // The delay passes before the release, so it is the time the finger rests at the end
        // point. The release happens where the last move ended and adds no movement.
        QTest::mouseRelease(picker.get(), Qt::LeftButton, {}, start + QPoint(0, dy), std::max(1, holdMs));
    }

    // Declared before `picker` so that it is destroyed after it: the picker has been given this
    // object's address as data source and delegate.
    Numbers numbers;
    std::unique_ptr<PickerView> picker;
};

TEST_F(PickerViewTest, AsksItsDataSource) {
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 99);
    EXPECT_EQ(picker->selectedRow(0), 0);
    // A component that does not exist has no selection, and the answer is -1.
    EXPECT_EQ(picker->selectedRow(1), -1);
    EXPECT_EQ(picker->displayedTitle(41, 0).text, "42");
    EXPECT_GE(picker->rowHeight(), PickerView::kMinimumRowHeight);
    // A height below the minimum is not taken over: asking for 20 still leaves at least 44.
    picker->setRowHeight(20);
    EXPECT_GE(picker->rowHeight(), 44);
}

// The table covers steps inside the range and at both ends. Page moves stop at the end instead of
// being refused: PageDown from 2 gives 0, not -2, and PageUp from 97 gives 98, not 101.
TEST_F(PickerViewTest, KeysTurnTheWheelAndTellTheDelegate) {
    struct Case {
        Qt::Key key;
        int from;
        int to;
    };
    // Five rows show, so a page is four. As in a spin box, Up raises the value: the next row.
    const Case cases[] = {
        {Qt::Key_Up, 9, 10},  {Qt::Key_Down, 9, 8}, {Qt::Key_PageUp, 9, 13},  {Qt::Key_PageDown, 9, 5},
        {Qt::Key_Home, 9, 0}, {Qt::Key_End, 9, 98}, {Qt::Key_PageDown, 2, 0}, {Qt::Key_PageUp, 97, 98},
        {Qt::Key_Down, 0, 0}, {Qt::Key_Up, 98, 98}, {Qt::Key_Home, 0, 0},     {Qt::Key_End, 98, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QTest::toString(c.key));
        SCOPED_TRACE(c.from);
        // Placing the wheel this way makes no delegate call, so after the clear the list holds
        // only what the key causes.
        picker->selectRow(c.from, 0, false);
        numbers.selections.clear();
        QTest::keyClick(picker.get(), c.key);
        EXPECT_EQ(picker->selectedRow(0), c.to);
        // A key that cannot move the wheel, such as Up on row 98, must not report the same row
        // again.
        const Selections expected = c.to == c.from ? Selections{} : Selections{{c.to, 0}};
        EXPECT_EQ(numbers.selections, expected);
        // The selection changes at the key press while the wheel is still turning. This lets it
        // come to rest before the next case.
        testsupport::advance(1.0);
        EXPECT_FALSE(picker->isTurning());
    }
}

TEST_F(PickerViewTest, OneWheelNotchTurnsOneRow) {
    struct Case {
        const char* name;
        std::vector<int> angles;
        int to;
        std::size_t calls;
    };
    // A full notch is 120, and a negative angle moves to higher rows. Three events of -60 make
    // -180, which is one whole row and a rest, so row 10 becomes 11 with one call. A single event
    // of -360 moves three rows but still reports once, with the final row.
    const Case cases[] = {
        {"notch down", {-120}, 11, 1},
        {"notch up", {120}, 9, 1},
        {"three notches down", {-120, -120, -120}, 13, 3},
        {"half notches add up", {-60, -60, -60}, 11, 1},
        {"a notch at once", {-360}, 13, 1},
        {"back and forth", {-120, 120}, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picker->selectRow(10, 0, false);
        numbers.selections.clear();
        for (int angle : c.angles) {
            wheel(angle);
        }
        EXPECT_EQ(picker->selectedRow(0), c.to);
        // This has to stop the test on a mismatch, because the next line calls back(), which is
        // undefined on an empty vector.
        ASSERT_EQ(numbers.selections.size(), c.calls);
        EXPECT_EQ(numbers.selections.back().first, c.to);
        testsupport::advance(1.0);
    }
    // The top stops the wheel without a call.
    picker->selectRow(0, 0, false);
    numbers.selections.clear();
    wheel(120);
    EXPECT_EQ(picker->selectedRow(0), 0);
    EXPECT_TRUE(numbers.selections.empty());
}

TEST_F(PickerViewTest, SelectRowDoesNotCallTheDelegate) {
    struct Case {
        int row;
        bool animated;
        int selected;
    };
    // Rows outside the range go to the nearest end: with 99 rows, 200 selects 98 and -5 selects 0.
    const Case cases[] = {{9, false, 9}, {20, true, 20}, {200, false, 98}, {-5, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        picker->selectRow(c.row, 0, c.animated);
        EXPECT_EQ(picker->selectedRow(0), c.selected);
        // Each animated case starts on a different row from its target, 9 to 20 and 98 to 0, so
        // there is a distance to turn. The selected row is already the target while the wheel
        // moves.
        EXPECT_EQ(picker->isTurning(), c.animated);
        testsupport::advance(1.0);
        EXPECT_FALSE(picker->isTurning());
        EXPECT_EQ(picker->selectedRow(0), c.selected);
    }
    picker->selectRow(3, 5, false); // no such component
    // The list is not cleared anywhere in this test, so this covers every selectRow call above.
    EXPECT_TRUE(numbers.selections.empty());
}

// Unlike keys and the wheel, a drag leaves the selected row as it was until the turning has ended.
// Only then is the new row set and reported.
TEST_F(PickerViewTest, AFingerChoosesOnceTheWheelRests) {
    const int h = picker->rowHeight();
    picker->selectRow(10, 0, false);

    // A slow drag up by nearly three rows, held before letting go: no flick.
    drag(-3 * h + h / 3, 6, 100, 300);
    // With a row height of 44 the drag is -132 + 14 = -118 pixels, about 2.7 rows. The nearest
    // whole row is three on, so 10 becomes 13 once the wheel settles.
    EXPECT_EQ(picker->selectedRow(0), 10);
    EXPECT_TRUE(numbers.selections.empty());
    testsupport::advance(2.0);
    EXPECT_EQ(picker->selectedRow(0), 13);
    // Rows 11 and 12 passed through the band but are not reported.
    EXPECT_EQ(numbers.selections, (Selections{{13, 0}}));

    // A quick flick down carries the wheel on past where the finger left it.
    numbers.selections.clear();
    drag(2 * h, 2, 10);
    testsupport::advance(2.0);
    // The finger itself covers two rows, which from 13 would give 11. Anything lower shows that
    // the wheel kept turning after the release.
    EXPECT_LT(picker->selectedRow(0), 11);
    EXPECT_EQ(numbers.selections.size(), 1u);

    // A drag past the end settles on the last row.
    picker->selectRow(97, 0, false);
    // Six rows on from 97 would be 103, but the last row is 98.
    drag(-6 * h, 6, 100, 300);
    testsupport::advance(2.0);
    EXPECT_EQ(picker->selectedRow(0), 98);

    // A drag back to where it started changes nothing.
    numbers.selections.clear();
    picker->selectRow(50, 0, false);
    QTest::mousePress(picker.get(), Qt::LeftButton, {}, picker->rect().center());
    // The wheel is pulled two rows away and then back, so other rows pass through the band without
    // being chosen.
    QTest::mouseMove(picker.get(), picker->rect().center() + QPoint(0, 2 * h), 100);
    QTest::mouseMove(picker.get(), picker->rect().center(), 100);
    QTest::mouseRelease(picker.get(), Qt::LeftButton, {}, picker->rect().center(), 300);
    testsupport::advance(2.0);
    EXPECT_EQ(picker->selectedRow(0), 50);
    EXPECT_TRUE(numbers.selections.empty());
}

// The distance of a tap from the centre, in rows, says how far the wheel turns.
TEST_F(PickerViewTest, TappingARowTurnsItIntoTheBand) {
    const int h = picker->rowHeight();
    picker->selectRow(10, 0, false);
    QTest::mouseClick(picker.get(), Qt::LeftButton, {}, picker->rect().center() + QPoint(0, h));
    // The second tap is counted from the row in the band, so the first turn has to finish before
    // it: 11 less two rows is 9.
    testsupport::advance(1.0);
    EXPECT_EQ(picker->selectedRow(0), 11);
    QTest::mouseClick(picker.get(), Qt::LeftButton, {}, picker->rect().center() - QPoint(0, 2 * h));
    testsupport::advance(1.0);
    EXPECT_EQ(picker->selectedRow(0), 9);
    EXPECT_EQ(numbers.selections, (Selections{{11, 0}, {9, 0}}));
}

TEST_F(PickerViewTest, ComponentsTurnOnTheirOwn) {
    numbers.rows = {10, 20};
    picker->reloadAllComponents();
    ASSERT_EQ(picker->numberOfComponents(), 2);

    // The focus starts on the first component, so Up moves that one to row 1. Right then moves the
    // focus, and End takes the second component to the last of its 20 rows.
    QTest::keyClick(picker.get(), Qt::Key_Up);
    QTest::keyClick(picker.get(), Qt::Key_Right);
    EXPECT_EQ(picker->focusedComponent(), 1);
    QTest::keyClick(picker.get(), Qt::Key_End);
    // Over the left half the wheel turns the first component.
    wheel(-120, QPoint(picker->width() / 4, picker->height() / 2));
    // The focus is still on the second component here. The wheel goes by where the pointer is, 75
    // of 300 pixels across, so the first component moves from 1 to 2 and the second stays on 19.
    EXPECT_EQ(picker->selectedRow(0), 2);
    EXPECT_EQ(picker->selectedRow(1), 19);
    EXPECT_EQ(numbers.selections, (Selections{{1, 0}, {19, 1}, {2, 0}}));
}

// Levels by name, like the difficulty picker; or hours and minutes in two components, like a time.
struct Named : platform::PickerViewDataSource, platform::PickerViewDelegate {
    QStringList levels{"Easy", "Medium", "Hard"};
    // Picks the form: false gives one component of levels, true gives 24 hours beside 12 minute
    // rows. Set it before the picker reloads.
    bool time = false;
    int numberOfComponentsInPickerView(PickerView&) override { return time ? 2 : 1; }
    int numberOfRowsInComponent(PickerView&, int component) override {
        return time ? (component == 0 ? 24 : 12) : static_cast<int>(levels.size());
    }
    AttributedString attributedTitleForRow(PickerView&, int row, int component) override {
        if (time) {
            // Minutes go in steps of five and both parts are padded to two digits: row 7 of the
            // hours reads "07" and row 6 of the minutes reads "30".
            return {QStringLiteral("%1").arg(component == 0 ? row : row * 5, 2, 10, QLatin1Char('0')), {}};
        }
        return {levels[row], {}};
    }
    QString accessibilityLabelForComponent(PickerView&, int component) override {
        return component == 0 ? QStringLiteral("Hour") : QStringLiteral("Minute");
    }
};

// Returns what a screen reader would get from the text interface. A missing interface gives "(no
// text)", so a comparison fails with a readable message instead of a crash on a null pointer.
QString shownText(QAccessibleInterface* a) {
    QAccessibleTextInterface* text = a ? a->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text)");
}

// A screen reader reads a named row by its name, not by its place, and steps it as Up does.
TEST_F(PickerViewTest, AScreenReaderReadsARowByItsTitle) {
    Named named;
    picker->setDataSource(&named);
    picker->setDelegate(&named);
    picker->reloadAllComponents();
    picker->selectRow(1, 0, false);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picker.get());
    EXPECT_EQ(accessible->role(), QAccessible::SpinBox);
    EXPECT_EQ(accessible->text(QAccessible::Value), "Medium");
    EXPECT_EQ(shownText(accessible), "Medium");
    EXPECT_EQ(accessible->valueInterface(), nullptr) << "no number stands for a named row";
    // One step up from row 1 is row 2, the same direction as the Up key.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(picker->selectedRow(0), 2);
    EXPECT_EQ(shownText(accessible), "Hard");

    // Numbered rows keep their number as the value.
    picker->setDataSource(&numbers);
    picker->setDelegate(&numbers);
    picker->reloadAllComponents();
    picker->selectRow(41, 0, false);
    // The same accessible object now has a value interface, as the picker's titles have become
    // numbers. It has to be asked for again, not kept from before the reload.
    ASSERT_NE(accessible->valueInterface(), nullptr);
    EXPECT_EQ(accessible->valueInterface()->currentValue().toInt(), 42);
    // The value is the number in the title, not the row index, so 7 selects row 6.
    accessible->valueInterface()->setCurrentValue(7);
    EXPECT_EQ(picker->selectedRow(0), 6);
}

// Hours and minutes are two named controls: each is read, stepped and focused on its own.
TEST_F(PickerViewTest, EachComponentOfSeveralIsANamedControlOfItsOwn) {
    Named time;
    time.time = true;
    picker->setDataSource(&time);
    picker->setDelegate(&time);
    picker->reloadAllComponents();
    picker->selectRow(7, 0, false);
    picker->selectRow(6, 1, false);
    // A widget has keyboard focus only in the active window, and the focused states below depend
    // on it.
    QApplication::setActiveWindow(picker.get());
    picker->setFocus();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(picker.get());
    ASSERT_EQ(accessible->childCount(), 2);
    QAccessibleInterface* hours = accessible->child(0);
    QAccessibleInterface* minutes = accessible->child(1);
    EXPECT_EQ(hours->text(QAccessible::Name), "Hour");
    EXPECT_EQ(minutes->text(QAccessible::Name), "Minute");
    EXPECT_EQ(hours->role(), QAccessible::SpinBox);
    EXPECT_EQ(shownText(hours), "07");
    EXPECT_EQ(shownText(minutes), "30");
    ASSERT_NE(minutes->valueInterface(), nullptr);
    // The value comes from the title "30", not from row 6.
    EXPECT_EQ(minutes->valueInterface()->currentValue().toInt(), 30);
    EXPECT_EQ(accessible->indexOfChild(minutes), 1);
    EXPECT_EQ(minutes->parent(), accessible);

    minutes->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(picker->selectedRow(1), 7);
    // The hours were on row 7 from the start. Stepping the minutes from 6 to 7 leaves them alone.
    EXPECT_EQ(picker->selectedRow(0), 7);
    // Stepping a component through accessibility does not move the focus to it. Only the Right key
    // and the focus action below do that.
    EXPECT_TRUE(hours->state().focused);
    QTest::keyClick(picker.get(), Qt::Key_Right);
    EXPECT_TRUE(minutes->state().focused);
    EXPECT_FALSE(hours->state().focused);
    hours->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(picker->focusedComponent(), 0);
}

// The row count shrinks from 99 to 60, 30 and 0. Row 40 survives the first cut, becomes the last
// row, 29, at the second, and turns into -1 when no row is left.
TEST_F(PickerViewTest, ReloadKeepsSelectionsWhereRowsRemain) {
    picker->selectRow(40, 0, false);
    numbers.rows = {60};
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRow(0), 40);
    numbers.rows = {30};
    picker->reloadComponent(0);
    EXPECT_EQ(picker->selectedRow(0), 29);
    numbers.rows = {0};
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRow(0), -1);
    QTest::keyClick(picker.get(), Qt::Key_Down);
    wheel(-120);
    // Neither the reloads that moved the selection nor the key and wheel on an empty component may
    // call the delegate.
    EXPECT_TRUE(numbers.selections.empty());
    numbers.rows = {};
    picker->reloadAllComponents();
    EXPECT_EQ(picker->numberOfComponents(), 0);
    // Nothing is checked after this; painting without any component just has to get through.
    picker->repaint();
}

TEST_F(PickerViewTest, RowTitlesShowInTheirColour) {
    numbers.colour = platform::Bundle::main().colorNamed("DarkText");
    ASSERT_TRUE(numbers.colour.isValid());
    // No reload comes between setting the colour and this check: displayedTitle has to ask the
    // delegate afresh.
    EXPECT_EQ(picker->displayedTitle(0, 0).foregroundColor, numbers.colour);

    // Without a colour the picker's own text colour.
    numbers.colour = QColor();
    EXPECT_EQ(picker->displayedTitle(0, 0).foregroundColor, picker->palette().color(QPalette::Text));

    // The colour reaches the pixels of the row in the band.
    numbers.colour = QColor(255, 0, 0);
    QFont bold = picker->font();
    bold.setBold(true);
    picker->setFont(bold);
    // The bold font may change the row height, so the picker is sized to five rows again and the
    // band stays in the middle.
    show();
    picker->selectRow(87, 0, false); // "88": plenty of ink
    const QImage shot = picker->grab().toImage();
    const int h = picker->rowHeight();
    int red = 0;
    // Scans the middle fifth only. For a height of 220 and rows of 44 that is y from 88 to 131.
    for (int y = (shot.height() - h) / 2; y < (shot.height() + h) / 2; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor p = shot.pixelColor(x, y);
            // The limits accept nearly pure red, so glyph edges blended with the background are
            // not counted.
            if (p.red() > 200 && p.green() < 60 && p.blue() < 60) {
                ++red;
            }
        }
    }
    EXPECT_GT(red, 10);
}

TEST_F(PickerViewTest, ADestroyedPickerLeavesNothingRunning) {
    // Taken while the picker is at rest, as the count to return to.
    const std::size_t idle = testsupport::clock().pendingCount();
    picker->selectRow(50, 0, true);
    // A quick drag on top of an animated turn, so the picker is destroyed with motion under way.
    drag(-3 * picker->rowHeight(), 3, 10);
    ASSERT_TRUE(picker->isTurning());
    picker.reset();
    EXPECT_EQ(testsupport::clock().pendingCount(), idle);
    // Gives anything still scheduled the time to run; it would show up as a call to the delegate.
    testsupport::advance(2.0);
    EXPECT_TRUE(numbers.selections.empty());
}

} // namespace
