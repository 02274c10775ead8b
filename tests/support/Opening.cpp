/*
 * Turns a row number into a real mouse click on the matching cell.
 */
#include "Opening.h"

#include "platform/ui/TableView.h"

#include <QTest>

namespace testsupport {

platform::TableViewCell* clickRow(platform::TableView* table, int row) {
    // Unanimated, and before the lookup, so the cell is found and clicked at its final position.
    table->scrollToRowAtIndexPath({0, row}, false);
    platform::TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
    if (cell) {
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
    }
    return cell;
}

} // namespace testsupport
