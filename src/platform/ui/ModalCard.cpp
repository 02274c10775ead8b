/*
 * Paints the dimmed backdrop and builds the parts of a modal card. The style sheet finds those
 * parts by object name, so one prefix has to go to modalCardStyle, makeModalCard and
 * modalSeparator alike. A caller makes the card with that style, fills the column it gets back and
 * places the card in the backdrop's layout.
 */
#include "platform/ui/ModalCard.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPainter>

namespace platform {

ModalBackdrop::ModalBackdrop() {
    // Without a background fill, what lies beneath shows through the translucent paint.
    setAttribute(Qt::WA_NoSystemBackground);
}

void ModalBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Alpha 100 of 255 is about 39% black: a white 255 beneath comes out as 155.
    painter.fillRect(rect(), QColor(0, 0, 0, 100));
}

// Being empty is what stops the press: QWidget's own handler would ignore the event and pass it on
// to the parent.
void ModalBackdrop::mousePressEvent(QMouseEvent*) {}

void ModalBackdrop::mouseReleaseEvent(QMouseEvent*) {}

QString modalCardStyle(const QString& prefix) {
    // Each %1 takes the prefix, so "alert" gives #alertCard. The QPushButton rules carry no name
    // and reach every button inside the styled widget.
    return QStringLiteral(R"(
#%1Card { background: #ffffff; border-radius: 14px; }
#%1Title { color: #000000; font-size: 17px; font-weight: 600; }
#%1Message { color: #1c1c1e; font-size: 14px; }
#%1Separator { background: #d1d1d6; border: none; }
QPushButton { background: transparent; border: none; color: #007aff; font-size: 17px; min-height: 44px;
              padding: 0 12px; }
QPushButton:pressed { background: #e5e5ea; }
QPushButton:disabled { color: #8e8e93; }
QPushButton:focus { border: 3px solid #f5a623; outline: none; border-radius: 10px; }
)")
        .arg(prefix);
}

// `column` is written unchecked and must not be null.
QFrame* makeModalCard(const QString& prefix, int width, const QString& style, QVBoxLayout** column) {
    auto* card = new QFrame;
    card->setObjectName(prefix + QStringLiteral("Card"));
    card->setStyleSheet(style);
    card->setFixedWidth(width);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    *column = layout;
    return card;
}

void placeModalCard(QVBoxLayout* outer, QWidget* card, bool middle) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card);
    row->addStretch(1);
    // With `middle`, 200 spare pixels split into 100 above and 100 below; without it, all 200 go
    // above.
    outer->addStretch(1);
    outer->addLayout(row);
    if (middle) {
        outer->addStretch(1);
    }
}

QFrame* modalSeparator(const QString& prefix, Qt::Orientation orientation) {
    auto* line = new QFrame;
    line->setObjectName(prefix + QStringLiteral("Separator"));
    // A horizontal line is thin in height, a vertical one in width; the other dimension is left to
    // the layout.
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    return line;
}

} // namespace platform
