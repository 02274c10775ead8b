/*
 * Draws a rounded frame with an optional fill behind a widget's content; each setter stores its
 * value and calls update(), so several changes in a row are painted together.
 */
#include "platform/ui/BorderedView.h"

#include <QPainter>

#include <algorithm>

namespace platform {

BorderedView::BorderedView(QWidget* parent) : QWidget(parent) {}

void BorderedView::setCornerRadius(double radius) {
    m_cornerRadius = std::max(0.0, radius);
    update();
}

void BorderedView::setBorderColor(const QColor& color) {
    m_borderColor = color;
    update();
}

void BorderedView::setBorderWidth(double width) {
    m_borderWidth = std::max(0.0, width);
    update();
}

void BorderedView::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

void BorderedView::paintEvent(QPaintEvent*) {
    if (!m_backgroundColor.isValid() && m_borderWidth <= 0.0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border lies inside the view, as a layer's border does.
    const double half = m_borderWidth / 2.0;
    // A pen is centred on its path, so the path moves in by half the border width. With width 4
    // and radius 10 it is inset by 2 and curves at 8, which puts the outer edge on the widget's
    // own edge with a curve of 10.
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    const double radius = std::max(0.0, m_cornerRadius - half);
    painter.setPen(m_borderWidth > 0.0 ? QPen(m_borderColor, m_borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(m_backgroundColor.isValid() ? QBrush(m_backgroundColor) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace platform
