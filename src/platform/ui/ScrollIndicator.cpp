/*
 * Draws a thin rounded bar along the right or bottom edge of its parent. place() turns scroll
 * numbers into the bar's length and position and decides whether there is anything to scroll;
 * flash() relies on that answer, so it does nothing until place() has run. Each flash leaves a
 * delayed hide behind, which the destructor cancels.
 */
#include "platform/ui/ScrollIndicator.h"

#include "platform/foundation/Timer.h"

#include <QPainter>

#include <algorithm>

namespace platform {

namespace {
constexpr int kThickness = 3;
constexpr int kInset = 2;
constexpr int kMinimumLength = 24;
} // namespace

ScrollIndicator::ScrollIndicator(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

ScrollIndicator::~ScrollIndicator() {
    cancelPreviousPerformRequests(this);
}

void ScrollIndicator::place(int offset, int contentLength, int visibleLength) {
    QWidget* area = parentWidget();
    m_scrollable = area && contentLength > visibleLength && visibleLength > 0;
    if (!m_scrollable) {
        hide();
        return;
    }
    const bool vertical = m_orientation == Qt::Vertical;
    const int track = (vertical ? area->height() : area->width()) - 2 * kInset - kThickness;
    // With a track of 200, content of 800 and 200 visible, the bar is 50 long; at offset 300 of
    // 600 it starts at 2 + 150 * 300 / 600 = 77. The lower bound shrinks with a short track, as
    // std::clamp needs low <= high.
    const int length =
        std::clamp(track * visibleLength / contentLength, std::min(kMinimumLength, track), track);
    const int range = contentLength - visibleLength;
    const int clamped = std::clamp(offset, 0, range);
    int start = kInset + (track - length) * clamped / range;
    // Pulled past an end, the bar shrinks against that end as on the phone.
    int shown = length - std::max(0, -offset) - std::max(0, offset - range);
    shown = std::max(shown, kThickness * 2);
    if (offset > range) {
        start = kInset + track - shown;
    }
    if (vertical) {
        setGeometry(area->width() - kInset - kThickness, start, kThickness, shown);
    } else {
        setGeometry(start, area->height() - kInset - kThickness, shown, kThickness);
    }
}

void ScrollIndicator::flash(Seconds linger) {
    if (!m_scrollable) {
        return;
    }
    show();
    raise();
    // Drops the hide left by an earlier flash, which would otherwise cut this one short.
    cancelPreviousPerformRequests(this);
    performAfterDelay(this, linger, [this] { hide(); });
}

void ScrollIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    const qreal radius = kThickness / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace platform
