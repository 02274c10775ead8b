/*
 * Draws and drives a set of turning wheels, one per component, with row counts from a data source
 * and titles from a delegate. A wheel keeps its committed row (selected), the row it is heading
 * for (target) and the painted pixel offset, where row * rowHeight() puts that row in the centre
 * band. Keys, wheel notches and screen reader steps pass through stepBy, which commits at once
 * while the wheel still turns; taps and drags pass through turnTo and commit when the wheel has
 * settled. selectRow moves a wheel from code and leaves the delegate untold. Components load on
 * first access, through ensureLoaded.
 */
#include "platform/ui/PickerView.h"

#include "platform/foundation/Animation.h"
#include "platform/foundation/Easing.h"
#include "platform/ui/Style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// A data source gone wrong must not make the picker lay out thousands of columns.
constexpr int kMaxComponents = 16;
// Qt gives angleDelta() in eighths of a degree, so the usual 15 degree mouse notch arrives as 120.
constexpr int kWheelNotch = 120;
constexpr Seconds kKeyStep(0.2);
constexpr Seconds kSelect(0.3);
constexpr Seconds kTap(0.3);
// A flick carries on for about this long at its release speed, then the wheel settles on a row.
constexpr double kFlingSeconds = 0.35;
constexpr double kMaxFlingSpeed = 8000.0; // pixels per second
// Only the last moments of a drag tell how fast the finger left.
constexpr std::uint64_t kVelocityWindowMs = 100;
// How much of a drag past either end the wheel follows.
constexpr double kRubberBand = 0.35;
// Titles keep this far from both column edges; the band and the focus ring use half of it.
constexpr int kColumnPadding = 8;
constexpr double kBandRadius = 8.0;

// A title too wide for its column shrinks, to 70 % at most, before it is cut short.
QFont shrunkToFit(QFont f, const QString& text, double width) {
    // With 160 pixels to fill, a title 200 wide shrinks to 0.8, while one 400 wide stops at 0.7
    // and is left for the caller to elide. The test for a zero width keeps an empty title from
    // being divided by when the column is too narrow to have room at all.
    const double full = QFontMetricsF(f).horizontalAdvance(text);
    if (full <= width || full <= 0.0) {
        return f;
    }
    const double factor = std::max(0.7, width / full);
    // A QFont is sized in points or in pixels, and the unit not in use reads as -1, so the one
    // that is set gets scaled.
    if (f.pointSizeF() > 0) {
        f.setPointSizeF(f.pointSizeF() * factor);
    } else if (f.pixelSize() > 0) {
        // Rounds down so the title still fits, but stays at 1 or more because Qt refuses a pixel
        // size of 0.
        f.setPixelSize(std::max(1, static_cast<int>(std::floor(f.pixelSize() * factor))));
    }
    return f;
}

} // namespace

// Takes focus by Tab and by click. The fixed vertical policy makes sizeHint(), five rows, the
// height a layout gives it. Nothing is loaded yet, as there is no data source.
PickerView::PickerView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

PickerView::~PickerView() {
    // Stopped animations end without committing anything, so nothing reaches a delegate going away.
    for (Component& c : m_components) {
        stopTurning(c);
    }
}

// Marks the components as stale rather than loading them; the next access does that. The layout is
// told because the number of columns, and with it the size hint, may differ.
void PickerView::setDataSource(PickerViewDataSource* dataSource) {
    m_dataSource = dataSource;
    m_loaded = false;
    updateGeometry();
    update();
}

// A repaint is enough here: titles are fetched from the delegate while painting and are not
// stored, and row counts come from the data source.
void PickerView::setDelegate(PickerViewDelegate* delegate) {
    m_delegate = delegate;
    update();
}

void PickerView::ensureLoaded() const {
    if (!m_loaded) {
        loadAll();
    }
}

// Const because plain getters set off the first load. Selections outlive a reload, since the
// remaining components keep their old values until load() fits them to the new row counts.
void PickerView::loadAll() const {
    // Set first: a data source asking the picker back must not load again.
    m_loaded = true;
    auto* self = const_cast<PickerView*>(this);
    PickerViewDataSource* source = m_dataSource.get();
    int count = source ? source->numberOfComponentsInPickerView(*self) : 0;
    // A negative count becomes 0, and anything above the limit is cut to it.
    count = std::clamp(count, 0, kMaxComponents);
    // Wheels about to be dropped must stop first: their animations call back into the picker by
    // component index.
    for (std::size_t i = static_cast<std::size_t>(count); i < m_components.size(); ++i) {
        self->stopTurning(m_components[i]);
    }
    m_components.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        load(i);
    }
    // With no components the upper bound is held at 0, so the clamp keeps a valid range and the
    // focus falls back to 0.
    self->m_focusedComponent = std::clamp(m_focusedComponent, 0, std::max(0, count - 1));
}

