/*
 * Builds one table row from its form and fills its two labels. The constructor loads the form
 * first, because that load sets the label pointers it then styles. setValues can be called as
 * often as a row changes its content.
 */
#include "workout/StartPreviewItemCellView.h"

#include "ui_StartPreviewItemCellView.h"

void StartPreviewItemCellView::takeOutlets(Ui::StartPreviewItemCellView& form) {
    m_ctrlLblItem = form.m_ctrlLblItem;
    m_ctrlLblValue = form.m_ctrlLblValue;
}

StartPreviewItemCellView::StartPreviewItemCellView(QWidget* parent) : TableViewCell(parent) {
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(QStringLiteral("StartPreviewItemCellView"));
    QPalette palette = this->palette();
    // The screen reads this Window colour back from the palette and sets it as the cell's
    // background.
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font = m_ctrlLblItem->font();
    font.setPixelSize(17);
    m_ctrlLblItem->setFont(font);
    m_ctrlLblValue->setFont(font);
    QPalette value = m_ctrlLblValue->palette();
    value.setColor(QPalette::WindowText, QColor(90, 96, 110));
    m_ctrlLblValue->setPalette(value);
}

StartPreviewItemCellView::~StartPreviewItemCellView() = default;

void StartPreviewItemCellView::setValues(const QString& name, const QString& target) {
    m_ctrlLblItem->setText(name);
    m_ctrlLblValue->setText(target);
}
