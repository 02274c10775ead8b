#include "platform/TextView.h"

#include <QApplication>
#include <QScrollBar>
#include <QScroller>
#include <QTextOption>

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
