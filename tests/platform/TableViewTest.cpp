/*
 * Drives platform::TableView with real widgets and events: the pool of reusable cells, layout,
 * scrolling, taps, keys, focus and accessibility. The FilledTable tests share a Produce object
 * that is both data source and delegate: reloadData() pulls the rows from it, and taps come back
 * as index paths that it records. Expected rectangles and row counts follow from its heights, 50
 * for row 0 of a section and 44 for the others. A test that changes the data has to call
 * reloadData() before it looks at the table again.
 */
#include "platform/ui/TableView.h"
#include "TestSupport.h"
#include "platform/ui/ViewTag.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using platform::TableView;
using platform::TableViewCell;

namespace {

// The cell has no parent yet, so it belongs to the caller until a table takes it.
TableViewCell* cellWith(const QString& identifier) {
    auto* cell = new TableViewCell;
    cell->setReuseIdentifier(identifier);
    return cell;
}

TEST(TableViewTest, ReusesACellOnlyUnderItsIdentifier) {
    TableView table;
    EXPECT_EQ(table.dequeueReusableCell("MenuCell"), nullptr);
    TableViewCell* menu = cellWith("MenuCell");
    TableViewCell* record = cellWith("RecordCell");
    table.enqueueReusableCell(menu);
    table.enqueueReusableCell(record);
    // The same cell goes in a second time. The pool must still hold it once, or two rows could be
    // given one widget.
    table.enqueueReusableCell(menu);

    EXPECT_EQ(table.dequeueReusableCell("OtherCell"), nullptr);
    EXPECT_EQ(table.dequeueReusableCell("MenuCell"), menu);
    // Taken from the pool: a second request finds none.
    EXPECT_EQ(table.dequeueReusableCell("MenuCell"), nullptr);
    EXPECT_EQ(table.dequeueReusableCell("RecordCell"), record);
    delete menu;
}

TEST(TableViewTest, PooledCellsBelongToTheTable) {
    // A QPointer turns null when its object is destroyed, which shows below that the cell went
    // with the table at the end of the block.
    QPointer<TableViewCell> cell = cellWith("MenuCell");
    {
        TableView table;
        table.enqueueReusableCell(cell);
        EXPECT_TRUE(table.isAncestorOf(cell));
        EXPECT_TRUE(cell->isHidden());
    }
    EXPECT_TRUE(cell.isNull());
}

TEST(TableViewTest, ACellDeletedWhilePooledIsNotHandedOut) {
    TableView table;
    TableViewCell* cell = cellWith("MenuCell");
    table.enqueueReusableCell(cell);
    // Deleted without telling the table; a bare pointer left in the pool would now dangle.
    delete cell;
    EXPECT_EQ(table.dequeueReusableCell("MenuCell"), nullptr);
}

TEST(TableViewTest, ACellWithoutIdentifierIsNeverPooled) {
    TableView table;
    table.enqueueReusableCell(cellWith(""));
    EXPECT_EQ(table.dequeueReusableCell(""), nullptr);
}

} // namespace

namespace {

using platform::IndexPath;

// A table of fruit and vegetables; row 0 of each section is taller.
struct Produce : QObject, platform::TableViewDataSource, platform::TableViewDelegate {
    // Five rows in all, three and two. Tests replace this list to change what the table shows.
    std::vector<QStringList> sections{{"Apple", "Pear", "Plum"}, {"Leek", "Bean"}};
    QStringList titles{"Fruit", ""};
    // Counts cells built new, not those taken from the pool, so a test can tell how much was
    // reused.
    int made = 0;
    std::vector<IndexPath> selected;
    std::vector<IndexPath> accessories;

