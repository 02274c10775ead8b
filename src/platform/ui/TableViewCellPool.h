#pragma once

#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

namespace platform {

class TableViewCell;

// A table's cells out of view, kept for reuse under their identifiers. They wait hidden on the table's
// content: under a style sheet every change of parent restyles a cell and all its children again, which
// costs more than building it.
class TableViewCellPool {
public:
    explicit TableViewCellPool(QWidget* content) : m_content(content) {}

    // A cell waiting under that identifier, taken out of the pool; nullptr when none.
    TableViewCell* take(const QString& identifier);
    // Takes a cell that left its row; a cell without an identifier is deleted instead.
    void put(TableViewCell* cell);
    // Takes a newly made cell in, hidden where its rows are shown, before it is laid out: under a style
    // sheet a cell styled without a parent is styled all over again when it moves in.
    void adopt(TableViewCell* cell);

private:
    QWidget* m_content;
    std::vector<QPointer<TableViewCell>> m_cells;
};

} // namespace platform
