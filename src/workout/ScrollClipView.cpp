#include "workout/ScrollClipView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

ScrollClipView::ScrollClipView(QWidget* parent) : QWidget(parent) {}

ScrollClipView::~ScrollClipView() = default;

QWidget* ScrollClipView::firstSubview() const {
    const QList<QWidget*> subviews = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return subviews.isEmpty() ? nullptr : subviews.first();
}

QWidget* ScrollClipView::hitTest(const QPoint& point) const {
    if (!rect().contains(point)) {
        return nullptr;
    }
    QWidget* hit = childAt(point);
    if (!hit) {
        hit = const_cast<ScrollClipView*>(this);
    }
    if (hit == this) {
        if (QWidget* first = firstSubview()) {
            return first;
        }
    }
    return hit;
}

void ScrollClipView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // A press that a subview let through is not one on the own area.
    if (m_forwarding || childAt(point)) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWidget* target = hitTest(point);
    m_target = target != this ? target : nullptr;
    if (!forward(event)) {
        QWidget::mousePressEvent(event);
    }
}

void ScrollClipView::mouseMoveEvent(QMouseEvent* event) {
    if (!forward(event)) {
        QWidget::mouseMoveEvent(event);
    }
}

void ScrollClipView::mouseReleaseEvent(QMouseEvent* event) {
    const bool forwarded = forward(event);
    if (event->buttons() == Qt::NoButton) {
        m_target = nullptr;
    }
    if (!forwarded) {
        QWidget::mouseReleaseEvent(event);
    }
}

void ScrollClipView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!forward(event)) {
        QWidget::mouseDoubleClickEvent(event);
    }
}

bool ScrollClipView::forward(QMouseEvent* event) {
    if (!m_target || m_forwarding) {
        return false;
    }
    const QPointF local = m_target->mapFrom(this, event->position());
    QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    copy.setTimestamp(event->timestamp());
    // A target that does not take the event hands it on up through us to our parents, so it has been
    // offered to everyone once and is not passed on a second time.
    m_forwarding = true;
    QCoreApplication::sendEvent(m_target, &copy);
    m_forwarding = false;
    event->accept();
    return true;
}

// Style sheets draw the frame's background only when the widget paints itself.
void ScrollClipView::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
