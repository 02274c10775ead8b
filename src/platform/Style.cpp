#include "platform/Style.h"

#include <QPainter>
#include <QRectF>
#include <QSizePolicy>
#include <QStyle>
#include <QWidget>

namespace platform {

void repolish(QWidget* widget) {
    if (!widget) {
        return;
    }
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void keepPlaceWhenHidden(QWidget* widget) {
    if (!widget) {
        return;
    }
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void drawFocusRing(QPainter& painter, const QRectF& outline, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xF5, 0xA6, 0x23), 3.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, radius, radius);
    painter.restore();
}

} // namespace platform
