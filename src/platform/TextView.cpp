#include "platform/TextView.h"

#include <QApplication>
#include <QScrollBar>
#include <QScroller>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>
#include <memory>

namespace platform {

TextView::TextView(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setOpenLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundColor(QColor());
    // A finger scrolls; the mouse keeps selecting text.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
}

void TextView::setText(const QString& text) {
    setPlainText(text);
    verticalScrollBar()->setValue(0);
}

QColor TextView::textColor() const {
    return palette().color(QPalette::Text);
}

void TextView::setTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color.isValid() ? color : QApplication::palette().color(QPalette::Text));
    setPalette(p);
}

void TextView::setBackgroundColor(const QColor& color) {
    m_background = color.isValid() ? color : QColor(Qt::transparent);
    QPalette p = palette();
    p.setColor(QPalette::Base, m_background);
    setPalette(p);
    const bool opaque = m_background.alpha() > 0;
    setAutoFillBackground(opaque);
    viewport()->setAutoFillBackground(opaque);
}

Qt::Alignment TextView::textAlignment() const {
    return document()->defaultTextOption().alignment();
}

void TextView::setTextAlignment(Qt::Alignment alignment) {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

} // namespace platform

namespace platform {

QSize TextView::sizeThatFits(const QSizeF& size) const {
    const int width = size.width() > 0 ? static_cast<int>(std::ceil(size.width())) : this->width();
    const QMargins frame = contentsMargins();
    const QMargins inner = viewportMargins();
    const int textWidth = width - frame.left() - frame.right() - inner.left() - inner.right();
    // A copy, so measuring never moves what the view shows.
    std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setTextWidth(std::max(0, textWidth));
    const int textHeight = static_cast<int>(std::ceil(measured->size().height()));
    return {width, textHeight + frame.top() + frame.bottom() + inner.top() + inner.bottom()};
}

} // namespace platform