    int numberOfSectionsInTableView(TableView*) override { return static_cast<int>(sections.size()); }
    // value() returns an empty string past the end of the list, so there may be fewer titles than
    // sections.
    QString titleForHeaderInSection(TableView*, int section) override { return titles.value(section); }
    int numberOfRowsInSection(TableView*, int section) override {
        return static_cast<int>(sections[static_cast<std::size_t>(section)].size());
    }
    int heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) override {
        return indexPath.row == 0 ? 50 : 44;
    }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& indexPath) override {
        // A pooled cell keeps its label and accessory button, so these are set up just once, when
        // the pool has nothing to give.
        TableViewCell* cell = table->dequeueReusableCell("ProduceCell");
        if (!cell) {
            ++made;
            cell = cellWith("ProduceCell");
            auto* label = new QLabel(cell);
            label->setObjectName("name");
            label->setGeometry(15, 0, 200, 40);
            cell->setAccessoryType(TableViewCell::AccessoryType::DetailDisclosureButton);
        }
        // Set for new and reused cells alike; a reused one still carries the name of the row it
        // showed before.
        cell->findChild<QLabel*>("name")->setText(
            sections[static_cast<std::size_t>(indexPath.section)][indexPath.row]);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) override {
        selected.push_back(indexPath);
    }
    void accessoryButtonTappedForRowWithIndexPath(TableView*, const IndexPath& indexPath) override {
        accessories.push_back(indexPath);
    }
};

// A row without a cell gives an empty string, so a comparison with a name fails instead of
// crashing the test.
QString nameIn(TableViewCell* cell) {
    return cell ? cell->findChild<QLabel*>("name")->text() : QString();
}

class FilledTable : public ::testing::Test {
protected:
    // The five rows take 50 + 44 + 44 + 50 + 44 = 232 pixels plus the header, so they all fit in
    // the height of 480 and each gets a cell.
    void SetUp() override {
        table.resize(320, 480);
        table.setDataSource(&produce);
        table.setDelegate(&produce);
        table.show();
        table.reloadData();
    }

    // The angle is in eighths of a degree: 120 is one notch of a common wheel, and a negative
    // value scrolls down. The pixel delta is left empty, so the angle is all the table has to go
    // by.
    void wheel(int angle) {
        const QPointF at(100, 100);
        QWheelEvent event(at, table.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table.viewport(), &event);
    }

    // Declared before the table and therefore destroyed after it, so the table never outlives its
    // data source and delegate.
    Produce produce;
    TableView table;
};

TEST_F(FilledTable, ShowsSectionsHeadersAndRowsAtTheirHeights) {
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(table.numberOfRowsInSection(1), 2);
    ASSERT_NE(table.headerViewForSection(0), nullptr);
    // The header's text itself is in capitals, although the data source returned "Fruit".
    EXPECT_EQ(table.headerViewForSection(0)->text(), "FRUIT");
    EXPECT_EQ(table.headerViewForSection(1), nullptr);

    const int header = TableView::sectionHeaderHeight();
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}), QRect(0, header, 320, 50));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}), QRect(0, header + 50, 320, 44));
    // Section 1 has no header, so its first row follows straight on: 50 + 2 * 44 = 138 pixels
    // below the first header.
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}), QRect(0, header + 50 + 88, 320, 50));
    // Section 1 has rows 0 and 1; asking for a row past the end gives an empty rectangle.
    EXPECT_TRUE(table.rectForRowAtIndexPath({1, 2}).isEmpty());

    ASSERT_EQ(table.visibleCells().size(), 5u);
    EXPECT_EQ(nameIn(table.cellForRowAtIndexPath({0, 2})), "Plum");
    EXPECT_EQ(nameIn(table.cellForRowAtIndexPath({1, 1})), "Bean");
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 1})->geometry(), table.rectForRowAtIndexPath({1, 1}));
}

TEST_F(FilledTable, ReloadAsksAgainAndReusesTheCells) {
    produce.sections = {{"Fig"}};
    produce.titles = {""};
    table.reloadData();
    ASSERT_EQ(table.visibleCells().size(), 1u);
    EXPECT_EQ(nameIn(table.cellForRowAtIndexPath({0, 0})), "Fig");
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).top(), 0);
    // The five cells come from the first load in SetUp. The single row left is served by one of
    // them, so the count does not rise.
    EXPECT_EQ(produce.made, 5);
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 0}), nullptr);
}

TEST_F(FilledTable, OnlyRowsInViewHaveCellsAndTheWheelScrollsThem) {
    QStringList many;
    for (int i = 0; i < 100; ++i) {
        many << QString("Row %1").arg(i);
    }
    produce.sections = {many};
    produce.titles = {""};
    table.reloadData();
    const auto inView = table.visibleCells().size();
    // Row 0 takes 50 of the 480 pixels and the other 430 hold nine full rows of 44 and part of a
    // tenth, so at most 11 rows show.
    EXPECT_LE(inView, 11u);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 99}), nullptr);

    // The rows are 50 + 99 * 44 = 4406 pixels high, which leaves 3926 to scroll. At 20 pixels or
    // more a notch, 200 notches reach the end, and any left over must do no harm.
    for (int i = 0; i < 200; ++i) {
        wheel(-120);
    }
    EXPECT_EQ(nameIn(table.cellForRowAtIndexPath({0, 99})), "Row 99");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), nullptr);
    // Cells that scrolled out were handed out again.
    EXPECT_LE(produce.made, static_cast<int>(inView) + 5 + 2);
}