// Refills one wheel and sets it at rest on its selected row. Neither the delegate nor a screen
// reader hears of a selection moved here.
void PickerView::load(int component) const {
    auto* self = const_cast<PickerView*>(this);
    Component& c = m_components[static_cast<std::size_t>(component)];
    self->stopTurning(c);
    PickerViewDataSource* source = m_dataSource.get();
    c.rows = source ? std::max(0, source->numberOfRowsInComponent(*self, component)) : 0;
    // Row 9 of a wheel that now has 5 rows becomes row 4. An empty wheel holds -1, and once it
    // gets rows the clamp turns that into row 0.
    c.selected = c.rows == 0 ? -1 : std::clamp(c.selected, 0, c.rows - 1);
    c.target = c.selected;
    c.offset = c.selected < 0 ? 0.0 : c.selected * static_cast<double>(rowHeight());
    c.wheelRemainder = 0;
}

int PickerView::numberOfComponents() const {
    ensureLoaded();
    return static_cast<int>(m_components.size());
}

int PickerView::numberOfRowsInComponent(int component) const {
    const Component* c = componentAt(component);
    return c ? c->rows : 0;
}

// Loads straight away instead of on the next access, then lets the layout ask for the size again,
// as the number of columns may have changed.
void PickerView::reloadAllComponents() {
    loadAll();
    updateGeometry();
    update();
}

void PickerView::reloadComponent(int component) {
    if (!m_loaded) {
        // Before the first load there are no entries to refill, so the whole picker loads. Later,
        // an index out of range is ignored.
        loadAll();
    } else if (componentAt(component)) {
        load(component);
    }
    update();
}

// Loads on first use and gives null for an index out of range, including the -1 that stands for no
// component. The pointer leads into m_components, which a reload may move, so do not hold it
// across a call that can reload the picker.
PickerView::Component* PickerView::componentAt(int index) const {
    ensureLoaded();
    if (index < 0 || index >= static_cast<int>(m_components.size())) {
        return nullptr;
    }
    return &m_components[static_cast<std::size_t>(index)];
}

// The row is clamped and committed at once, so selectedRow() already gives the new row while an
// animated wheel still turns. An empty or unknown component is left alone.
void PickerView::selectRow(int row, int component, bool animated) {
    Component* c = componentAt(component);
    if (!c || c->rows == 0) {
        return;
    }
    row = std::clamp(row, 0, c->rows - 1);
    const bool changed = c->selected != row;
    c->selected = row;
    // Drops a part of a notch gathered earlier, so later scrolling counts from the new row.
    c->wheelRemainder = 0;
    // The final false keeps the end of the turn from going through chooseByUser, and so from
    // calling the delegate.
    turnTo(component, row, animated ? kSelect : Seconds(0), false);
    if (changed) {
        announceValue();
    }
}

// Gives -1 both for an unknown component and for one without rows.
int PickerView::selectedRow(int component) const {
    const Component* c = componentAt(component);
    return c ? c->selected : -1;
}

int PickerView::rowHeight() const {
    const int fitsFont = QFontMetrics(titleFont()).height() + 16;
    return std::max({kMinimumRowHeight, m_requestedRowHeight, fitsFont});
}

void PickerView::setRowHeight(int height) {
    m_requestedRowHeight = std::max(kMinimumRowHeight, height);
    realign();
}

// Recomputes the pixel offsets after the row height has changed: row 3 sits at 120 with rows of 40
// pixels and at 150 with rows of 50. A turning wheel stops on its committed row, and a tap or
// fling not yet settled is given up.
void PickerView::realign() {
    const double h = rowHeight();
    for (Component& c : m_components) {
        stopTurning(c);
        c.target = c.selected;
        c.offset = c.selected < 0 ? 0.0 : c.selected * h;
    }
    updateGeometry();
    update();
}

// Clamps to the existing components and announces a real change, while a repeated call just
// repaints.
void PickerView::setFocusedComponent(int component) {
    const int count = numberOfComponents();
    if (count == 0) {
        return;
    }
    const int focused = std::clamp(component, 0, count - 1);
    if (focused != m_focusedComponent) {
        m_focusedComponent = focused;
        announceFocusedPart();
    }
    update();
}

// A row out of range or a missing delegate gives an empty title rather than an error, which lets
// accessibility code ask freely.
AttributedString PickerView::displayedTitle(int row, int component) const {
    AttributedString title;
    const Component* c = componentAt(component);
    PickerViewDelegate* d = m_delegate.get();
    if (c && row >= 0 && row < c->rows && d) {
        title = d->attributedTitleForRow(*const_cast<PickerView*>(this), row, component);
    }
    // A row is one line.
    title.text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A delegate that sets no colour gets the palette's text colour, read anew on each call so
    // that it follows a palette change.
    if (!title.foregroundColor.isValid()) {
        title.foregroundColor = palette().color(QPalette::Text);
    }
    return title;
}

