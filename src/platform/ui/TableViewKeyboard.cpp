#include "platform/ui/TableViewKeyboard.h"

#include "platform/ui/Style.h"
#include "platform/ui/TableViewCellAccessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// The cell of `table` that holds `widget`, or nullptr.
TableViewCell* cellHolding(const TableView* table, QWidget* widget) {
    for (QWidget* w = widget; w && w != table; w = w->parentWidget()) {
        if (auto* cell = qobject_cast<TableViewCell*>(w); cell && cell->tableView() == table) {
            return cell;
        }
    }
    return nullptr;
}

// A cell the keyboard stops on itself (as the settings rows are); also asked before its window first shows.
bool takesFocus(const QWidget* w) {
    return w && w->isVisibleTo(w->window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

} // namespace

TableViewKeyboard::TableViewKeyboard(TableView& table, QWidget* content)
    : m_table(table), m_ring(newFocusRing(content)) {
    m_ring->setObjectName(QStringLiteral("tableFocusRing"));
}

void TableViewKeyboard::rowTapped(const IndexPath& indexPath) {
    m_row = indexPath;
    placeRing();
}

void TableViewKeyboard::rowsReloaded() {
    if (m_row && !m_table.hasRow(*m_row)) {
        m_row.reset();
    }
}

void TableViewKeyboard::rowsLaidOut() {
    // Where the rows take the focus themselves they are the Tab stops, not the table: Tab onto the table
    // would hand the focus on from inside Qt's focus change, which then reports the table focused after
    // the row that has it, and screen readers would read the table last.
    const bool rowsTakeFocus = std::any_of(m_table.m_visible.begin(), m_table.m_visible.end(),
                                           [](const auto& entry) { return takesFocus(entry.second); });
    m_table.setFocusPolicy(rowsTakeFocus ? Qt::ClickFocus : Qt::StrongFocus);
    placeRing();
}

void TableViewKeyboard::placeRing() {
    if (!m_table.hasFocus()) {
        m_ring->hide();
        return;
    }
    // Without rows the ring goes round what is in view, so the focus is never lost to the eye.
    const bool onRow = m_row && m_table.hasRow(*m_row);
    const QWidget* viewport = m_table.viewport();
    m_ring->setGeometry(
        onRow ? m_table.rectForRowAtIndexPath(*m_row)
              : QRect(0, m_table.verticalScrollBar()->value(), viewport->width(), viewport->height()));
    m_ring->raise();
    m_ring->show();
    m_ring->update();
}

bool TableViewKeyboard::keyPressed(QKeyEvent* event) {
    std::vector<IndexPath> rows;
    for (int s = 0; s < m_table.numberOfSections(); ++s) {
        for (int r = 0; r < m_table.numberOfRowsInSection(s); ++r) {
            rows.push_back({s, r});
        }
    }
    // Keys a focused cell leaves alone come here; they act on that cell's row.
    TableViewCell* focusedCell = cellHolding(&m_table, QApplication::focusWidget());
    if (focusedCell) {
        m_row = m_table.indexPathForCell(focusedCell);
    }
    const auto current = std::find(rows.begin(), rows.end(), m_row.value_or(IndexPath{-1, -1}));
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Home:
    case Qt::Key_End: {
        if (rows.empty() || event->modifiers() & ~Qt::KeypadModifier) {
            break;
        }
        const int key = event->key();
        const bool down = key == Qt::Key_Down || key == Qt::Key_PageDown || key == Qt::Key_End;
        auto next = rows.begin();
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            next = key == Qt::Key_Home ? rows.begin() : rows.end() - 1;
        } else if (current == rows.end()) {
            next = down ? rows.begin() : rows.end() - 1;
        } else if (key == Qt::Key_Down || key == Qt::Key_Up) {
            next = down ? std::min(current + 1, rows.end() - 1)
                        : (current == rows.begin() ? current : current - 1);
        } else {
            // A page: the farthest row that still shows together with the current one.
            const int from = m_table.rectForRowAtIndexPath(*current).top();
            const int page = m_table.viewport()->height();
            next = current;
            if (down) {
                while (next + 1 != rows.end() &&
                       m_table.rectForRowAtIndexPath(*(next + 1)).bottom() < from + page) {
                    ++next;
                }
                next = next == current ? std::min(current + 1, rows.end() - 1) : next;
            } else {
                const int bottom = m_table.rectForRowAtIndexPath(*current).bottom();
                while (next != rows.begin() &&
                       m_table.rectForRowAtIndexPath(*(next - 1)).top() > bottom - page) {
                    --next;
                }
                next = next == current && current != rows.begin() ? current - 1 : next;
            }
        }
        m_row = *next;
        m_table.scrollRowIntoView(*next);
        TableViewCell* nextCell = m_table.cellForRowAtIndexPath(*next);
        if (focusedCell && takesFocus(nextCell)) {
            // Cells that take the focus themselves show their own ring.
            nextCell->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        } else {
            m_table.selectRowAtIndexPath(*next, false);
            placeRing();
            announceRow();
        }
        event->accept();
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current != rows.end()) {
            if (TableViewCell* cell = m_table.cellForRowAtIndexPath(*current)) {
                m_table.cellTapped(cell);
            }
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void TableViewKeyboard::focusIn(QFocusEvent* event) {
    // Where the cells take the focus themselves, they are the stops, not the table.
    const std::vector<TableViewCell*> cells = m_table.visibleCells();
    if (std::any_of(cells.begin(), cells.end(), takesFocus)) {
        TableViewCell* cell = m_row ? m_table.cellForRowAtIndexPath(*m_row) : nullptr;
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
            m_table.focusNextPrevChild(event->reason() == Qt::TabFocusReason);
        } else if (takesFocus(cell)) {
            cell->setFocus(event->reason());
        } else if (auto first = std::find_if(cells.begin(), cells.end(), takesFocus); first != cells.end()) {
            (*first)->setFocus(event->reason());
        }
        return;
    }
    if (!m_row || !m_table.hasRow(*m_row)) {
        m_row.reset();
        const std::optional<IndexPath> selected = m_table.indexPathForSelectedRow();
        if (selected && m_table.hasRow(*selected)) {
            m_row = selected;
        } else {
            for (int s = 0; s < m_table.numberOfSections() && !m_row; ++s) {
                if (m_table.numberOfRowsInSection(s) > 0) {
                    m_row = IndexPath{s, 0};
                }
            }
        }
    }
    if (m_row) {
        m_table.scrollRowIntoView(*m_row);
    }
    placeRing();
    // After the table's own focus news, which Qt sends once this returns, so the row is what is read.
    QMetaObject::invokeMethod(
        &m_table, [this] { announceRow(); }, Qt::QueuedConnection);
}

void TableViewKeyboard::announceRow() {
    if (m_table.hasFocus() && m_row) {
        TableViewCellAccessible::announceFocus(m_table.cellForRowAtIndexPath(*m_row));
    }
}

} // namespace platform
