#pragma once

#include "platform/foundation/Duration.h"

#include <QWidget>

namespace platform {

// The thin bar that shows where a scrolling view stands while it moves, then goes away. It lies over
// its parent and lets every touch through.
class ScrollIndicator : public QWidget {
    Q_OBJECT
public:
    ScrollIndicator(Qt::Orientation orientation, QWidget* parent);
    ~ScrollIndicator() override;

    // Places the bar for `offset` into a content `contentLength` long seen through `visibleLength`.
    void place(int offset, int contentLength, int visibleLength);
    // Shows the bar (when the content is longer than what is seen) and hides it `linger` later.
    void flash(Seconds linger = lingerSeconds());

    static constexpr Seconds lingerSeconds() { return Seconds(0.6); }
    // How long the bar shows as the hint that a view just shown has more to scroll to.
    static constexpr Seconds hintSeconds() { return Seconds(1.5); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    bool m_scrollable = false;
};

} // namespace platform