// A wheel held by the mouse counts as turning even while it stands still, because its row is not
// settled until release.
bool PickerView::isTurning() const {
    if (m_dragComponent >= 0) {
        return true;
    }
    return std::any_of(m_components.begin(), m_components.end(),
                       [](const Component& c) { return c.animation && c.animation->isRunning(); });
}

// Titles are 1.3 times the widget's font, so 10 points become 13. The row height is measured with
// this font.
QFont PickerView::titleFont() const {
    QFont f = font();
    if (f.pointSizeF() > 0) {
        f.setPointSizeF(f.pointSizeF() * 1.3);
    } else if (f.pixelSize() > 0) {
        f.setPixelSize(static_cast<int>(std::lround(f.pixelSize() * 1.3)));
    }
    return f;
}

// Five rows show the band with two rows on either side. One column asks for 200 pixels, three ask
// for 360.
QSize PickerView::sizeHint() const {
    const int columns = std::max(1, numberOfComponents());
    return QSize(std::max(200, 120 * columns), 5 * rowHeight());
}

QSize PickerView::minimumSizeHint() const {
    const int columns = std::max(1, numberOfComponents());
    return QSize(60 * columns, 3 * rowHeight());
}

// Multiplying before dividing makes neighbours share an edge, so no pixel is lost to rounding: 100
// pixels in 3 columns split at 33 and 66, giving widths of 33, 33 and 34.
QRect PickerView::columnRect(int component) const {
    const int count = std::max(1, numberOfComponents());
    const int left = width() * component / count;
    const int right = width() * (component + 1) / count;
    return QRect(left, 0, right - left, height());
}

// Gives -1 when there is nothing to hit. Otherwise x is clamped to the outer columns: with 3
// columns in 300 pixels, x = 150 gives 1.5 and so column 1.
int PickerView::componentIndexAt(double x) const {
    const int count = numberOfComponents();
    if (count == 0 || width() <= 0) {
        return -1;
    }
    return std::clamp(static_cast<int>(x * count / width()), 0, count - 1);
}

QRect PickerView::bandRect() const {
    const int h = rowHeight();
    return QRect(kColumnPadding / 2, (height() - h) / 2, width() - kColumnPadding, h);
}

// The offset that puts the last row in the band: 10 rows of 40 pixels end at 360.
double PickerView::maxOffset(const Component& c) const {
    return std::max(0, c.rows - 1) * static_cast<double>(rowHeight());
}

// Within the ends the offset passes unchanged. Past them the excess counts for 0.35: with an end
// at 360, a drag to 460 shows 395, and one to -100 shows -35.
double PickerView::rubberBanded(const Component& c, double offset) const {
    if (offset < 0.0) {
        return offset * kRubberBand;
    }
    const double end = maxOffset(c);
    return offset > end ? end + (offset - end) * kRubberBand : offset;
}

// Takes the animation out of the component before stopping it, so code called back from stop()
// sees the component as no longer turning. Target, selection and offset are left for the caller to
// set.
void PickerView::stopTurning(Component& c) {
    if (auto animation = std::move(c.animation)) {
        animation->stop();
    }
}

// Moves a wheel to a row that callers have already clamped. With byUser set, arriving also commits
// the row and may call the delegate; without it, the caller commits for itself.
void PickerView::turnTo(int component, int row, Seconds duration, bool byUser) {
    Component* c = componentAt(component);
    if (!c) {
        return;
    }
    stopTurning(*c);
    c->target = row;
    const double from = c->offset;
    const double to = row * static_cast<double>(rowHeight());
    // Less than half a pixel is not worth animating. The commit then happens inside this call, so
    // a tap on the row already in the band ends at once.
    if (duration <= Seconds(0) || std::abs(to - from) < 0.5) {
        c->offset = to;
        update();
        if (byUser) {
            chooseByUser(component, row);
        }
        return;
    }
    // The picker stops its animations before it goes, so these never run on a dead picker.
    auto step = [this, component, from, to](double progress) {
        // Looked up again at each step rather than captured, because m_components may have been
        // resized since the turn began.
        if (Component* turning = componentAt(component)) {
            turning->offset = from + (to - from) * Easing::at(Easing::Settle, progress);
            update();
        }
    };
    auto done = [this, component, row, byUser](bool finished) {
        // A turn that was interrupted commits nothing; whatever interrupted it decides the row.
        if (finished && byUser) {
            chooseByUser(component, row);
        }
    };
    c->animation = Animation::start(duration, std::move(step), std::move(done));
}

