#pragma once

#include "platform/ui/TableView.h"

#include <optional>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace platform {

// The keyboard on a table: the row it stands on, the ring round that row while the table has the focus,
// and the keys that move along the rows and tap one. Where the cells take the focus themselves (as the
// settings rows do), they are the stops and show their own ring, and the keys move the focus along them.
class TableViewKeyboard {
public:
    // The ring goes on the table's content, over the rows.
    TableViewKeyboard(TableView& table, QWidget* content);

    // The row the keyboard stands on, whether or not the table has the focus.
    std::optional<IndexPath> row() const { return m_row; }
    // A tap moves the keyboard to the tapped row, so coming back to the list it is on the row last opened.
    void rowTapped(const IndexPath& indexPath);
    // After a reload: forgets a row the table no longer has.
    void rowsReloaded();
    // After the rows in view changed: the table or its cells become the stops, and the ring follows.
    void rowsLaidOut();
    void placeRing();

    // Up and Down move to the previous or next row, the page keys a screenful, Home and End to the ends;
    // Return, Enter and Space tap the row. False for a key it leaves to the table.
    bool keyPressed(QKeyEvent* event);
    // Taking the focus puts the keyboard on a row at once, so the ring shows and Return opens it.
    void focusIn(QFocusEvent* event);

private:
    void announceRow();

    TableView& m_table;
    // It stays when a tap deselects the row, so the keyboard comes back to the row last opened.
    std::optional<IndexPath> m_row;
    QWidget* m_ring;
};

} // namespace platform