TEST_F(FilledTable, ATapSelectsTheRowAndDeselectingFadesItOut) {
    TableViewCell* pear = table.cellForRowAtIndexPath({0, 1});
    ASSERT_NE(pear, nullptr);
    QTest::mouseClick(pear, Qt::LeftButton, {}, QPoint(100, 20));
    ASSERT_EQ(produce.selected.size(), 1u);
    EXPECT_EQ(produce.selected[0], (IndexPath{0, 1}));
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 1}));
    EXPECT_TRUE(pear->isSelected());

    // With animation the row stops being selected at once and only the look fades, so the two
    // checks below hold before any time has passed.
    table.deselectRowAtIndexPath({0, 1}, true);
    EXPECT_FALSE(table.indexPathForSelectedRow().has_value());
    EXPECT_FALSE(pear->isSelected());
    // Lets the fade finish, so the next press starts on a cell at rest.
    testsupport::advance(TableViewCell::fadeDuration());

    // A press that leaves the cell before the release selects nothing.
    QTest::mousePress(pear, Qt::LeftButton, {}, QPoint(100, 20));
    // The position is relative to the cell, so y = -200 lies far above it although the release is
    // still sent to it.
    QTest::mouseRelease(pear, Qt::LeftButton, {}, QPoint(100, -200));
    EXPECT_EQ(produce.selected.size(), 1u);
}

TEST_F(FilledTable, TheAccessoryButtonReportsItsRowWithoutSelectingIt) {
    TableViewCell* bean = table.cellForRowAtIndexPath({1, 1});
    ASSERT_NE(bean, nullptr);
    ASSERT_NE(bean->accessoryButton(), nullptr);
    // The button lies inside the cell, so its press must not also count as a tap on the row.
    ASSERT_TRUE(testsupport::tap(bean->accessoryButton()));
    ASSERT_EQ(produce.accessories.size(), 1u);
    EXPECT_EQ(produce.accessories[0], (IndexPath{1, 1}));
    EXPECT_TRUE(produce.selected.empty());
}

TEST_F(FilledTable, EmptyRowsBelowTheLastShowSeparatorsUntilThereIsAFooter) {
    // QRect::bottom() is the last pixel inside the row, so one default row height further down is
    // the last pixel line of the first empty row, where its separator is drawn.
    const int below = table.rectForRowAtIndexPath({1, 1}).bottom() + TableView::defaultRowHeight();
    // Grabs the table anew on each call, so the second reading shows the state with the footer.
    auto pixelBelow = [&] { return table.grab().toImage().pixelColor(200, below); };
    EXPECT_EQ(pixelBelow(), table.separatorColor());
    table.setTableFooterView(new QWidget);
    EXPECT_NE(pixelBelow(), table.separatorColor());
    // Rows and footer are shorter than the viewport, and the content widget must still fill its
    // full height.
    EXPECT_EQ(table.widget()->height(), table.viewport()->height());
}

// A row's separator has the pixels of a one-pixel line drawn from its inset to the last column, also where
// the insets cross (the line then runs backwards).
TEST_F(FilledTable, TheSeparatorIsTheLineFromInsetToInset) {
    TableViewCell* cell = table.cellForRowAtIndexPath({0, 2});
    ASSERT_NE(cell, nullptr);
    for (const QMargins& inset :
         {QMargins(15, 0, 0, 0), QMargins(), QMargins(18, 0, 18, 0), QMargins(300, 0, 100, 0)}) {
        cell->setSeparatorInset(inset);
        const QImage shown = cell->grab().toImage();
        const int bottom = shown.height() - 1;
        QImage expected = shown.copy();
        // Covers the separator in the copy with the pixels just above it, so that the line drawn
        // next is the only one there. This relies on the cell's background being the same in its
        // last two pixel lines.
        for (int x = 0; x < expected.width(); ++x) {
            expected.setPixelColor(x, bottom, shown.pixelColor(x, bottom - 1));
        }
        QPainter painter(&expected);
        painter.setPen(table.separatorColor());
        // With insets 300 and 100 in a cell 320 wide the line goes from 300 back to 320 - 1 - 100
        // = 219, and so covers pixels 219 to 300.
        painter.drawLine(inset.left(), bottom, cell->width() - 1 - inset.right(), bottom);
        painter.end();
        // Compares the bottom pixel line alone, since the rest of the copy was never changed.
        EXPECT_EQ(shown.copy(0, bottom, shown.width(), 1), expected.copy(0, bottom, expected.width(), 1))
            << inset.left() << " " << inset.right();
    }
}

