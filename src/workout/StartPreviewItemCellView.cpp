#include "workout/StartPreviewItemCellView.h"

#include "ui_StartPreviewItemCellView.h"

StartPreviewItemCellView::StartPreviewItemCellView(QWidget* parent)
    : TableViewCell(parent), ui(std::make_unique<Ui::StartPreviewItemCellView>()) {
    ui->setupUi(this);
    m_ctrlLblItem = ui->m_ctrlLblItem;
    m_ctrlLblValue = ui->m_ctrlLblValue;
    setReuseIdentifier(QStringLiteral("StartPreviewItemCellView"));
    QPalette palette = this->palette();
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
