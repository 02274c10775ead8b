#include "platform/ui/TableViewCellPool.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace platform {

TableViewCell* TableViewCellPool::take(const QString& identifier) {
    m_cells.erase(std::remove(m_cells.begin(), m_cells.end(), nullptr), m_cells.end());
    if (identifier.isEmpty()) {
        return nullptr;
    }
    auto it = std::find_if(m_cells.begin(), m_cells.end(), [&identifier](const QPointer<TableViewCell>& c) {
        return c->reuseIdentifier() == identifier;
    });
    if (it == m_cells.end()) {
        return nullptr;
    }
    TableViewCell* cell = *it;
    m_cells.erase(it);
    return cell;
}

void TableViewCellPool::adopt(TableViewCell* cell) {
    if (!cell || cell->parentWidget() == m_content) {
        return;
    }
    cell->setParent(m_content);
    // Shown only as a row, not along with the table.
    cell->hide();
}

void TableViewCellPool::put(TableViewCell* cell) {
    if (!cell || std::find(m_cells.begin(), m_cells.end(), cell) != m_cells.end()) {
        return;
    }
    cell->hide();
    cell->m_table = nullptr;
    cell->m_pressed = false;
    if (cell->reuseIdentifier().isEmpty()) {
        // A cell without an identifier is never asked for again; it may be inside its own tap still.
        QPointer<TableViewCell> doomed(cell);
        Clock::current().schedule(Seconds(0), [doomed] { delete doomed.data(); });
        return;
    }
    if (cell->parentWidget() != m_content) {
        cell->setParent(m_content);
    }
    m_cells.emplace_back(cell);
}

} // namespace platform