TEST_F(FilledTable, HidingAndReloadingKeepsTheTableWhole) {
    table.setHidden(true);
    produce.sections = {{"Kiwi", "Lime"}};
    // The new rows arrive while the table is hidden and must be in place when it shows again,
    // without a second reload.
    table.reloadData();
    table.setHidden(false);
    EXPECT_EQ(nameIn(table.cellForRowAtIndexPath({0, 1})), "Lime");
}

TEST(TableViewSourcesTest, AGoneDataSourceLeavesAnEmptyTableAndAMissingCellIsLogged) {
    TableView table;
    table.resize(320, 480);
    table.show();
    {
        Produce gone;
        table.setDataSource(&gone);
        table.reloadData();
        EXPECT_EQ(table.visibleCells().size(), 5u);
    }
    // The source was destroyed at the end of the block, and the table must have dropped its
    // pointer, or the reload below would call into a dead object.
    EXPECT_EQ(table.dataSource(), nullptr);
    table.reloadData();
    EXPECT_EQ(table.numberOfSections(), 0);
    EXPECT_TRUE(table.visibleCells().empty());

    // Names no number of sections, yet rows of section 0 are asked for, so the interface's default
    // gives at least one section.
    struct NoCells : platform::TableViewDataSource {
        int numberOfRowsInSection(TableView*, int) override { return 2; }
        TableViewCell* cellForRowAtIndexPath(TableView*, const IndexPath&) override { return nullptr; }
    } none;
    table.setDataSource(&none);
    table.reloadData();
    // The source promises two rows but returns no cell for either: the table must leave them out
    // and log it rather than use a null pointer.
    EXPECT_TRUE(table.visibleCells().empty());
    EXPECT_EQ(testsupport::logCount("TableView: no cell for row 1 of section 0"), 1);
}

} // namespace

namespace {

// Counts the scroll events the table reports to its delegate.
struct ScrollCounter : Produce {
    int scrolls = 0;
    void scrollViewDidScroll(TableView*) override { ++scrolls; }
};

TEST(TableViewVisibleRowsTest, VisibleRowsFollowTheScrollAndEveryMoveReachesTheDelegate) {
    ScrollCounter rows;
    QStringList many;
    for (int i = 0; i < 60; ++i) {
        many << QString("Row %1").arg(i);
    }
    rows.sections = {many};
    rows.titles = {""};
    TableView table;
    table.resize(320, 440); // row 0 is 50 high, the others 44: rows 0 to 9 show
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    table.reloadData();

    std::vector<IndexPath> visible = table.indexPathsForVisibleRows();
    // Nine rows end at 50 + 8 * 44 = 402, so the tenth, row 9, runs to 446 and is cut off at 440
    // but still counts.
    ASSERT_EQ(visible.size(), 10u);
    EXPECT_EQ(visible.front(), (IndexPath{0, 0}));
    EXPECT_EQ(visible.back(), (IndexPath{0, 9}));
    // Filling the table is not a scroll, so the delegate has heard nothing yet.
    EXPECT_EQ(rows.scrolls, 0);

    // Row 20 starts at 50 + 19 * 44 = 886, and the 440 pixels from there hold ten rows of 44, 20
    // to 29. The jump reaches the delegate as one scroll.
    table.scrollToRowAtIndexPath({0, 20}, false);
    visible = table.indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.front(), (IndexPath{0, 20}));
    EXPECT_EQ(rows.scrolls, 1);
    // A row partly in view counts as visible.
    EXPECT_EQ(visible.back().row, 29);
}

