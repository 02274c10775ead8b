#pragma once

#include "platform/foundation/Duration.h"
#include "platform/foundation/WeakDelegate.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QAccessibleInterface;

namespace platform {

class Animation;
class PickerView;

// A row title with its colour; an invalid colour means the picker's own text colour.
struct AttributedString {
    QString text;
    QColor foregroundColor;
};

// Tells the picker what it shows. Asked again on reloadAllComponents() / reloadComponent().
class PickerViewDataSource : public WeakDelegateTarget {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& pickerView) = 0;
    virtual int numberOfRowsInComponent(PickerView& pickerView, int component) = 0;
};

// Gives the row titles and hears of the user's choices. Titles are asked for whenever rows are drawn.
class PickerViewDelegate : public WeakDelegateTarget {
public:
    virtual ~PickerViewDelegate() = default;
    virtual AttributedString attributedTitleForRow(PickerView&, int /*row*/, int /*component*/) { return {}; }
    // The user has settled a component on another row (finger, wheel or keys); not called for
    // selectRow().
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
    // The name a screen reader gives a component where the picker has several (hours, minutes).
    virtual QString accessibilityLabelForComponent(PickerView&, int /*component*/) { return {}; }
};

// A wheel picker: one or more side-by-side components (columns), each a list of rows that turns under a
// highlighted centre band; the row in the band is the selected one. Driven by finger or mouse (drag,
// flick, tap on a row), mouse wheel (one notch, one row) and, when focused, keys as a spin box's: Up the
// next row and Down the one before, PageUp/PageDown a page, Home/End the ends, Left/Right between
// components. Movements run on the
// platform clock; a finger's choice counts once the wheel has come to rest, a wheel's or key's at once.
// The fling is hand-made, not QScroller: a wheel must snap onto a whole row and only then count the
// choice, and each component turns on its own.
//
// The data source and delegate are not owned; each reads as none once it is gone.
class PickerView : public QWidget {
    Q_OBJECT
public:
    // What screen readers see: a spin box showing the selected row's title (a number value where the titles
    // are numbers) that they can step and set; a picker of several components is a group of one each.
    static QAccessibleInterface* accessibleInterface(QObject* object);

    explicit PickerView(QWidget* parent = nullptr);
    ~PickerView() override;

    PickerViewDataSource* dataSource() const { return m_dataSource.get(); }
    void setDataSource(PickerViewDataSource* dataSource);
    PickerViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(PickerViewDelegate* delegate);

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    // Asks the data source again; selections are kept where the rows still exist.
    void reloadAllComponents();
    void reloadComponent(int component);

    // Turns the component to the row (clamped to its rows) without calling the delegate.
    void selectRow(int row, int component, bool animated);
    // -1 for a component that does not exist or has no rows.
    int selectedRow(int component) const;
    // Turns the component to the row as a user's choice: the delegate hears of it (screen readers).
    void chooseRow(int row, int component);

    // At least 44 px, so a finger can hit a row, and tall enough for the title font.
    int rowHeight() const;
    void setRowHeight(int height);

    // The component the keys turn.
    int focusedComponent() const { return m_focusedComponent; }
    void setFocusedComponent(int component);

    // A row's title as drawn: the delegate's text, and its colour or the picker's text colour.
    AttributedString displayedTitle(int row, int component) const;
    // Whether the wheel is still moving (after a flick or an animated selection).
    bool isTurning() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kMinimumRowHeight = 44;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Component {
        int rows = 0;
        int selected = -1;
        // Scroll position in pixels: row r sits in the band at r * row height.
        double offset = 0.0;
        // Row the wheel is heading for; the selected row once it rests.
        int target = -1;
        std::shared_ptr<Animation> animation;
        // Part of a wheel notch not yet turned into a row.
        int wheelRemainder = 0;
    };
    struct Sample {
        std::uint64_t time;
        double y;
    };

    void ensureLoaded() const;
    void load(int component) const;
    void loadAll() const;
    Component* componentAt(int index) const;
    int componentIndexAt(double x) const;
    QRect columnRect(int component) const;
    QRect bandRect() const;
    double maxOffset(const Component& c) const;
    void stopTurning(Component& c);
    // Moves the wheel to the row; commits it when settled if `byUser`.
    void turnTo(int component, int row, Seconds duration, bool byUser);
    // A key's or wheel's step: selects at once and tells the delegate.
    void stepBy(int component, int delta);
    void chooseByUser(int component, int row);
    void announceValue();
    // The accessible element of one component of several; nullptr for a picker of one.
    QAccessibleInterface* accessiblePart(int component) const;
    void announceFocusedPart();
    double rubberBanded(const Component& c, double offset) const;
    // Puts every wheel back on its row after the row height changed.
    void realign();
    QFont titleFont() const;

    WeakDelegate<PickerViewDataSource> m_dataSource;
    WeakDelegate<PickerViewDelegate> m_delegate;
    mutable std::vector<Component> m_components;
    mutable bool m_loaded = false;
    int m_requestedRowHeight = kMinimumRowHeight;
    int m_focusedComponent = 0;

    // Finger or mouse.
    int m_dragComponent = -1;
    bool m_dragging = false;
    // The press stopped a turning wheel: letting go settles it rather than picking the row touched.
    bool m_caught = false;
    QPointF m_pressPos;
    double m_pressOffset = 0.0;
    std::vector<Sample> m_samples;
};

} // namespace platform
