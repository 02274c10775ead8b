#pragma once

#include <QAccessibleWidget>

namespace platform {

class TableViewCell;

// What screen readers read for a table's row: one item of its table's list, named by its accessible name
// or else by the texts it shows, focused where the table's ring is, with a press that taps it.
class TableViewCellAccessible : public QAccessibleWidget {
public:
    explicit TableViewCellAccessible(TableViewCell* cell);

    // The interface of a cell, nullptr for anything else.
    static QAccessibleInterface* create(QObject* object);
    // Tells screen readers the keyboard has come to the cell's row.
    static void announceFocus(TableViewCell* cell);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    TableViewCell* cell() const;
    // The texts of the row's shown labels, as the eye reads them; a row of buttons alone (View Graph) is
    // named by them.
    QString shownTexts() const;
};

} // namespace platform