TEST(TableViewVisibleRowsTest, ATableWithoutRowsHasNoVisibleRows) {
    TableView table;
    table.resize(320, 480);
    table.show();
    EXPECT_TRUE(table.indexPathsForVisibleRows().empty());
    Produce produce;
    // One section that has no rows, unlike the case above, where there is no data source at all.
    produce.sections = {{}};
    table.setDataSource(&produce);
    table.reloadData();
    EXPECT_TRUE(table.indexPathsForVisibleRows().empty());
}

} // namespace

namespace {

TEST_F(FilledTable, TheKeyboardMovesAlongTheRowsAndReturnTapsOne) {
    table.setFocus();
    QTest::keyClick(&table, Qt::Key_Down);
    QTest::keyClick(&table, Qt::Key_Down);
    // Two presses end on row 1, so the first one marks row 0 instead of moving on from it.
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 1}));
    QTest::keyClick(&table, Qt::Key_Return);
    // The arrows moved the selected row without telling the delegate; the one entry comes from
    // Return.
    ASSERT_EQ(produce.selected.size(), 1u);
    EXPECT_EQ(produce.selected[0], (IndexPath{0, 1}));
    // From the last row of a section on into the next; never past the last row.
    for (int i = 0; i < 6; ++i) {
        // Three presses lead from {0, 1} to {1, 1}, and the other three must change nothing.
        QTest::keyClick(&table, Qt::Key_Down);
    }
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{1, 1}));
    QTest::keyClick(&table, Qt::Key_Up);
    QTest::keyClick(&table, Qt::Key_Space);
    ASSERT_EQ(produce.selected.size(), 2u);
    EXPECT_EQ(produce.selected[1], (IndexPath{1, 0}));
}

} // namespace

TEST(TableViewTest, ADefaultStyleCellHasItsOwnTextLabelAndFindsViewsByTag) {
    platform::TableViewCell cell(platform::TableViewCell::CellStyle::Default, "ResultViewCell");
    EXPECT_EQ(cell.reuseIdentifier(), "ResultViewCell");
    EXPECT_EQ(cell.size(), platform::TableViewCell::defaultCellSize());
    QLabel* text = cell.textLabel();
    ASSERT_NE(text, nullptr);
    // Asking again returns the same label, so a caller need not keep the pointer.
    EXPECT_EQ(cell.textLabel(), text);
    EXPECT_EQ(text->parentWidget(), &cell);
    EXPECT_EQ(text->height(), cell.height());

    auto* value = new QLabel(cell.contentView());
    auto* name = new QLabel(cell.contentView());
    platform::setTag(value, 1);
    platform::setTag(name, 2);
    // The search starts at the cell, while the labels sit in its content view, so it has to look
    // below the direct children.
    EXPECT_EQ(platform::viewWithTag(&cell, 1), value);
    EXPECT_EQ(platform::viewWithTag(&cell, 2), name);
    EXPECT_EQ(platform::viewWithTag(&cell, 3), nullptr);
    EXPECT_EQ(platform::tagOf(name), 2);
    // The label was given no tag and reads as 0, so 0 cannot be used to tell a view apart.
    EXPECT_EQ(platform::tagOf(text), 0);

    // Qt holds back the resize event of a hidden widget, so the cell has to be visible for its
    // label to follow the new size.
    cell.show();
    cell.resize(400, 60);
    // The left inset is kept free on both sides of the label.
    EXPECT_EQ(text->width(), 400 - 2 * cell.separatorInset().left());
    // Labels the screen placed keep their frames.
    value->setGeometry(240, 0, 80, 44);
    cell.resize(500, 60);
    EXPECT_EQ(value->geometry(), QRect(240, 0, 80, 44));
}

