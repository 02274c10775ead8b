/*
 * Paints and drives a two-state sliding button on top of QAbstractButton, which holds the on/off
 * state while m_position holds where the knob is drawn. User input arrives as a click:
 * nextCheckState() flips the state and starts the slide, and after that the clicked signal is
 * passed on as valueChanged. setOn() goes through setChecked(), which emits no clicked. Both end
 * in slideKnob(), which brings m_position to the state, so code that changes the state must also
 * call it.
 */
#include "platform/ui/Switch.h"

#include "platform/foundation/Animation.h"
#include "platform/foundation/Easing.h"
#include "platform/ui/Style.h"
#include "platform/ui/SystemColors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {

namespace {

// The platform's switch: 51 x 31 points, a knob 2 points inside the track.
constexpr int kTrackWidth = 51;
constexpr int kTrackHeight = 31;
constexpr double kKnobInset = 2.0;
// Room around the track for the focus ring.
constexpr int kFocusMargin = 3;
const QColor kOffTrack(233, 233, 235);
const QColor kOffBorder(214, 214, 218);

// Blends each channel in a straight line: red from 233 to 52 at t = 0.5 gives about 142. Alpha is
// not carried over, so the result is opaque.
QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

} // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent), m_onTint(systemGreen()) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) { emit valueChanged(checked); });
}

// The slide's callback captures a bare `this`, so it must not run once the switch is gone.
Switch::~Switch() {
    if (m_slide) {
        m_slide->stop();
    }
}

void Switch::setOn(bool on, bool animated) {
    if (on == isChecked()) {
        return;
    }
    setChecked(on);
    slideKnob(animated);
}

void Switch::setOnTintColor(const QColor& color) {
    m_onTint = color.isValid() ? color : systemGreen();
    update();
}

void Switch::nextCheckState() {
    QAbstractButton::nextCheckState();
    slideKnob(true);
}

void Switch::slideKnob(bool animated) {
    if (m_slide) {
        m_slide->stop();
        m_slide.reset();
    }
    const double target = isChecked() ? 1.0 : 0.0;
    // A switch that nobody sees takes its end position at once.
    if (!animated || !isVisible()) {
        m_position = target;
        update();
        return;
    }
    // Starting from the drawn position avoids a jump: a switch turned back at 0.4 slides from 0.4
    // to 0.
    const double from = m_position;
    m_slide = Animation::start(slideDuration(), [this, from, target](double progress) {
        m_position = from + (target - from) * Easing::at(Easing::Toggle, progress);
        update();
    });
}

QSize Switch::sizeHint() const {
    return QSize(kTrackWidth + 2 * kFocusMargin, kTrackHeight + 2 * kFocusMargin);
}

QSize Switch::minimumSizeHint() const {
    return sizeHint();
}

bool Switch::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void Switch::keyPressEvent(QKeyEvent* event) {
    // Return turns it as Space does: there is no default button on a settings screen to reach.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    }
    // The track keeps its proportions, centred in whatever room the layout gives.
    QSizeF size(kTrackWidth, kTrackHeight);
    // At the hinted 57 x 37 this leaves 51 x 31. At 114 x 37 the height is the limit, so the track
    // stays 51 x 31.
    size.scale(QSizeF(std::max(1, width() - 2 * kFocusMargin), std::max(1, height() - 2 * kFocusMargin)),
               Qt::KeepAspectRatio);
    const QRectF track(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
    const double radius = track.height() / 2.0;

    painter.setPen(m_position < 1.0 ? QPen(mix(kOffBorder, m_onTint, m_position), 1.0) : Qt::NoPen);
    painter.setBrush(mix(kOffTrack, m_onTint, m_position));
    // The border is stroked astride its outline; half a pixel inwards keeps it within the track.
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const double knob = track.height() - 2 * kKnobInset;
    // At the natural size the knob is 27 wide and travels 20, so its left edge goes from 2 to 22
    // inside the track.
    const double travel = track.width() - 2 * kKnobInset - knob;
    const QRectF knobRect(track.left() + kKnobInset + travel * m_position, track.top() + kKnobInset, knob,
                          knob);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);

    if (hasFocus()) {
        drawFocusRing(painter, track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5);
    }
}

} // namespace platform
