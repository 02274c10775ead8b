/*
 * Scrolls a content widget by placing it at minus the offset inside the view. Touch and mouse both
 * go through pointerPressed(), pointerMoved() and pointerReleased(); a release hands its speed to
 * settle(), which picks a resting offset and animates there. Wheel and keys work out a target
 * offset of their own. moveTo() makes each change of the offset and passes it on to the content,
 * the indicators and the delegate. One movement runs at a time: a new one first stops the old
 * through stopMotion(), and an id lets late callbacks of the old one be ignored.
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/Animation.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Easing.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/ScrollIndicator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Only the latest part of a drag tells its speed at the release.
constexpr double kVelocityWindow = 0.1;
// A mouse wheel notch.
constexpr int kWheelStep = 120;
// Pixels per notch when the view does not page.
constexpr int kWheelPixels = 60;
// Quiet time after which a touchpad's pixel scrolling counts as let go.
constexpr Seconds kWheelQuiet(0.15);

// Beyond an end the content follows the finger at half speed.
int rubberBand(double raw, int maximum) {
    // With a maximum of 300, a raw offset of -40 gives -20 and 360 gives 330. An axis with nothing
    // to scroll stays at 0 and does not stretch.
    if (maximum <= 0) {
        return 0;
    }
    if (raw < 0) {
        return static_cast<int>(std::lround(raw / 2));
    }
    if (raw > maximum) {
        return maximum + static_cast<int>(std::lround((raw - maximum) / 2));
    }
    return static_cast<int>(std::lround(raw));
}

} // namespace

ScrollView::ScrollView(QWidget* parent)
    : QWidget(parent), m_content(new QWidget(this)), m_horizontal(new ScrollIndicator(Qt::Horizontal, this)),
      m_vertical(new ScrollIndicator(Qt::Vertical, this)) {
    m_content->setObjectName(QStringLiteral("scrollContent"));
    // Qt delivers touch events to a widget only with this attribute set; event() handles them.
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_content->setGeometry(rect());
}

ScrollView::~ScrollView() {
    // The delayed settle queued by wheelEvent() captures this, so it must not outlive the view.
    // The address of m_wheelRemainder is the key it was queued under.
    cancelPreviousPerformRequests(&m_wheelRemainder);
    if (m_animation) {
        std::shared_ptr<Animation> animation = std::move(m_animation);
        animation->stop();
    }
}

void ScrollView::setDelegate(ScrollViewDelegate* delegate) {
    m_delegate = delegate;
}

ScrollViewDelegate* ScrollView::delegate() const {
    return m_delegate.get();
}

void ScrollView::addSubview(QWidget* view) {
    if (!view) {
        return;
    }
    // The content widget becomes the Qt parent and so the owner. setParent() hides the widget,
    // hence the show() after it.
    view->setParent(m_content);
    view->show();
}

QList<QWidget*> ScrollView::subviews() const {
    return m_content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void ScrollView::setContentSize(const QSize& size) {
    // Negative sizes count as 0. The content widget is made at least as large as the view, while
    // m_contentSize keeps the size asked for, since the scroll range is worked out from it.
    m_contentSize = size.expandedTo(QSize(0, 0));
    m_content->resize(m_contentSize.expandedTo(this->size()));
    updateIndicators(false);
}

QPoint ScrollView::maximumOffset() const {
    return {std::max(0, m_contentSize.width() - width()), std::max(0, m_contentSize.height() - height())};
}

QPoint ScrollView::clampedOffset(const QPoint& offset) const {
    const QPoint most = maximumOffset();
    return {std::clamp(offset.x(), 0, most.x()), std::clamp(offset.y(), 0, most.y())};
}

QPoint ScrollView::targetContentOffset() const {
    // During a movement this is where it will end, so repeated keys and wheel notches add up
    // instead of counting from a half-way offset.
    return m_motion != Motion::None ? m_motionTarget : m_offset;
}

void ScrollView::setContentOffset(const QPoint& offset, bool animated) {
    // A running movement is dropped without an end report. An animated call to the present offset
    // starts no animation, so the delegate hears of no end for that either.
    stopMotion();
    if (animated && offset != m_offset) {
        animateTo(offset, pageDuration(), Motion::Programmatic);
        return;
    }
    moveTo(offset, false);
}

void ScrollView::scrollRectToVisible(const QRect& rect, bool animated) {
    if (rect.isEmpty()) {
        return;
    }
    const QRect visible(m_offset, size());
    QPoint target = m_offset;
    // Along each axis: nothing when it shows, else the nearer edge; a rectangle larger than the view
    // shows its start.
    if (rect.left() < visible.left() || rect.width() > visible.width()) {
        target.setX(rect.left());
    } else if (rect.right() > visible.right()) {
        // QRect::right() is left + width - 1, hence the + 1: in a view 320 wide at offset 0, a
        // rectangle from 300 to 399 gives 399 - 320 + 1 = 80.
        target.setX(rect.right() - width() + 1);
    }
    if (rect.top() < visible.top() || rect.height() > visible.height()) {
        target.setY(rect.top());
    } else if (rect.bottom() > visible.bottom()) {
        target.setY(rect.bottom() - height() + 1);
    }
    target = clampedOffset(target);
    if (target != m_offset) {
        setContentOffset(target, animated);
    }
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows) {
    m_showsHorizontal = shows;
    if (!shows) {
        m_horizontal->hide();
    }
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows) {
    m_showsVertical = shows;
    if (!shows) {
        m_vertical->hide();
    }
}

bool ScrollView::scrollToTop() {
    if (!m_scrollsToTop) {
        return false;
    }
    setContentOffset(QPoint(m_offset.x(), 0), true);
    return true;
}

void ScrollView::moveTo(const QPoint& offset, bool flash) {
    // Animation steps that round to the same pixel stop here, so the delegate hears only of real
    // changes.
    if (offset == m_offset) {
        return;
    }
    m_offset = offset;
    m_content->move(-offset);
    updateIndicators(flash);
    // Called last, when offset, content and indicators agree, so the delegate may read them or
    // start another movement.
    if (ScrollViewDelegate* d = delegate()) {
        d->scrollViewDidScroll(this);
    }
}

void ScrollView::animateTo(const QPoint& target, Seconds duration, Motion motion) {
    stopMotion();
    m_motion = motion;
    m_motionTarget = target;
    m_decelerating = motion == Motion::Settle;
    const QPoint from = m_offset;
    // done() compares this id with the current one, so a movement that was stopped or replaced
    // neither clears its successor's m_animation nor reports an end.
    const std::uint64_t id = ++m_motionId;
    // Reads as null once the view is destroyed, which both callbacks check before touching it.
    QPointer<ScrollView> self(this);
    auto step = [self, from, target](double progress) {
        if (!self) {
            return;
        }
        const double e = Easing::at(Easing::Settle, progress);
        // Counted from the fixed start each time rather than from the last step, so rounding
        // errors do not add up.
        self->moveTo(QPoint(from.x() + static_cast<int>(std::lround((target.x() - from.x()) * e)),
                            from.y() + static_cast<int>(std::lround((target.y() - from.y()) * e))));
    };
    auto done = [self, id, motion](bool finished) {
        if (!self || self->m_motionId != id) {
            return;
        }
        self->m_animation.reset();
        if (finished) {
            self->endMotion(motion);
        }
    };
    m_animation = Animation::start(duration, std::move(step), std::move(done));
}

void ScrollView::stopMotion() {
    // The id changes before stop() is called, so a done() run from inside stop() finds a different
    // id and returns. The pointer is moved out first too, leaving m_animation already empty by
    // then.
    ++m_motionId;
    if (m_animation) {
        std::shared_ptr<Animation> animation = std::move(m_animation);
        animation->stop();
    }
    m_motion = Motion::None;
    m_decelerating = false;
}

void ScrollView::endMotion(Motion motion) {
    // Cleared before the delegate is called: a movement the delegate starts from its callback
    // would otherwise have its state wiped.
    m_motion = Motion::None;
    m_decelerating = false;
    if (ScrollViewDelegate* d = delegate()) {
        if (motion == Motion::Settle) {
            d->scrollViewDidEndDecelerating(this);
        } else if (motion == Motion::Programmatic) {
            d->scrollViewDidEndScrollingAnimation(this);
        }
    }
}

QPoint ScrollView::pageAlignedOffset(const QPointF& from, const QPointF& velocity) const {
    auto along = [](double position, double speed, int page, int content, int startOffset, int most) {
        if (page <= 0 || most <= 0) {
            return 0;
        }
        // Rounded up, so a part page counts: content of 800 with pages of 320 has 3 pages, and the
        // last rests at min(640, 480) = 480.
        const int pages = std::max(1, (content + page - 1) / page);
        const double p = position / page;
        const int startPage = static_cast<int>(std::lround(static_cast<double>(startOffset) / page));
        int target = static_cast<int>(std::lround(p));
        // A flick turns one page in its direction, never more than one from where the drag began.
        if (speed > flickSpeed()) {
            // With pages of 320 and a drag begun on page 0, a flick at 100 gives floor(0.31) + 1 =
            // 1. At 400 it would give 2, but the start page holds it to 1.
            target = std::min(static_cast<int>(std::floor(p)) + 1, startPage + 1);
        } else if (speed < -flickSpeed()) {
            target = std::max(static_cast<int>(std::ceil(p)) - 1, startPage - 1);
        }
        target = std::clamp(target, 0, pages - 1);
        return std::min(target * page, most);
    };
    const QPoint most = maximumOffset();
    return {along(from.x(), velocity.x(), width(), m_contentSize.width(), m_dragStartOffset.x(), most.x()),
            along(from.y(), velocity.y(), height(), m_contentSize.height(), m_dragStartOffset.y(), most.y())};
}

// The velocity is in pixels per second, positive where the offset grows. Without paging, 600 adds
// 210 pixels, cut to the scroll range. A stretched offset such as -20 gets the target 0, so this
// is also what springs the content back from beyond an end.
void ScrollView::settle(const QPointF& velocity) {
    QPoint target;
    if (m_paging) {
        target = pageAlignedOffset(QPointF(m_offset), velocity);
    } else {
        // Glides on for about a third of a second of its speed.
        target = clampedOffset(QPoint(m_offset.x() + static_cast<int>(std::lround(velocity.x() * 0.35)),
                                      m_offset.y() + static_cast<int>(std::lround(velocity.y() * 0.35))));
    }
    if (target == m_offset) {
        // A paging view always reports coming to rest, so that its page can be read.
        if (m_paging) {
            endMotion(Motion::Settle);
        }
        return;
    }
    animateTo(target, m_paging ? pageDuration() : Seconds(0.5), Motion::Settle);
}

void ScrollView::pointerPressed(const QPointF& global) {
    // Read before stopMotion(), which resets m_motion.
    const bool wasMoving = m_motion != Motion::None;
    stopMotion();
    // A settle still waiting from the touchpad would pull the content away from under the finger.
    cancelPreviousPerformRequests(&m_wheelRemainder);
    m_pressed = true;
    // Catching a moving view counts as holding it: letting go settles it again.
    m_dragging = wasMoving;
    m_pressGlobal = global;
    m_dragStartOffset = m_offset;
    m_samples.clear();
    m_samples.push_back({global, Clock::current().uptime().count()});
}

void ScrollView::pointerMoved(const QPointF& global) {
    if (!m_pressed) {
        return;
    }
    const QPointF moved = global - m_pressGlobal;
    if (!m_dragging) {
        // Below the platform's drag distance the press may still be a tap, and nothing moves. Once
        // past it, the whole distance since the press counts.
        if (moved.manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        m_dragging = true;
    }
    const double now = Clock::current().uptime().count();
    m_samples.push_back({global, now});
    // At least two samples stay. A finger that rested before letting go leaves just its last move
    // and the release, close together in place but far apart in time, so the speed comes out near
    // 0.
    while (m_samples.size() > 2 && now - m_samples.front().time > kVelocityWindow) {
        m_samples.pop_front();
    }
    const QPoint most = maximumOffset();
    moveTo(QPoint(rubberBand(m_dragStartOffset.x() - moved.x(), most.x()),
                  rubberBand(m_dragStartOffset.y() - moved.y(), most.y())));
}

// Gives pixels per second in the offset's direction: a finger going up 30 pixels in 0.1 s yields
// +300 vertically.
QPointF ScrollView::releaseVelocity() const {
    if (m_samples.size() < 2) {
        return {};
    }
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    const double elapsed = last.time - first.time;
    // Dividing by almost no time would turn a pixel or two into a huge speed, so such a pair
    // counts as standing still.
    if (elapsed < 0.005) {
        return {};
    }
    // The content moves against the finger.
    return -(last.position - first.position) / elapsed;
}

void ScrollView::pointerReleased(const QPointF& global) {
    if (!m_pressed) {
        return;
    }
    // The release point is taken as a last move, which adds its time to the samples and lets a
    // quick drag count even if no move event came before. If this still leaves no drag, the press
    // was a tap and nothing settles.
    pointerMoved(global);
    m_pressed = false;
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    settle(releaseVelocity());
}

void ScrollView::pointerCancelled() {
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    const bool dragged = m_dragging;
    m_dragging = false;
    // With no speed, a paging view goes to the nearest page and a stretched one returns to its
    // end.
    if (dragged) {
        settle({});
    }
}

void ScrollView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    pointerPressed(event->globalPosition());
}

void ScrollView::mouseMoveEvent(QMouseEvent* event) {
    // While a touch is being followed, mouse moves go to QWidget, so a finger that also produces
    // mouse events is not counted twice.
    if (!m_pressed || m_touching) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    pointerMoved(event->globalPosition());
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_touching) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    pointerReleased(event->globalPosition());
}

bool ScrollView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->points().isEmpty()) {
            break;
        }
        // Only the event's first point steers the view; other fingers have no effect.
        const QPointF global = touch->points().first().globalPosition();
        if (event->type() == QEvent::TouchBegin) {
            m_touching = true;
            pointerPressed(global);
        } else if (event->type() == QEvent::TouchUpdate) {
            pointerMoved(global);
        } else {
            pointerReleased(global);
            m_touching = false;
        }
        // Qt sends the updates and the end of a touch to the widget that accepted its beginning.
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        pointerCancelled();
        m_touching = false;
        event->accept();
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void ScrollView::wheelPage(int steps, Qt::Orientation orientation) {
    const bool horizontal = orientation == Qt::Horizontal;
    const int page = horizontal ? width() : height();
    const int most = horizontal ? maximumOffset().x() : maximumOffset().y();
    if (page <= 0 || most <= 0) {
        return;
    }
    // Notches turned while a page is still moving count from the page it is moving to.
    const QPoint from = targetContentOffset();
    // With pages of 320 and a movement from 0 to 320 under way, one more step counts from page 1
    // and heads for 640. The other axis keeps its own target.
    const int current =
        static_cast<int>(std::lround(static_cast<double>(horizontal ? from.x() : from.y()) / page));
    const int target = std::clamp((current + steps) * page, 0, most);
    QPoint offset = from;
    if (horizontal) {
        offset.setX(target);
    } else {
        offset.setY(target);
    }
    if (offset == m_offset && m_motion == Motion::None) {
        return;
    }
    animateTo(offset, pageDuration(), Motion::Settle);
}

void ScrollView::wheelEvent(QWheelEvent* event) {
    // While the content is held, the wheel is swallowed: it neither moves the view nor reaches a
    // parent.
    if (m_pressed) {
        event->accept();
        return;
    }
    const QPoint most = maximumOffset();
    const bool canX = most.x() > 0;
    const bool canY = most.y() > 0;
    if (!canX && !canY) {
        // With nothing to scroll, the event is left for the parent, which may be a scrolling view
        // itself.
        event->ignore();
        return;
    }
    event->accept();
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // A wheel that turns the other way than the view scrolls still scrolls it.
    auto mapped = [canX, canY](QPoint delta) {
        // In a view that scrolls sideways only, (0, -120) becomes (-120, 0). A delta that already
        // has a part along the scrolling axis is left as it is.
        if (canX && !canY && delta.x() == 0) {
            return QPoint(delta.y(), 0);
        }
        if (canY && !canX && delta.y() == 0) {
            return QPoint(0, delta.x());
        }
        return delta;
    };

    if (!pixels.isNull()) {
        // A touchpad: the content follows the fingers and settles once they stop.
        const QPoint delta = mapped(pixels);
        if (m_motion != Motion::None) {
            stopMotion();
        }
        m_dragStartOffset = m_offset;
        moveTo(clampedOffset(m_offset - delta));
        // Each event puts the settle off again, so it runs once after the last of them. A
        // ScrollEnd phase settles at once, and without paging the content rests where the fingers
        // left it.
        cancelPreviousPerformRequests(&m_wheelRemainder);
        if (m_paging) {
            if (event->phase() == Qt::ScrollEnd) {
                settle({});
            } else {
                performAfterDelay(&m_wheelRemainder, kWheelQuiet, [this] { settle({}); });
            }
        }
        return;
    }

    const QPoint delta = mapped(angle);
    const bool horizontal = std::abs(delta.x()) >= std::abs(delta.y());
    const int amount = horizontal ? delta.x() : delta.y();
    if (!m_paging) {
        // One notch towards the user is -120, which makes -60 pixels; subtracting that raises the
        // offset by 60.
        const int pixelsToMove = amount * kWheelPixels / kWheelStep;
        stopMotion();
        moveTo(clampedOffset(horizontal ? m_offset - QPoint(pixelsToMove, 0)
                                        : m_offset - QPoint(0, pixelsToMove)));
        return;
    }
    // Fine wheels send parts of a notch, which are saved up: three events of 50 make 150, which is
    // one step with 30 left over. Division truncates towards zero, so negative amounts work alike.
    m_wheelRemainder += amount;
    const int steps = m_wheelRemainder / kWheelStep;
    if (steps == 0) {
        return;
    }
    m_wheelRemainder -= steps * kWheelStep;
    // Turning the wheel towards the user (negative) moves on to the next page.
    wheelPage(-steps, horizontal ? Qt::Horizontal : Qt::Vertical);
}

void ScrollView::setScrollsByKeyboard(bool scrolls) {
    m_keyboard = scrolls;
    // StrongFocus takes focus by Tab and by click; without focus no keys would arrive.
    setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
}

void ScrollView::keyPressEvent(QKeyEvent* event) {
    // Shortcuts with Ctrl, Alt or Meta are left to QWidget, as are all keys while keyboard
    // scrolling is off.
    if (!m_keyboard || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QPoint most = maximumOffset();
    // A view that scrolls one way only takes Page Up and Page Down that way.
    const bool sideways = most.x() > 0 && most.y() == 0;
    // A paging view moves a whole page per arrow key, so it does not come to rest between pages.
    const QPoint step = m_paging ? QPoint(width(), height()) : QPoint(keyboardStep(), keyboardStep());
    QPoint target = targetContentOffset();
    switch (event->key()) {
    case Qt::Key_Left:
        target.rx() -= step.x();
        break;
    case Qt::Key_Right:
        target.rx() += step.x();
        break;
    case Qt::Key_Up:
        target.ry() -= step.y();
        break;
    case Qt::Key_Down:
        target.ry() += step.y();
        break;
    case Qt::Key_PageUp:
        (sideways ? target.rx() : target.ry()) -= sideways ? width() : height();
        break;
    case Qt::Key_PageDown:
        (sideways ? target.rx() : target.ry()) += sideways ? width() : height();
        break;
    case Qt::Key_Home:
        (sideways ? target.rx() : target.ry()) = 0;
        break;
    case Qt::Key_End:
        target = sideways ? QPoint(most.x(), target.y()) : QPoint(target.x(), most.y());
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // An arrow along an axis that cannot scroll is clamped back, yet the key still counts as
    // handled. The movement is a programmatic one, so its end reaches the delegate as
    // scrollViewDidEndScrollingAnimation().
    setContentOffset(clampedOffset(target), true);
}

void ScrollView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new view size changes both the smallest size of the content widget and the scroll range,
    // so the bars are placed again, without flashing.
    m_content->setGeometry(QRect(-m_offset, m_contentSize.expandedTo(size())));
    updateIndicators(false);
}

void ScrollView::updateIndicators(bool flash) {
    // Both bars are placed even when they are not to flash, since flash() shows a bar with the
    // geometry and the scrollable state that place() last gave it.
    m_horizontal->place(m_offset.x(), m_contentSize.width(), width());
    m_vertical->place(m_offset.y(), m_contentSize.height(), height());
    if (!flash) {
        return;
    }
    if (m_showsHorizontal) {
        m_horizontal->flash();
    }
    if (m_showsVertical) {
        m_vertical->flash();
    }
}

} // namespace platform