namespace {

// A keyboard user comes to the table by Tab in an active window: the ring is on a row at once.
TEST_F(FilledTable, TakingTheFocusRingsARowThatReturnTapsAtOnce) {
    // Qt gives the keyboard focus to a widget only in the active window; without this the table
    // would not have it.
    QApplication::setActiveWindow(&table);
    table.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(table.hasFocus());
    auto* ring = table.findChild<QWidget*>("tableFocusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    // The ring uses the same content coordinates as the rows, so the two rectangles can be
    // compared directly.
    EXPECT_EQ(ring->geometry(), table.rectForRowAtIndexPath({0, 0}));
    QTest::keyClick(&table, Qt::Key_Return);
    ASSERT_EQ(produce.selected.size(), 1u);
    EXPECT_EQ(produce.selected[0], (IndexPath{0, 0}));
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(ring->geometry(), table.rectForRowAtIndexPath({0, 1}));
    // Leaving and coming back keeps the row; losing the focus hides the ring.
    table.clearFocus();
    EXPECT_FALSE(ring->isVisible());
    table.setFocus(Qt::BacktabFocusReason);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->geometry(), table.rectForRowAtIndexPath({0, 1}));
}

// A long list: Page Down and Page Up move a screenful, End and Home to the last and first row.
TEST_F(FilledTable, PageKeysMoveAScreenfulAndHomeAndEndToTheEnds) {
    // One section, empty until the loop fills it. The title "Fruit" remains, so a header stands
    // above row 0.
    produce.sections = {{}};
    for (int i = 0; i < 40; ++i) {
        produce.sections[0] << QStringLiteral("Fruit %1").arg(i);
    }
    table.reloadData();
    QApplication::setActiveWindow(&table);
    table.setFocus(Qt::TabFocusReason);
    // Gives -1 when no row is selected, which fails each comparison below.
    const auto row = [this] { return table.indexPathForSelectedRow().value_or(IndexPath{-1, -1}).row; };
    // Row rectangles are in content coordinates, so the scroll bar's value is the top edge of what
    // shows. bottom() is the last pixel inside the row, hence the strict comparison.
    const auto inView = [this](int r) {
        const QRect rect = table.rectForRowAtIndexPath({0, r});
        const int top = table.verticalScrollBar()->value();
        return rect.top() >= top && rect.bottom() < top + table.viewport()->height();
    };

    QTest::keyClick(&table, Qt::Key_PageDown);
    const int page = row();
    EXPECT_GE(page, 8); // 480 pixels of rows 44 tall, less the header
    EXPECT_LE(page, 10);
    EXPECT_TRUE(inView(page));
    QTest::keyClick(&table, Qt::Key_PageDown);
    // The second page may fall one row short of twice the first, for instance 17 after a first
    // stop at 9.
    EXPECT_GE(row(), 2 * page - 1);
    EXPECT_TRUE(inView(row()));
    QTest::keyClick(&table, Qt::Key_PageUp);
    // Page Up has to undo the second Page Down exactly.
    EXPECT_EQ(row(), page);
    QTest::keyClick(&table, Qt::Key_End);
    EXPECT_EQ(row(), 39);
    EXPECT_TRUE(inView(39));
    // Already on the last row, so Page Down must neither run past 39 nor clear the selection.
    QTest::keyClick(&table, Qt::Key_PageDown);
    EXPECT_EQ(row(), 39);
    QTest::keyClick(&table, Qt::Key_Home);
    EXPECT_EQ(row(), 0);
    EXPECT_TRUE(inView(0));
    QTest::keyClick(&table, Qt::Key_PageUp);
    EXPECT_EQ(row(), 0);
    QTest::keyClick(&table, Qt::Key_Return);
    // None of the moves was reported as a tap; the one entry is from Return.
    ASSERT_EQ(produce.selected.size(), 1u);
    EXPECT_EQ(produce.selected[0], (IndexPath{0, 0}));
}

// A screen reader hears the row the ring is on by the texts it shows, and can press it.
TEST_F(FilledTable, AScreenReaderHearsTheRingedRowByItsTextsAndPressesIt) {
    TableViewCell* pear = table.cellForRowAtIndexPath({0, 1});
    auto* weight = new QLabel("3 kg", pear);
    weight->setGeometry(230, 0, 60, 40);
    // A child added to a parent that is already visible stays hidden until it is shown, and the
    // row's name leaves out hidden texts.
    weight->show();
    auto* hidden = new QLabel("sold out", pear);
    hidden->hide();

    QApplication::setActiveWindow(&table);
    table.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&table, Qt::Key_Down);

