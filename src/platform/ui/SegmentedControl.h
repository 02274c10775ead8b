#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

namespace platform {

// A row of segments of which one (or none) is selected, drawn as one rounded outline in the tint
// colour with the selected segment filled. The segments are checkable buttons in an exclusive button
// group, which holds the selection: whatever checks a segment (a tap, Space, an arrow key between the
// focused segments, a screen reader's toggle or press) selects it and emits valueChanged;
// setSelectedSegmentIndex() selects without a signal.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int noSegment() { return -1; }

    explicit SegmentedControl(QWidget* parent = nullptr);
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);
    ~SegmentedControl() override;

    int numberOfSegments() const { return static_cast<int>(m_segments.size()); }
    // Inserts a segment before `index` (clamped); the selection stays on the segment it was on.
    void insertSegment(const QString& title, int index);
    void removeAllSegments();
    QString titleForSegment(int index) const;
    void setTitleForSegment(const QString& title, int index);
    // The segment's button, for accessibility and tests; nullptr out of range.
    QAbstractButton* segmentButton(int index) const;

    int selectedSegmentIndex() const { return m_selected; }
    // An index out of range selects nothing.
    void setSelectedSegmentIndex(int index);

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user has selected another segment.
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Segment;
    friend class Segment;

    void segmentToggled(int index, bool checked);
    void renumber();
    void updateSegments();

    std::vector<Segment*> m_segments;
    QHBoxLayout* m_layout;
    QButtonGroup* m_group;
    int m_selected = noSegment();
    QColor m_tint;
};

} // namespace platform
