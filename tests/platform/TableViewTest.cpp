#include "TableView.h"

#include <gtest/gtest.h>

#include <QPointer>

using platform::TableView;
using platform::TableViewCell;

namespace {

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
    table.enqueueReusableCell(menu);

    EXPECT_EQ(table.dequeueReusableCell("OtherCell"), nullptr);
    EXPECT_EQ(table.dequeueReusableCell("MenuCell"), menu);
    // Taken from the pool: a second request finds none.
    EXPECT_EQ(table.dequeueReusableCell("MenuCell"), nullptr);
    EXPECT_EQ(table.dequeueReusableCell("RecordCell"), record);
    delete menu;
}

TEST(TableViewTest, PooledCellsBelongToTheTable) {
    QPointer<TableViewCell> cell = cellWith("MenuCell");
    {
        TableView table;
        table.enqueueReusableCell(cell);
        EXPECT_EQ(cell->parentWidget(), &table);
        EXPECT_TRUE(cell->isHidden());
    }
    EXPECT_TRUE(cell.isNull());
}

TEST(TableViewTest, ACellDeletedWhilePooledIsNotHandedOut) {
    TableView table;
    TableViewCell* cell = cellWith("MenuCell");
    table.enqueueReusableCell(cell);
    delete cell;
    EXPECT_EQ(table.dequeueReusableCell("MenuCell"), nullptr);
}

TEST(TableViewTest, ACellWithoutIdentifierIsNeverPooled) {
    TableView table;
    table.enqueueReusableCell(cellWith(""));
    EXPECT_EQ(table.dequeueReusableCell(""), nullptr);
}

} // namespace
