/*
 * Builds a white list row with a disclosure arrow from its form; whoever uses the row fills in the
 * title and picture.
 */
#include "information/OtherAppListCellView.h"

#include "ui_OtherAppListCellView.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"

#include <QLabel>

void OtherAppListCellView::takeOutlets(Ui::OtherAppListCellView& form) {
    m_ctrlImage = form.m_ctrlImage;
    m_ctrlTitle = form.m_ctrlTitle;
}

OtherAppListCellView::OtherAppListCellView(QWidget* parent) : TableViewCell(parent) {
    // Must come first: the callback sets m_ctrlImage, which is marked decorative at the end of the
    // constructor.
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(QStringLiteral("OtherAppListCellView"));
    setBackgroundColor(Qt::white);
    setAccessoryType(AccessoryType::DisclosureIndicator);
    // The row's text says what the picture shows.
    platform::Accessibility::setDecorative(m_ctrlImage);
}

OtherAppListCellView::~OtherAppListCellView() = default;
