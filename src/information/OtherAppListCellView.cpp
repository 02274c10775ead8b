#include "information/OtherAppListCellView.h"

#include "ui_OtherAppListCellView.h"

#include "platform/Accessibility.h"
#include "platform/ImageView.h"

#include <QLabel>

OtherAppListCellView::OtherAppListCellView(QWidget* parent)
    : TableViewCell(parent), ui(std::make_unique<Ui::OtherAppListCellView>()) {
    ui->setupUi(this);
    setReuseIdentifier(QStringLiteral("OtherAppListCellView"));
    setBackgroundColor(Qt::white);
    setAccessoryType(AccessoryType::DisclosureIndicator);
    m_ctrlImage = ui->m_ctrlImage;
    // The row's text says what the picture shows.
    platform::Accessibility::setDecorative(m_ctrlImage);
    m_ctrlTitle = ui->m_ctrlTitle;
}

OtherAppListCellView::~OtherAppListCellView() = default;
