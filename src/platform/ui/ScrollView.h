#pragma once

#include "platform/foundation/Duration.h"
#include "platform/foundation/WeakDelegate.h"

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <memory>

namespace platform {

class Animation;
class ScrollIndicator;
class ScrollView;

// What a scroll view tells about its movement. Every call is optional.
class ScrollViewDelegate : public WeakDelegateTarget {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    // The view came to rest after the user let it go (a drag or flick) or turned the wheel.
    virtual void scrollViewDidEndDecelerating(ScrollView*) {}
    // An animated setContentOffset or scrollRectToVisible has arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView*) {}
};

// A view larger inside than out: subviews sit in content coordinates and the content offset says which
// part shows. A finger, a mouse drag or the wheel move it; with paging on it always comes to rest on a
// whole page (a page is as large as the view). The movement runs on the platform clock.
//
// Its fling is its own, not QScroller (which the table and text view use): a paging release must pick the
// next whole page from the finger's speed and turn at most one, and the screens read the page only once
// the view reports coming to rest, which QScroller's own timing and overshoot would not give.
class ScrollView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    // Not owned; reads as none once it is gone.
    void setDelegate(ScrollViewDelegate* delegate);
    ScrollViewDelegate* delegate() const;

    // The widget that holds the subviews; it moves with the offset.
    QWidget* contentView() const { return m_content; }
    void addSubview(QWidget* view);
    // Subviews in the order they were added, without the scroll indicators.
    QList<QWidget*> subviews() const;

    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize& size);
    QPoint contentOffset() const { return m_offset; }
    void setContentOffset(const QPoint& offset, bool animated = false);
    // Scrolls as little as needed for `rect` (content coordinates) to show; nothing when it shows already.
    void scrollRectToVisible(const QRect& rect, bool animated);

    // With it on, Tab reaches the view and the arrow keys, Page Up and Page Down, Home and End move it
    // (a page at a time when paging); off by default.
    bool scrollsByKeyboard() const { return m_keyboard; }
    void setScrollsByKeyboard(bool scrolls);
    // How far one arrow key press moves an unpaged view.
    static constexpr int keyboardStep() { return 40; }

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows);
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows);
    // Whether a scroll-to-top request (scrollToTop) moves this view.
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    // Animates to the top when scrollsToTop is on; false when it is off.
    bool scrollToTop();

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    // The offset a running movement is heading for, else the current one.
    QPoint targetContentOffset() const;

    static constexpr Seconds pageDuration() { return Seconds(0.3); }
    // Finger speed (pixels per second) above which letting go turns to the next page.
    static constexpr double flickSpeed() { return 300.0; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Motion { None, Settle, Programmatic };
    struct Sample {
        QPointF position;
        double time;
    };

    QPoint maximumOffset() const;
    QPoint clampedOffset(const QPoint& offset) const;
    QPoint pageAlignedOffset(const QPointF& from, const QPointF& velocity) const;
    void moveTo(const QPoint& offset, bool flash = true);
    void animateTo(const QPoint& target, Seconds duration, Motion motion);
    void stopMotion();
    void endMotion(Motion motion);

    void pointerPressed(const QPointF& global);
    void pointerMoved(const QPointF& global);
    void pointerReleased(const QPointF& global);
    void pointerCancelled();
    QPointF releaseVelocity() const;
    void settle(const QPointF& velocity);
    void wheelPage(int steps, Qt::Orientation orientation);
    void updateIndicators(bool flash);

    QWidget* m_content;
    ScrollIndicator* m_horizontal;
    ScrollIndicator* m_vertical;
    WeakDelegate<ScrollViewDelegate> m_delegate;
    QSize m_contentSize;
    QPoint m_offset;
    bool m_paging = false;
    bool m_keyboard = false;
    bool m_showsHorizontal = true;
    bool m_showsVertical = true;
    bool m_scrollsToTop = true;

    // Pointer tracking.
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_touching = false;
    QPointF m_pressGlobal;
    QPoint m_dragStartOffset;
    std::deque<Sample> m_samples;

    // A running movement.
    bool m_decelerating = false;
    Motion m_motion = Motion::None;
    QPoint m_motionTarget;
    std::shared_ptr<Animation> m_animation;
    // Tells a finished movement from one that was replaced.
    std::uint64_t m_motionId = 0;
    // Wheel turns short of a notch; its address also keys the touchpad's settle perform.
    int m_wheelRemainder = 0;
};

} // namespace platform