// Commits a row picked by the user. The range is checked again because this can run at the end of
// an animation, later than the pick itself.
void PickerView::chooseByUser(int component, int row) {
    Component* c = componentAt(component);
    if (!c || row < 0 || row >= c->rows) {
        return;
    }
    const bool changed = c->selected != row;
    c->selected = row;
    c->target = row;
    if (changed) {
        announceValue();
    }
    // The delegate comes last, and just for a real change: it can read the new row through
    // selectedRow(), and if it reloads the picker, c is no longer used afterwards.
    PickerViewDelegate* d = m_delegate.get();
    if (changed && d) {
        d->didSelectRow(*this, row, component);
    }
}

// Turns an absolute row into a step from the same base that stepBy uses, the target if there is
// one. Heading for row 4 and asked for row 7, it passes 3; with another base the wheel would land
// elsewhere.
void PickerView::chooseRow(int row, int component) {
    Component* c = componentAt(component);
    if (!c || c->rows == 0) {
        return;
    }
    stepBy(component, std::clamp(row, 0, c->rows - 1) - (c->target >= 0 ? c->target : c->selected));
}

// Fetches the title just when accessibility is active, since that means a call to the delegate.
// The event speaks for the focused component, so callers that act on another one move the focus
// first.
void PickerView::announceValue() {
    if (QAccessible::isActive()) {
        const AttributedString title = displayedTitle(selectedRow(m_focusedComponent), m_focusedComponent);
        if (QAccessibleInterface* part = accessiblePart(m_focusedComponent)) {
            QAccessibleValueChangeEvent event(part, title.text);
            QAccessible::updateAccessibility(&event);
            return;
        }
        // A picker with one component has no parts, so the event is sent for the picker itself.
        QAccessibleValueChangeEvent event(this, title.text);
        QAccessible::updateAccessibility(&event);
    }
}

// Null with fewer than two components, where the picker acts as the spin box. Otherwise the child
// index equals the component index.
QAccessibleInterface* PickerView::accessiblePart(int component) const {
    if (numberOfComponents() < 2) {
        return nullptr;
    }
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(const_cast<PickerView*>(this));
    return self ? self->child(component) : nullptr;
}

