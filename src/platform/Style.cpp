#include "platform/Style.h"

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

} // namespace platform
