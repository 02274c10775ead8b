/*
 * Answers screen reader queries about a table cell from the live widget, caching nothing itself.
 * Qt's QAccessibleWidget supplies the base answers; the name, the state and the press action are
 * then filled in from the cell and its table. Queries are pulled by the reader, while focus news
 * is pushed: TableViewKeyboard calls announceFocus once its row has a cell.
 */
#include "platform/ui/TableViewCellAccessible.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/TableView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocumentFragment>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The texts of the cell's shown views of one kind, top to bottom and left to right, joined.
template <typename View, typename TextOf> QString shownTextsOf(QWidget* cell, TextOf textOf) {
    std::vector<std::pair<QPoint, QString>> texts;
    const QList<View*> views = cell->findChildren<View*>();
    for (View* view : views) {
        const QString text = textOf(view).simplified();
        // Visibility is judged relative to the cell, so a label hidden on its own is skipped, yet
        // a cell not on screen still has a name.
        if (!text.isEmpty() && view->isVisibleTo(cell)) {
            texts.emplace_back(view->mapTo(cell, QPoint(0, 0)), text);
        }
    }
    // Tops are compared exactly: labels at (200,12), (15,12) and (15,30) read as (15,12),
    // (200,12), (15,30), but one at (200,11) would come first.
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QStringList names;
    for (const auto& entry : texts) {
        names << entry.second;
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

TableViewCellAccessible::TableViewCellAccessible(TableViewCell* cell)
    : QAccessibleWidget(cell, QAccessible::ListItem) {}

QAccessibleInterface* TableViewCellAccessible::create(QObject* object) {
    auto* cell = qobject_cast<TableViewCell*>(object);
    return cell ? new TableViewCellAccessible(cell) : nullptr;
}

void TableViewCellAccessible::announceFocus(TableViewCell* cell) {
    if (cell && QAccessible::isActive()) {
        QAccessibleEvent moved(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&moved);
    }
}

TableViewCell* TableViewCellAccessible::cell() const {
    // The cast holds because the constructor accepts nothing but a TableViewCell.
    return static_cast<TableViewCell*>(widget());
}

QString TableViewCellAccessible::text(QAccessible::Text t) const {
    QString own = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !own.isEmpty()) {
        return own;
    }
    return shownTexts();
}

QAccessible::State TableViewCellAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    TableViewCell* row = cell();
    state.selectable = true;
    state.selected = row->isSelected();
    Accessibility::addStates(row, state);
    if (TableView* table = row->tableView()) {
        const std::optional<IndexPath> keyboardRow = table->keyboardRow();
        state.focusable = true;
        // Both sides are optionals, and two empty ones compare equal; without the first test, a
        // cell with no row would read as focused whenever the keyboard has none.
        state.focused = state.focused || (keyboardRow && keyboardRow == table->indexPathForCell(row));
    }
    return state;
}

QStringList TableViewCellAccessible::actionNames() const {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void TableViewCellAccessible::doAction(const QString& name) {
    if (name == pressAction()) {
        cell()->performTap();
        return;
    }
    QAccessibleWidget::doAction(name);
}

QString TableViewCellAccessible::shownTexts() const {
    QString labels = shownTextsOf<QLabel>(widget(), [](const QLabel* label) {
        QString text = label->text();
        // Plain-text labels show their tags literally, so only text the label would render as rich
        // is stripped.
        if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(text)) {
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        }
        return text;
    });
    // Buttons count only when no label gives text, so they never lengthen a labelled row's name.
    if (!labels.isEmpty()) {
        return labels;
    }
    return shownTextsOf<QAbstractButton>(widget(), [](const QAbstractButton* button) {
        return button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
    });
}

} // namespace platform