// Silent unless the picker has the keyboard focus, so changing the component from code does not
// pull a screen reader over to it.
void PickerView::announceFocusedPart() {
    if (QAccessible::isActive() && hasFocus()) {
        if (QAccessibleInterface* part = accessiblePart(m_focusedComponent)) {
            QAccessibleEvent event(part, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

namespace {

// One component as a screen reader sees it: a spin box whose text is its selected row's title, with a
// number value where the titles are numbers (the rest page's achieved value), which a reader reads and
// sets; Increase goes to the next row, as Up does.
class ComponentReader {
public:
    ComponentReader(PickerView* picker, int component) : m_picker(picker), m_component(component) {}

    QString title(int row) const {
        return row < 0 || !m_picker ? QString() : m_picker->displayedTitle(row, m_component).text;
    }
    QString shown() const { return title(selected()); }
    int selected() const { return m_picker ? m_picker->selectedRow(m_component) : -1; }
    int rows() const { return m_picker ? m_picker->numberOfRowsInComponent(m_component) : 0; }
    // A number value only where every end of the wheel reads as a number.
    bool numeric() const {
        // Tests the first and last titles alone, which spares asking the delegate for a whole
        // wheel. Titles "0" to "59" pass; "5 min" does not.
        const int count = rows();
        return count > 0 && number(0).has_value() && number(count - 1).has_value();
    }
    std::optional<int> number(int row) const {
        bool ok = false;
        // Surrounding spaces are dropped and the text is read as decimal, so "07" gives 7.
        const int n = title(row).trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    // Accepts a row's exact title or its number, so a row titled "07" answers to the text "07" and
    // to 7. The first match wins, and a value without a match changes nothing. rows() is 0 once
    // the picker is gone, so the loop never reaches a null picker.
    void choose(const QVariant& value) const {
        for (int row = 0; row < rows(); ++row) {
            if (title(row) == value.toString() || (number(row) && QVariant(*number(row)) == value)) {
                m_picker->chooseRow(row, m_component);
                return;
            }
        }
    }
    // Steps past either end are harmless, since chooseRow clamps the row. A disabled picker does
    // not move.
    void step(int delta) const {
        if (m_picker && m_picker->isEnabled()) {
            m_picker->chooseRow(selected() + delta, m_component);
        }
    }

private:
    // Turns null when the picker is destroyed, which the accessors check because a reader may
    // outlive it.
    QPointer<PickerView> m_picker;
    int m_component;
};

// The parts of QAccessibleTextInterface a read-only text needs, for the shown title.
class ShownText : public QAccessibleTextInterface {
public:
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return shownText().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports the whole title as a single run without attributes.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

protected:
    virtual QString shownText() const = 0;
};

QStringList stepActions() {
    return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
}

// A component of a picker of several, each a control of its own named by the delegate (hours, minutes).
class ComponentAccessible : public QAccessibleInterface,
                            public QAccessibleActionInterface,
                            public QAccessibleValueInterface,
                            public ShownText {
public:
    ComponentAccessible(PickerView* picker, int component)
        : m_picker(picker), m_component(component), m_reader(picker, component) {}

    using ShownText::text;
    // Turns false when the picker dies or reloads with fewer components. The interface stays
    // registered, so a later reload can make it valid again.
    bool isValid() const override { return m_picker && m_component < m_picker->numberOfComponents(); }
    // A component has no QObject of its own, so its events and its registration go through the
    // interface pointer instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_picker ? m_picker->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_picker); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!m_picker) {
            return {};
        }
        if (t == QAccessible::Name) {
            PickerViewDelegate* d = m_picker->delegate();
            return d ? d->accessibilityLabelForComponent(*m_picker, m_component) : QString();
        }
        return t == QAccessible::Value ? m_reader.shown() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Accessibility rectangles are in screen coordinates, hence mapToGlobal.
    QRect rect() const override {
        if (!m_picker) {
            return {};
        }
        const int count = std::max(1, m_picker->numberOfComponents());
        const int width = m_picker->width() / count;
        return QRect(m_picker->mapToGlobal(QPoint(width * m_component, 0)), QSize(width, m_picker->height()));
    }
    QAccessible::Role role() const override { return QAccessible::SpinBox; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!m_picker) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.focused = m_picker->hasFocus() && m_picker->focusedComponent() == m_component;
        state.disabled = !m_picker->isEnabled();
        state.invisible = !m_picker->isVisible();
        return state;
    }
    // The casts matter: with several base classes each interface sits at its own address, and a
    // void pointer must hold the address of the one asked for.
    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::ActionInterface:
            return static_cast<QAccessibleActionInterface*>(this);
        case QAccessible::ValueInterface:
            // Wheels with titles that are not numbers offer no value interface, so a reader falls
            // back on the title text instead of a meaningless number.
            return m_reader.numeric() ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        default:
            return nullptr;
        }
    }

    // A disabled picker offers no stepping, but the action to focus it stays.
    QStringList actionNames() const override {
        QStringList names;
        if (m_picker && m_picker->isEnabled()) {
            names << stepActions();
        }
        return names << setFocusAction();
    }
    void doAction(const QString& name) override {
        if (!m_picker) {
            return;
        }
        if (name == increaseAction() || name == decreaseAction()) {
            m_reader.step(name == increaseAction() ? 1 : -1);
        } else if (name == setFocusAction()) {
            // The widget takes the focus first, because setFocusedComponent announces a change
            // just while the picker has it.
            m_picker->setFocus(Qt::OtherFocusReason);
            m_picker->setFocusedComponent(m_component);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QVariant currentValue() const override { return m_reader.number(m_reader.selected()).value_or(0); }
    void setCurrentValue(const QVariant& value) override { m_reader.choose(value); }
    // The last row stands for the largest number and row 0 for the smallest, so the range fits
    // wheels whose numbers rise with the row. A title that is no number gives 0.
    QVariant maximumValue() const override { return m_reader.number(m_reader.rows() - 1).value_or(0); }
    QVariant minimumValue() const override { return m_reader.number(0).value_or(0); }
    QVariant minimumStepSize() const override { return 1; }

protected:
    QString shownText() const override { return m_reader.shown(); }

private:
    QPointer<PickerView> m_picker;
    int m_component;
    ComponentReader m_reader;
};

// The picker: with one component a spin box itself; with several, a group of one spin box each.
class PickerAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public ShownText {
public:
    // The reader is tied to component 0 and serves the case of a single component; with several,
    // the children answer instead.
    explicit PickerAccessible(PickerView* picker)
        : QAccessibleWidget(picker, QAccessible::SpinBox), m_reader(picker, 0) {}
    // The parts are registered with Qt by id, not owned through m_parts, so they have to be
    // deleted there by hand.
    ~PickerAccessible() override {
        for (QAccessible::Id id : m_parts) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    using ShownText::text;
    // Worked out on each call, because a reload can turn one component into several or back.
    QAccessible::Role role() const override {
        return several() ? QAccessible::Grouping : QAccessible::SpinBox;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // A group has no value or text of its own; its children offer those, and the widget's
        // actions stay available.
        if (several()) {
            return type == QAccessible::ActionInterface ? QAccessibleWidget::interface_cast(type) : nullptr;
        }
        if (type == QAccessible::ValueInterface) {
            return m_reader.numeric() ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        }
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return several() ? picker()->numberOfComponents() : 0; }
    QAccessibleInterface* child(int index) const override {
        if (!several() || index < 0 || index >= picker()->numberOfComponents()) {
            return nullptr;
        }
        // Parts are made on demand and in order, so the index in m_parts equals the component:
        // asking for child 2 first makes 0, 1 and 2. They are kept when the picker shrinks, and
        // the range check above hides the surplus.
        while (static_cast<int>(m_parts.size()) <= index) {
            auto* part = new ComponentAccessible(picker(), static_cast<int>(m_parts.size()));
            // Registering hands the part to Qt's cache, which also lets accessibleInterface() find
            // it again by id.
            m_parts.push_back(QAccessible::registerAccessibleInterface(part));
        }
        return QAccessible::accessibleInterface(m_parts[static_cast<std::size_t>(index)]);
    }
    // Looks among the parts made so far; a stranger gives -1.
    int indexOfChild(const QAccessibleInterface* part) const override {
        for (std::size_t i = 0; i < m_parts.size(); ++i) {
            if (QAccessible::accessibleInterface(m_parts[i]) == part) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* part = child(i);
            if (part && part->rect().contains(x, y)) {
                return part;
            }
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return several() ? QString() : m_reader.shown();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // With several, the focus is reported on the component that has it.
        if (several()) {
            state.focused = false;
        }
        return state;
    }

    QVariant currentValue() const override { return m_reader.number(m_reader.selected()).value_or(0); }
    void setCurrentValue(const QVariant& value) override { m_reader.choose(value); }
    QVariant maximumValue() const override { return m_reader.number(m_reader.rows() - 1).value_or(0); }
    QVariant minimumValue() const override { return m_reader.number(0).value_or(0); }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override {
        // The widget's own actions are kept, with the steps placed before them when the picker is
        // itself the spin box.
        QStringList names = QAccessibleWidget::actionNames();
        if (!several() && picker()->isEnabled()) {
            names = stepActions() + names;
        }
        return names;
    }
    void doAction(const QString& name) override {
        if (!several() && (name == increaseAction() || name == decreaseAction())) {
            m_reader.step(name == increaseAction() ? 1 : -1);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

protected:
    QString shownText() const override { return several() ? QString() : m_reader.shown(); }

private:
    // The cast holds because the constructor accepts nothing but a PickerView.
    PickerView* picker() const { return static_cast<PickerView*>(widget()); }
    bool several() const { return picker()->numberOfComponents() > 1; }

    ComponentReader m_reader;
    mutable std::vector<QAccessible::Id> m_parts;
};

} // namespace

// Null for an object that is not a picker; otherwise a new interface that passes to the caller.
QAccessibleInterface* PickerView::accessibleInterface(QObject* object) {
    auto* picker = qobject_cast<PickerView*>(object);
    return picker ? new PickerAccessible(picker) : nullptr;
}

// Steps from the target, not from the painted row, so quick presses add up. If a fling is heading
// from row 3 to row 8, a step of 1 leads to row 9.
void PickerView::stepBy(int component, int delta) {
    Component* c = componentAt(component);
    if (!c || c->rows == 0) {
        return;
    }
    const int from = c->target >= 0 ? c->target : c->selected;
    // The sum is taken in long long so a large delta cannot overflow before the clamp. In a wheel
    // of 10 rows, a step of -10 from row 4 gives -6 and so row 0.
    const int row =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(from) + delta, 0, c->rows - 1));
    // Nothing to do just when the wheel rests on the wanted, committed row. If a fling is still on
    // its way there, the step goes on and commits the row now.
    if (row == from && row == c->selected && !(c->animation && c->animation->isRunning())) {
        return;
    }
    // The turn starts before the commit because the commit may call the delegate, and a reload
    // made there must be able to stop this turn. Passing false keeps the turn from committing a
    // second time.
    turnTo(component, row, kKeyStep, false);
    chooseByUser(component, row);
}

void PickerView::keyPressEvent(QKeyEvent* event) {
    const int count = numberOfComponents();
    const Component* c = componentAt(m_focusedComponent);
    // Keys are passed on while the mouse holds a wheel, so the two do not fight over its offset.
    if (!c || c->rows == 0 || m_dragComponent >= 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // One row less than is visible, so a row of the old page stays in sight: 200 pixels with rows
    // of 40 give 4. A very low picker still moves by 1.
    const int page = std::max(1, height() / rowHeight() - 1);
    switch (event->key()) {
    // As a spin box: Up raises the value, to the next row.
    case Qt::Key_Up:
        stepBy(m_focusedComponent, 1);
        break;
    case Qt::Key_Down:
        stepBy(m_focusedComponent, -1);
        break;
    case Qt::Key_PageUp:
        stepBy(m_focusedComponent, page);
        break;
    case Qt::Key_PageDown:
        stepBy(m_focusedComponent, -page);
        break;
    case Qt::Key_Home:
        // A step by the full row count is enough to reach the end from anywhere; stepBy clamps it.
        stepBy(m_focusedComponent, -c->rows);
        break;
    case Qt::Key_End:
        stepBy(m_focusedComponent, c->rows);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int next = m_focusedComponent + (event->key() == Qt::Key_Left ? -1 : 1);
        // At the outer columns the key goes to the base class, which leaves it for the parent to
        // use.
        if (next < 0 || next >= count) {
            QWidget::keyPressEvent(event);
            return;
        }
        setFocusedComponent(next);
        break;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PickerView::wheelEvent(QWheelEvent* event) {
    const int component = componentIndexAt(event->position().x());
    Component* c = componentAt(component);
    const int delta = event->angleDelta().y();
    // Ignoring the event lets a scroll area around the picker use it.
    if (!c || c->rows == 0 || delta == 0 || m_dragComponent >= 0) {
        event->ignore();
        return;
    }
    event->accept();
    // Touchpads send fractions of a notch; a row turns once a whole notch has come together.
    c->wheelRemainder += delta;
    // Division cuts towards zero, so both directions behave alike: three deltas of 50 make 150,
    // which gives one notch and leaves 30; -150 gives -1 and leaves -30.
    const int notches = c->wheelRemainder / kWheelNotch;
    c->wheelRemainder -= notches * kWheelNotch;
    if (notches != 0) {
        // Set before the step, because announceValue speaks for the focused component.
        m_focusedComponent = component;
        // Scrolling up brings earlier rows into the band, the opposite of the Up key.
        stepBy(component, -notches);
    }
}

void PickerView::mousePressEvent(QMouseEvent* event) {
    const int component = componentIndexAt(event->position().x());
    Component* c = componentAt(component);
    if (event->button() != Qt::LeftButton || !c || c->rows == 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Catching a turning wheel holds it where it is.
    m_caught = c->animation && c->animation->isRunning();
    // Follows the reading of m_caught, since this clears the animation. A choice still waiting for
    // the end of that turn is dropped, and the release settles the wheel anew.
    stopTurning(*c);
    m_focusedComponent = component;
    m_dragComponent = component;
    m_dragging = false;
    m_pressPos = event->position();
    // Drags are measured from this fixed start, not from move to move, so the rubber band is not
    // applied on top of itself.
    m_pressOffset = c->offset;
    m_samples.clear();
    m_samples.push_back({event->timestamp(), event->position().y()});
    update();
    event->accept();
}

void PickerView::mouseMoveEvent(QMouseEvent* event) {
    Component* c = componentAt(m_dragComponent);
    if (!c) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const double dy = event->position().y() - m_pressPos.y();
    // Until the pointer has gone the platform's drag distance, a press still counts as a tap. Once
    // dragging, moving back towards the start does not undo it.
    if (!m_dragging && std::abs(dy) >= QApplication::startDragDistance()) {
        m_dragging = true;
    }
    if (m_dragging) {
        // Moving down lowers the offset and so brings earlier rows into the band.
        c->offset = rubberBanded(*c, m_pressOffset - dy);
        update();
    }
    m_samples.push_back({event->timestamp(), event->position().y()});
    // Bounds the list during a long drag: the 33rd sample drops the oldest 16 and leaves 17.
    if (m_samples.size() > 32) {
        m_samples.erase(m_samples.begin(), m_samples.begin() + 16);
    }
    event->accept();
}

void PickerView::mouseReleaseEvent(QMouseEvent* event) {
    const int component = m_dragComponent;
    Component* c = componentAt(component);
    if (event->button() != Qt::LeftButton || !c) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before turnTo, which may commit at once and call the delegate; isTurning() would
    // otherwise still report a held wheel there.
    m_dragComponent = -1;
    event->accept();
    // A reload during the press may have emptied the wheel.
    if (c->rows == 0) {
        return;
    }
    const double h = rowHeight();
    if (!m_dragging) {
        // A tap turns the tapped row into the band.
        const double y = m_caught ? 0.0 : event->position().y() - height() / 2.0;
        // With a height of 200, rows of 40 and the wheel on row 3 (offset 120), a tap at y = 150
        // is 50 below the centre: 170 / 40 = 4.25, so row 4. For a caught wheel y is 0, and it
        // settles on the nearest row.
        const int row = std::clamp(static_cast<int>(std::lround((c->offset + y) / h)), 0, c->rows - 1);
        turnTo(component, row, kTap, true);
        return;
    }
    m_dragging = false;
    const std::uint64_t releasedAt = event->timestamp();
    const double releasedY = event->position().y();
    double speed = 0.0; // of the finger, pixels per second
    // Samples run from old to new, so the first one inside the window gives the average speed over
    // nearly all of it: 30 pixels in 60 ms make 500 per second. A finger that rested before
    // release has no sample there, and the speed stays 0.
    for (const Sample& s : m_samples) {
        // Adding the window to the sample time avoids an unsigned subtraction below zero, and the
        // strict comparison avoids dividing by zero.
        if (s.time + kVelocityWindowMs >= releasedAt && s.time < releasedAt) {
            speed = (releasedY - s.y) * 1000.0 / static_cast<double>(releasedAt - s.time);
            break;
        }
    }
    speed = std::clamp(speed, -kMaxFlingSpeed, kMaxFlingSpeed);
    // The finger's direction is opposite to the offset's. From offset 400 at 500 pixels per second
    // the wheel aims for 400 - 175 = 225, which with rows of 40 is 5.6 and so row 6.
    const double projected = c->offset - speed * kFlingSeconds;
    // The clamp also brings a wheel pulled past its end back to the first or last row.
    const int row = std::clamp(static_cast<int>(std::lround(projected / h)), 0, c->rows - 1);
    const double rows = std::abs(row * h - c->offset) / h;
    // Longer ways take longer: 4 rows need 0.45 seconds, and from 19 rows on the time stays at
    // 1.2.
    turnTo(component, row, Seconds(std::clamp(0.25 + 0.05 * rows, 0.25, 1.2)), true);
}

void PickerView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    announceFocusedPart();
    update();
}

void PickerView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void PickerView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The row height follows the font, so the old pixel offsets no longer match the rows.
        realign();
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        update();
    }
}

void PickerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRect band = bandRect();
    QColor bandColor = palette().color(QPalette::Text);
    // A faint tint of the text colour suits light and dark palettes alike. It is painted first, so
    // titles lie on top.
    bandColor.setAlphaF(0.07f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bandColor);
    painter.drawRoundedRect(QRectF(band), kBandRadius, kBandRadius);

    // This call also loads the components if need be, which makes the direct indexing of
    // m_components below valid.
    const int count = numberOfComponents();
    const double h = rowHeight();
    const double centre = height() / 2.0;
    const QFont baseFont = titleFont();
    const double enabledOpacity = isEnabled() ? 1.0 : 0.45;
    for (int i = 0; i < count; ++i) {
        const Component& c = m_components[static_cast<std::size_t>(i)];
        if (c.rows == 0) {
            continue;
        }
        const QRect column = columnRect(i);
        painter.save();
        painter.setClipRect(column);
        // Limits the work to rows near the band, so a long wheel costs no more titles than a short
        // one. At a height of 200 with rows of 40, that is ceil(2.5) + 1 = 4 rows either way.
        const int reach = static_cast<int>(std::ceil(centre / h)) + 1;
        const int middle = static_cast<int>(std::lround(c.offset / h));
        const int first = std::max(0, middle - reach);
        const int last = std::min(c.rows - 1, middle + reach);
        for (int row = first; row <= last; ++row) {
            // The vertical centre of the row; it meets the centre of the band when the offset
            // equals row * h.
            const double y = centre + row * h - c.offset;
            const double distance = std::abs(y - centre) / h;
            // Rows away from the band fade and shrink a little, as on a turning drum.
            QFont f = baseFont;
            // Two rows away the scale is 0.88, and it stops falling at 0.8.
            const double scale = std::max(0.8, 1.0 - 0.06 * distance);
            if (f.pointSizeF() > 0) {
                f.setPointSizeF(f.pointSizeF() * scale);
            }
            const AttributedString title = displayedTitle(row, i);
            // Two rows away half the opacity is left, and it does not fall below 0.15. A disabled
            // picker dims all of this further.
            painter.setOpacity(enabledOpacity * std::clamp(1.0 - 0.25 * distance, 0.15, 1.0));
            painter.setPen(title.foregroundColor);
            const QRectF rowRect(column.left() + kColumnPadding, y - h / 2.0,
                                 column.width() - 2 * kColumnPadding, h);
            // Fitting comes after the drum scaling, so a title already made smaller by distance
            // shrinks no more than it must; what still does not fit is elided below.
            f = shrunkToFit(f, title.text, rowRect.width());
            painter.setFont(f);
            const QString text =
                QFontMetrics(f).elidedText(title.text, Qt::ElideRight, static_cast<int>(rowRect.width()));
            painter.drawText(rowRect, Qt::AlignCenter, text);
        }
        // Also lifts the column's clip and the last row's opacity before the next column and the
        // focus ring.
        painter.restore();
    }

    if (hasFocus() && count > 0) {
        // Shows which component the keys turn.
        const QRect column = columnRect(std::clamp(m_focusedComponent, 0, count - 1));
        QRectF ring =
            QRectF(band.intersected(column.adjusted(kColumnPadding / 2, 0, -kColumnPadding / 2, 0)));
        // Pulls the ring in from the band's edge so its stroke has room inside it.
        ring.adjust(1.5, 1.5, -1.5, -1.5);
        painter.setOpacity(1.0);
        drawFocusRing(painter, ring, kBandRadius);
    }
}

} // namespace platform
