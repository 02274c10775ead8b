#include "workout/SessionEndCellView.h"

#include "ui_SessionEndCellView.h"

void SessionEndCellView::takeOutlets(Ui::SessionEndCellView& form) {
    m_ctrlLblName = form.m_ctrlLblName;
    m_ctrlLblValue = form.m_ctrlLblValue;
}

SessionEndCellView::SessionEndCellView(QWidget* parent) : TableViewCell(parent) {
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(QStringLiteral("SessionEndCellView"));
    // The line under a result spans the same width as its texts.
    setSeparatorInset(QMargins(18, 0, 18, 0));
}

SessionEndCellView::~SessionEndCellView() = default;

QWidget* SessionEndCellView::contentView() const {
    return m_form->contentView;
}
