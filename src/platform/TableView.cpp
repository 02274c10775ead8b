#include "TableView.h"

#include <QLayout>

#include <algorithm>

namespace platform {

TableViewCell::TableViewCell(QWidget* parent) : QWidget(parent) {}

void TableViewCell::layoutIfNeeded() {
    if (QLayout* l = layout()) {
        l->activate();
    }
}

TableView::TableView(QWidget* parent) : QWidget(parent) {}

// Pooled cells are children of the table and go with it.
TableView::~TableView() = default;

TableViewCell* TableView::dequeueReusableCell(const QString& identifier) {
    m_reusable.erase(std::remove(m_reusable.begin(), m_reusable.end(), nullptr), m_reusable.end());
    if (identifier.isEmpty()) {
        return nullptr;
    }
    auto it =
        std::find_if(m_reusable.begin(), m_reusable.end(), [&identifier](const QPointer<TableViewCell>& c) {
            return c->reuseIdentifier() == identifier;
        });
    if (it == m_reusable.end()) {
        return nullptr;
    }
    TableViewCell* cell = *it;
    m_reusable.erase(it);
    return cell;
}

void TableView::enqueueReusableCell(TableViewCell* cell) {
    if (!cell || std::find(m_reusable.begin(), m_reusable.end(), cell) != m_reusable.end()) {
        return;
    }
    cell->hide();
    if (cell->reuseIdentifier().isEmpty()) {
        // A cell without an identifier is never asked for again.
        cell->deleteLater();
        return;
    }
    if (cell->parentWidget() != this) {
        cell->setParent(this);
    }
    m_reusable.emplace_back(cell);
}

} // namespace platform
