#include "catalogue/ResultOtherCellView.h"

#include "ui_ResultOtherCellView.h"

#include "platform/Bundle.h"
#include "platform/Format.h"
#include "platform/Style.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The picture stretches behind the title; focused, it gives way to its colour so the focus ring can
// follow the button's outline.
QString graphButtonStyle(const QString& picturePath) {
    return QStringLiteral("QPushButton { border-image: url(\"%1\") 0 0 0 0 stretch stretch; border: none;"
                          " background: transparent; color: white; font-size: 19px; font-weight: 700; }"
                          "QPushButton:pressed { color: #DDE6F4; }"
                          "QPushButton:focus { border-image: none; background: #336BBC; border: 3px solid "
                          "#F5A623; border-radius: 14px; outline: none; }")
        .arg(picturePath);
}

} // namespace

ResultOtherCellView::ResultOtherCellView(QWidget* parent)
    : TableViewCell(parent), ui(std::make_unique<Ui::ResultOtherCellView>()) {
    ui->setupUi(this);
    setReuseIdentifier(QStringLiteral("ResultOtherCellView"));
    setBackgroundColor(Qt::white);
    m_ctrlLblText = ui->m_ctrlLblText;
    m_ctrlBtn = ui->m_ctrlBtn;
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
        m_ctrlBtn->setText(platform::localized(QStringLiteral("Lang_View_Graph")));
        m_ctrlBtn->setStyleSheet(
            graphButtonStyle(platform::Bundle::main().pathForResource(QStringLiteral("buttonbg.png"))));
    }
}
