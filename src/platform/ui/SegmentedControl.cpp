/*
 * Builds a one-of-many picker from checkable child buttons kept in an exclusive button group. When
 * a button becomes checked, the group reports to segmentToggled, which stores the index in
 * m_selected and emits valueChanged. A choice made by code stores m_selected first, so the same
 * report finds nothing new and stays silent. Painting is split: the control draws the outline, the
 * filled segment and the dividers, and the buttons on top of it add their titles, the press shade
 * and the focus ring. Both read m_selected, so they agree on which segment is selected.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/Style.h"
#include "platform/ui/SystemColors.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {

namespace {

constexpr double kCornerRadius = 5.0;
constexpr double kBorderWidth = 1.0;
constexpr int kMinimumHeight = 32;
constexpr int kTitlePadding = 12;

} // namespace

// One segment: a focusable button that paints only its title; the control paints the outline and fill.
// Its checked state is the selection (the control's group keeps one checked at most).
class SegmentedControl::Segment : public QAbstractButton {
public:
    // The control is also the Qt parent, so it deletes the segments that still exist when it goes.
    // The expanding policy, with the equal stretch given in insertSegment, makes the segments fill
    // the row.
    Segment(SegmentedControl* owner, const QString& title) : QAbstractButton(owner), m_owner(owner) {
        setText(title);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setCursor(Qt::PointingHandCursor);
    }

    // Position in the row, kept up to date by renumber(). Painting and the arrow keys work from
    // it, so a stale value would highlight or move to the wrong segment.
    int index = 0;

    // A text height of 24 gives a hint 36 high; a height of 17 gives only 29, so the minimum of 32
    // wins.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(text()) + 2 * kTitlePadding,
                     std::max(kMinimumHeight, metrics.height() + 12));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = m_owner->m_selected == index;
        const QColor tint = m_owner->m_tint;
        // A press shades the segment with the tint at 15 percent. The selected one is skipped
        // because it already lies on the full tint.
        if (isDown() && !selected) {
            QColor pressed = tint;
            pressed.setAlphaF(0.15f);
            painter.fillRect(rect(), pressed);
        }
        painter.setPen(selected ? QColor(Qt::white) : tint);
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            // The inset of 1.5 is half the ring's 3-pixel pen, which keeps the whole stroke inside
            // the segment.
            drawFocusRing(painter, QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4);
        }
    }

    void focusInEvent(QFocusEvent* event) override {
        QAbstractButton::focusInEvent(event);
        // A button in a group lets Tab reach only the one that has focus; every segment stays a Tab stop.
        for (Segment* segment : m_owner->m_segments) {
            segment->setFocusPolicy(Qt::StrongFocus);
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            // Not the group's move between its buttons: the screen around the control has these keys.
            event->ignore();
            return;
        }
        // In a left-to-right row, Right on segment 0 moves to 1; in a right-to-left row the step
        // is negated, so Left does that. Past either end segmentButton() gives nullptr and nothing
        // moves, but the key is still accepted and does not travel on to the parent.
        const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
        if (step != 0) {
            const int next = index + (layoutDirection() == Qt::RightToLeft ? -step : step);
            if (QAbstractButton* neighbour = m_owner->segmentButton(next)) {
                neighbour->setFocus(Qt::TabFocusReason);
                if (neighbour->isEnabled()) {
                    // Checking goes through the group, so this selects the neighbour and emits
                    // valueChanged as a click would.
                    neighbour->setChecked(true);
                }
            }
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // On the segment that is already selected this changes nothing: an exclusive group
            // keeps its button checked, so no toggle is reported.
            click();
            event->accept();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    SegmentedControl* m_owner;
};

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this)), m_group(new QButtonGroup(this)),
      m_tint(systemBlue()) {
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idToggled, this, &SegmentedControl::segmentToggled);
    // Without margins or spacing the segments cover the control edge to edge, which the fill in
    // paintEvent relies on, as it uses their geometry.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent) : SegmentedControl(parent) {
    for (const QString& title : titles) {
        insertSegment(title, numberOfSegments());
    }
}

SegmentedControl::~SegmentedControl() = default;

void SegmentedControl::insertSegment(const QString& title, int index) {
    index = std::clamp(index, 0, numberOfSegments());
    auto* segment = new Segment(this, title);
    m_segments.insert(m_segments.begin() + index, segment);
    m_group->addButton(segment);
    m_layout->insertWidget(index, segment, 1);
    // With segment 1 selected, inserting at 0 makes the selection 2, the same button as before.
    // With nothing selected, -1 is below every clamped index and stays.
    if (m_selected >= index) {
        ++m_selected;
    }
    // The group gave the new button an id of its own, and the segments behind it have moved up by
    // one, so indexes and ids must be set again before a toggle is reported.
    renumber();
    updateGeometry();
    update();
}

void SegmentedControl::removeAllSegments() {
    // A button leaves its group as it goes.
    for (Segment* segment : m_segments) {
        delete segment;
    }
    m_segments.clear();
    m_selected = noSegment();
    updateGeometry();
    update();
}

// Makes both the segment's index and its group id equal to its place in m_segments; the id is what
// segmentToggled receives as the index.
void SegmentedControl::renumber() {
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        m_segments[i]->index = static_cast<int>(i);
        m_group->setId(m_segments[i], static_cast<int>(i));
    }
}

QString SegmentedControl::titleForSegment(int index) const {
    const QAbstractButton* segment = segmentButton(index);
    return segment ? segment->text() : QString();
}

void SegmentedControl::setTitleForSegment(const QString& title, int index) {
    if (QAbstractButton* segment = segmentButton(index)) {
        segment->setText(title);
        segment->updateGeometry();
    }
}

// The range check also turns noSegment() into nullptr, so callers can pass m_selected or a
// neighbour's index without testing it first.
QAbstractButton* SegmentedControl::segmentButton(int index) const {
    if (index < 0 || index >= numberOfSegments()) {
        return nullptr;
    }
    return m_segments[static_cast<std::size_t>(index)];
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // Set first, so that the group's toggle reads as no change.
    m_selected = (index >= 0 && index < numberOfSegments()) ? index : noSegment();
    // Going from 0 to 2, the group reports 0 as unchecked and 2 as checked; segmentToggled drops
    // the first for being unchecked and the second for matching m_selected.
    if (QAbstractButton* segment = segmentButton(m_selected)) {
        segment->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        // An exclusive group keeps its checked button; selecting none lifts that for a moment.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    updateSegments();
}

// When the user moves from 0 to 2, this runs for both buttons, and only the call for 2 gets past
// the test. Repainting is merely scheduled here, so the paint that follows already sees the new
// m_selected.
void SegmentedControl::segmentToggled(int index, bool checked) {
    updateSegments();
    if (!checked || index == m_selected) {
        return;
    }
    // Stored before the signal, so a slot that asks for selectedSegmentIndex() gets the new value.
    m_selected = index;
    emit valueChanged(index);
}

void SegmentedControl::updateSegments() {
    for (Segment* segment : m_segments) {
        segment->update();
    }
    update();
}

void SegmentedControl::setTintColor(const QColor& color) {
    // An invalid colour brings back the default tint.
    m_tint = color.isValid() ? color : systemBlue();
    updateSegments();
}

// Three segments that hint 50, 80 and 60 wide ask for 240; with no segments the width is 0 and the
// height stays at the minimum.
QSize SegmentedControl::sizeHint() const {
    int width = 0;
    int height = kMinimumHeight;
    for (const Segment* segment : m_segments) {
        const QSize hint = segment->sizeHint();
        width = std::max(width, hint.width());
        height = std::max(height, hint.height());
    }
    // Segments share the width equally, so each needs as much as the widest.
    return QSize(width * numberOfSegments(), height);
}

QSize SegmentedControl::minimumSizeHint() const {
    return sizeHint();
}

void SegmentedControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.4);
    }
    // A stroke is centred on its path, so the outline moves in by half the border: a control 100
    // wide is outlined from 0.5 to 99.5 and the line is not cut off.
    const QRectF outline =
        QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(outline, kCornerRadius, kCornerRadius);
    if (const QAbstractButton* selected = segmentButton(m_selected)) {
        painter.save();
        // The clip gives the fill of an end segment the outline's rounded corner; restore() lifts
        // it again before the border is drawn.
        painter.setClipPath(shape);
        painter.fillRect(selected->geometry(), m_tint);
        painter.restore();
    }
    painter.setPen(QPen(m_tint, kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    for (std::size_t i = 1; i < m_segments.size(); ++i) {
        const double x = m_segments[i]->geometry().left();
        painter.drawLine(QPointF(x, outline.top()), QPointF(x, outline.bottom()));
    }
}

} // namespace platform
