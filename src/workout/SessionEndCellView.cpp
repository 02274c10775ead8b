#include "workout/SessionEndCellView.h"

#include "ui_SessionEndCellView.h"

SessionEndCellView::SessionEndCellView(QWidget* parent)
    : TableViewCell(parent), ui(std::make_unique<Ui::SessionEndCellView>()) {
    ui->setupUi(this);
    setReuseIdentifier(QStringLiteral("SessionEndCellView"));
    // The line under a result spans the same width as its texts.
    setSeparatorInset(QMargins(18, 0, 18, 0));
    m_ctrlLblName = ui->m_ctrlLblName;
    m_ctrlLblValue = ui->m_ctrlLblValue;
}

SessionEndCellView::~SessionEndCellView() = default;

QWidget* SessionEndCellView::contentView() const {
    return ui->contentView;
}
