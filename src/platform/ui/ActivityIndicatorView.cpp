/*
 * Draws a ring of fading spokes and turns it with a repeating timer. Starting, stopping, showing
 * and hiding the view lead to updateTimer(), which keeps a timer only while the wheel is both
 * animating and visible. Each tick moves m_phase on by one spoke and asks for a repaint, and
 * paintEvent() works out the opacity of the spokes from that phase.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/foundation/Timer.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Loading"));
    // The parent shows a stopped indicator only when asked to.
    QWidget::setVisible(false);
}

ActivityIndicatorView::~ActivityIndicatorView() {
    if (m_timer) {
        m_timer->invalidate();
    }
}

void ActivityIndicatorView::startAnimating() {
    m_animating = true;
    // Without a parent, show() would open the indicator as a window of its own. Under a hidden
    // parent it only lifts the explicit hide, and the timer waits for showEvent().
    if (isHidden() && parentWidget()) {
        show();
    }
    updateTimer();
}

void ActivityIndicatorView::stopAnimating() {
    m_animating = false;
    if (m_hidesWhenStopped) {
        hide();
    }
    updateTimer();
    update();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    if (hides && !m_animating) {
        hide();
    }
}

void ActivityIndicatorView::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ActivityIndicatorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTimer();
}

void ActivityIndicatorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTimer();
}

// Compares the wanted state with the timer held, so repeated calls neither stack timers nor
// restart a running one. m_phase is kept, and the wheel resumes where it stood.
void ActivityIndicatorView::updateTimer() {
    const bool turning = m_animating && isVisible();
    if (turning == (m_timer != nullptr)) {
        return;
    }
    if (!turning) {
        m_timer->invalidate();
        m_timer.reset();
        return;
    }
    QPointer<ActivityIndicatorView> self(this);
    m_timer = Timer::scheduled(stepDuration(), true, [self](Timer&) {
        if (self) {
            self->m_phase = (self->m_phase + 1) % spokeCount();
            self->update();
        }
    });
}

void ActivityIndicatorView::paintEvent(QPaintEvent*) {
    if (!m_animating && m_hidesWhenStopped) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const double outer = side / 2.0;
    const double inner = outer * 0.45;
    const double thickness = std::max(1.5, side / 11.0);
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < spokeCount(); ++i) {
        // The spoke at the phase is brightest; those behind it fade out.
        const int age = (m_phase - i + spokeCount()) % spokeCount();
        QColor spoke = m_color;
        // At phase 2, spoke 2 has age 0 and opacity 1.0, while spoke 3 has age 11 and opacity
        // 0.25. Stopped, the spokes share 0.4.
        spoke.setAlphaF(static_cast<float>(m_animating ? 1.0 - 0.75 * age / (spokeCount() - 1) : 0.4));
        painter.setPen(QPen(spoke, thickness, Qt::SolidLine, Qt::RoundCap));
        const double angle = 2.0 * M_PI * i / spokeCount() - M_PI / 2.0;
        painter.drawLine(QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                         QPointF(std::cos(angle) * (outer - thickness / 2.0),
                                 std::sin(angle) * (outer - thickness / 2.0)));
    }
}

} // namespace platform