    EXPECT_EQ(QAccessible::queryAccessibleInterface(&table)->role(), QAccessible::List);
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(pear);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), "Pear, 3 kg");
    // The row reports itself as focused although the table holds the keyboard focus, so a screen
    // reader follows the ring. Once the table loses the focus, the same interface object must
    // answer false.
    EXPECT_TRUE(row->state().focused);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(table.cellForRowAtIndexPath({0, 0}))->state().focused);
    table.clearFocus();
    EXPECT_FALSE(row->state().focused);

    // A name the screen gave wins over the texts.
    pear->setAccessibleName("Pear, three kilograms");
    EXPECT_EQ(row->text(QAccessible::Name), "Pear, three kilograms");

    TableViewCell* leek = table.cellForRowAtIndexPath({1, 0});
    // The press works on a row other than the ringed one and without keyboard focus, and takes the
    // same path as a tap: the delegate hears of it and the row becomes selected.
    QAccessible::queryAccessibleInterface(leek)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    ASSERT_EQ(produce.selected.size(), 1u);
    EXPECT_EQ(produce.selected[0], (IndexPath{1, 0}));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(leek)->state().selected);
}

// Where the rows take the focus themselves (the settings menu), Tab goes from the Back button along the
// rows and round again, and Shift+Tab back, never stopping on the table (screen readers would hear it).
TEST(TableViewFocusTest, TabRunsAlongRowsThatTakeTheFocusWithoutStoppingOnTheTable) {
    struct FocusedProduce : Produce {
        TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& indexPath) override {
            TableViewCell* cell = Produce::cellForRowAtIndexPath(table, indexPath);
            // Without the accessory button, the row itself is what Tab can stop on.
            cell->setAccessoryType(TableViewCell::AccessoryType::None);
            cell->setFocusPolicy(Qt::StrongFocus);
            return cell;
        }
    } produce;
    QWidget window;
    window.resize(320, 600);
    // Created before the table, because Qt's Tab order follows the order in which widgets are
    // made.
    auto* before = new QPushButton("Back", &window);
    before->setGeometry(0, 0, 80, 30);
    auto* table = new TableView(&window);
    table->setGeometry(0, 40, 320, 480);
    table->setDataSource(&produce);
    table->setDelegate(&produce);
    table->reloadData();
    window.show();
    QApplication::setActiveWindow(&window);
    before->setFocus(Qt::TabFocusReason);

    std::vector<QWidget*> stops;
    // Connected after Back has the focus, so that change is not in the list. Each later one is,
    // even a brief stop on the table. The lambda holds a reference to stops, so it is disconnected
    // before the list goes out of scope.
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QApplication::focusChanged, [&stops](QWidget*, QWidget* now) { stops.push_back(now); });
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QObject::disconnect(watch);
    const std::vector<QWidget*> rows{
        table->cellForRowAtIndexPath({0, 0}), table->cellForRowAtIndexPath({0, 1}),
        table->cellForRowAtIndexPath({0, 2}), table->cellForRowAtIndexPath({1, 0}),
        table->cellForRowAtIndexPath({1, 1})};
    // Five Tabs visit the rows, the sixth wraps round to Back, and Shift+Tab returns to the last
    // row. Comparing the whole list makes any extra stop fail.
    EXPECT_EQ(stops, (std::vector<QWidget*>{rows[0], rows[1], rows[2], rows[3], rows[4], before, rows[4]}));
    // Given the focus, the table still hands it to a row.
    table->setFocus();
    EXPECT_NE(std::find(rows.begin(), rows.end(), QApplication::focusWidget()), rows.end());
}

// Cells that take the focus themselves (as the settings rows do): the arrows move the focus along them.
TEST_F(FilledTable, TheArrowsMoveTheFocusAlongCellsThatTakeIt) {
    QApplication::setActiveWindow(&table);
    // Changes the cells already on show; a reload is not needed for the table to heed the new
    // policy.
    for (TableViewCell* cell : table.visibleCells()) {
        cell->setFocusPolicy(Qt::StrongFocus);
    }
    table.cellForRowAtIndexPath({0, 0})->setFocus();
    // Each key goes to the widget that has the focus, here a cell and not the table, so the arrows
    // have to work from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), table.cellForRowAtIndexPath({0, 1}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Two more presses pass {0, 2} and cross into section 1; Up then crosses back.
    EXPECT_EQ(QApplication::focusWidget(), table.cellForRowAtIndexPath({1, 0}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), table.cellForRowAtIndexPath({0, 2}));
    // The focused cell marks the place itself, so the table must not draw its ring as well.
    EXPECT_FALSE(table.findChild<QWidget*>("tableFocusRing")->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(produce.selected.size(), 1u);
    EXPECT_EQ(produce.selected[0], (IndexPath{0, 2}));
}

} // namespace
