#pragma once

#include <QPointer>
#include <QWidget>

class QMouseEvent;

// A frame for interface files that hands touches on its own area (outside its subviews) to its first
// subview, so that a narrow scrolling view inside can be dragged from the whole frame. Touches are
// handled as the presses, moves and releases made from them.
class ScrollClipView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollClipView(QWidget* parent = nullptr);
    ~ScrollClipView() override;

    // The view that receives a touch at `point` (own coordinates): what lies there, except that the clip
    // view's own area answers its first subview when it has one; nullptr outside.
    QWidget* hitTest(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* firstSubview() const;
    // Sends the event on to the view a press on the own area went to; false when there is none.
    bool forward(QMouseEvent* event);

    QPointer<QWidget> m_target;
    bool m_forwarding = false;
};
