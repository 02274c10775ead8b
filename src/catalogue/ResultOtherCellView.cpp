#include "catalogue/ResultOtherCellView.h"

#include "ui_ResultOtherCellView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Style.h"

#include <QLabel>
#include <QPushButton>

void ResultOtherCellView::takeOutlets(Ui::ResultOtherCellView& form) {
    m_ctrlLblText = form.m_ctrlLblText;
    m_ctrlBtn = form.m_ctrlBtn;
}

ResultOtherCellView::ResultOtherCellView(QWidget* parent) : TableViewCell(parent) {
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(QStringLiteral("ResultOtherCellView"));
    setBackgroundColor(Qt::white);
    platform::setTextLook(m_ctrlLblText, QColor(0x1F, 0x2A, 0x44), 18, QFont::Bold);
    // The button has no action of its own: it selects its row, as a tap beside it would.
    connect(m_ctrlBtn, &QPushButton::clicked, this, [this] { performTap(); });
}

ResultOtherCellView::~ResultOtherCellView() = default;

void ResultOtherCellView::setValues(const QString& value) {
    if (m_iIndex == 0) {
        m_ctrlLblText->setText(platform::format(
            QStringLiteral("%@: %@"), {platform::localized(QStringLiteral("Lang_Last_Completed")), value}));
        m_ctrlBtn->hide();
        m_ctrlLblText->show();
    } else if (m_iIndex == 8) {
        m_ctrlBtn->show();
        m_ctrlLblText->hide();
        // Its picture "buttonbg" comes from the application's style sheet, which every such button
        // shares: a sheet of its own would be parsed, and the button styled again, for every cell.
        m_ctrlBtn->setText(platform::localized(QStringLiteral("Lang_View_Graph")));
    }
}
