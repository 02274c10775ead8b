/*
 * Shows a scrolling list of sections and rows while keeping cell widgets only for the rows in
 * view. reloadData() asks the data source and delegate for titles, counts and heights and stores
 * each row's top and height in m_sections; layoutContent() sizes the content from them, and
 * layoutVisibleRows() fetches, places and pools cells on each scroll or resize. All positions are
 * in content coordinates, with the scroll bar's value as the top of the view. Taps travel from the
 * cell through its m_table to cellTapped(), which updates the selection before it tells the
 * delegate. A new source or delegate takes full effect with the next reloadData().
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Animation.h"
#include "platform/foundation/DisplayChanges.h"
#include "platform/foundation/Easing.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ScrollIndicator.h"
#include "platform/ui/TableViewCellAccessible.h"
#include "platform/ui/TableViewKeyboard.h"

#include <QAccessible>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QScroller>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform {

namespace {

const QColor kHighlight(217, 217, 217);
const QColor kTint(0, 122, 255);
const QColor kHeaderBackground(242, 242, 247);
const QColor kHeaderText(109, 109, 114);
constexpr int kAccessoryWidth = 36;
constexpr int kDetailButtonWidth = 44;

// The table's content: cells and headers lie on it; it draws the empty rows below the last one.
class TableContent : public QWidget {
public:
    // The painting is handed in as a function because what to draw depends on the table's rows,
    // footer and separator settings, which this widget does not hold.
    explicit TableContent(std::function<void(QPainter&, const QRect&)> paint) : m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        m_paint(painter, event->rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> m_paint;
};

} // namespace

// Cells

TableViewCell::TableViewCell(QWidget* parent) : QWidget(parent) {}

// The style argument is ignored. The default size gives the cell sensible bounds before the table
// places it, so a label made in the meantime gets a usable rectangle.
TableViewCell::TableViewCell(CellStyle, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(parent) {
    m_reuseIdentifier = reuseIdentifier;
    resize(defaultCellSize());
}

// The label is made on first use, so a cell that lays out its own form never carries one. It is
// inset by the left separator inset on both sides and lowered beneath the cell's other children.
QLabel* TableViewCell::textLabel() {
    if (!m_textLabel) {
        m_textLabel = new QLabel(this);
        m_textLabel->setObjectName(QStringLiteral("textLabel"));
        m_textLabel->setGeometry(rect().adjusted(m_separatorInset.left(), 0, -m_separatorInset.left(), 0));
        m_textLabel->lower();
        m_textLabel->show();
    }
    return m_textLabel;
}

TableViewCell::~TableViewCell() {
    if (m_fade) {
        // The member is emptied before stop(), so whatever runs during the stop finds no fade in
        // progress.
        std::shared_ptr<Animation> fade = std::move(m_fade);
        fade->stop();
    }
}

// Runs a pending layout now instead of at the next event, for callers that need the children's
// final geometry at once.
void TableViewCell::layoutIfNeeded() {
    if (QLayout* l = layout()) {
        l->activate();
    }
}

void TableViewCell::setSeparatorInset(const QMargins& inset) {
    m_separatorInset = inset;
    update();
}

// An invalid colour takes the fill away again, leaving what the style sheet paints.
void TableViewCell::setBackgroundColor(const QColor& color) {
    m_background = color;
    update();
}

// m_selected is the state and m_highlight, from 0 to 1, is how strongly it is painted. Only an
// animated deselection of a cell that still shows some highlight fades; every other change is
// immediate. Any running fade is stopped first, or it would go on lowering the highlight of a cell
// just selected again.
void TableViewCell::setSelected(bool selected, bool animated) {
    m_selected = selected;
    if (m_fade) {
        std::shared_ptr<Animation> fade = std::move(m_fade);
        fade->stop();
    }
    if (selected || !animated || m_highlight <= 0.0) {
        m_highlight = selected ? 1.0 : 0.0;
        update();
        return;
    }
    // Fading from the present strength keeps an interrupted fade smooth: from 0.6, half the
    // progress gives 0.3. The callback holds a QPointer, so a cell deleted in the middle of a fade
    // is left alone.
    const double from = m_highlight;
    QPointer<TableViewCell> self(this);
    m_fade = Animation::start(fadeDuration(), [self, from](double progress) {
        if (self) {
            self->m_highlight = from * (1.0 - progress);
            self->update();
            DisplayChanges::noteRect(self, self->rect());
        }
    });
    m_fade->setChangesReported(true);
}

void TableViewCell::setAccessoryType(AccessoryType type) {
    if (type == m_accessory) {
        return;
    }
    m_accessory = type;
    delete m_accessoryButton;
    m_accessoryButton = nullptr;
    // The form's own layout keeps clear of the accessory.
    QMargins margins = contentsMargins();
    // The margin added for the old accessory comes off before the new one goes on, so changes do
    // not pile up and the form's own margin survives. With an own margin of 8, an indicator makes
    // it 8 + 36 = 44, a detail button then 44 - 36 + 44 = 52, and None brings back 8.
    margins.setRight(margins.right() - m_accessoryMargin);
    m_accessoryMargin = 0;
    if (type == AccessoryType::DetailDisclosureButton) {
        m_accessoryButton = new QToolButton(this);
        m_accessoryButton->setObjectName(QStringLiteral("accessoryButton"));
        m_accessoryButton->setText(QStringLiteral("i"));
        m_accessoryButton->setAccessibleName(QStringLiteral("More information"));
        m_accessoryButton->setCursor(Qt::PointingHandCursor);
        m_accessoryButton->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: 2px solid %1; border-radius: 12px; font: bold "
                           "italic 14px; background: transparent; }")
                .arg(kTint.name()));
        m_accessoryButton->show();
        // The button takes the mouse press itself, so a click on it reaches accessoryTapped()
        // without selecting the row. A cell not yet placed by a table has no m_table and ignores
        // the click.
        connect(m_accessoryButton, &QToolButton::clicked, this, [this] {
            if (m_table) {
                m_table->accessoryTapped(this);
            }
        });
        m_accessoryMargin = kDetailButtonWidth;
    } else if (type != AccessoryType::None) {
        m_accessoryMargin = kAccessoryWidth;
    }
    margins.setRight(margins.right() + m_accessoryMargin);
    setContentsMargins(margins);
    placeAccessory();
    update();
}

void TableViewCell::placeAccessory() {
    if (m_accessoryButton) {
        const int side = 24;
        // Centred in the 44-pixel column and then moved 4 to the left: in a cell 320 wide and 44
        // high the button lies at x = 282, y = 10, and ends 14 short of the right edge.
        m_accessoryButton->setGeometry(width() - kDetailButtonWidth + (kDetailButtonWidth - side) / 2 - 4,
                                       (height() - side) / 2, side, side);
    }
}

void TableViewCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_textLabel) {
        m_textLabel->setGeometry(rect().adjusted(m_separatorInset.left(), 0, -m_separatorInset.left(), 0));
    }
    placeAccessory();
}

void TableViewCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Style sheets first, so that a cell colour set in code wins.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_background.isValid()) {
        painter.fillRect(rect(), m_background);
    }
    // Painted over the background and under the accessory and separator, so those stay visible in
    // a selected row. At full strength it hides the cell's own background completely.
    if (m_highlight > 0.0) {
        QColor highlight = kHighlight;
        highlight.setAlphaF(static_cast<float>(std::clamp(m_highlight, 0.0, 1.0)));
        painter.fillRect(rect(), highlight);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const int mid = height() / 2;
    const int right = width() - 16;
    if (m_accessory == AccessoryType::DisclosureIndicator) {
        painter.setPen(QPen(QColor(196, 196, 199), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath chevron;
        chevron.moveTo(right - 5, mid - 7);
        chevron.lineTo(right + 1, mid);
        chevron.lineTo(right - 5, mid + 7);
        painter.drawPath(chevron);
    } else if (m_accessory == AccessoryType::Checkmark) {
        painter.setPen(QPen(kTint, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath check;
        check.moveTo(right - 12, mid);
        check.lineTo(right - 6, mid + 6);
        check.lineTo(right + 2, mid - 7);
        painter.drawPath(check);
    }
    if (m_separatorVisible && m_table) {
        // The one-pixel line filled as a span: the same pixels as an aliased drawLine() from the inset to
        // the last column, without stroking it pixel by pixel.
        const int from = m_separatorInset.left();
        const int to = width() - 1 - m_separatorInset.right();
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The smaller end and the absolute length keep the span valid even if the insets cross in
        // a narrow cell. With a width of 320 and insets of 15 and 0 it starts at 15 and is 305
        // wide, ending in column 319.
        painter.fillRect(QRect(std::min(from, to), height() - 1, std::abs(to - from) + 1, 1),
                         m_table->separatorColor());
    }
}

// A press only shows the highlight; the row becomes selected on release. A cell without a table,
// or another mouse button, leaves the event to the default handling.
void TableViewCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_table) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    m_pressed = true;
    if (!m_selected) {
        m_highlight = 1.0;
        update();
    }
}

void TableViewCell::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_pressed = false;
    // A drag that turned into scrolling ends outside (the scroller moves the release away).
    const bool inside = rect().contains(event->position().toPoint());
    if (!inside || !m_table) {
        // The press is called off, so its highlight goes, unless the row was selected before and
        // has to keep it.
        if (!m_selected) {
            m_highlight = 0.0;
            update();
        }
        return;
    }
    QPointer<TableView> table = m_table;
    // This has to stay the last step: the delegate called from here may reload the table or remove
    // the cell, so no member may be used afterwards. The highlight from the press stays on, since
    // the tap selects the row.
    table->cellTapped(this);
}

// Takes the same way as a mouse release inside the cell, without the press and its highlight
// beforehand.
void TableViewCell::performTap() {
    if (TableView* table = m_table) {
        table->cellTapped(this);
    }
}

QAccessibleInterface* TableViewCell::accessibleInterface(QObject* object) {
    return TableViewCellAccessible::create(object);
}

int TableViewDelegate::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return TableView::defaultRowHeight();
}

// Table

TableView::TableView(QWidget* parent)
    : QScrollArea(parent),
      m_content(
          new TableContent([this](QPainter& painter, const QRect& area) { paintEmptyRows(painter, area); })),
      m_indicator(nullptr), m_pool(m_content) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin indicator while it moves stands in for the scroll bar, as on a phone.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table sizes the content itself in layoutContent(); a resizable widget would be fitted to
    // the viewport by the scroll area instead.
    setWidgetResizable(false);
    m_content->setObjectName(QStringLiteral("tableContent"));
    setWidget(m_content);
    m_indicator = new ScrollIndicator(Qt::Vertical, viewport());
    // Its ring is drawn over the row the keyboard stands on.
    m_keyboard = std::make_unique<TableViewKeyboard>(*this, m_content);
    setFocusPolicy(Qt::StrongFocus);
    Accessibility::setRole(this, QAccessible::List);

    // One gesture per view: a left-mouse drag; a finger comes as such a drag too, since touches that no
    // widget takes reach the table as mouse events.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(viewport());
    // This is a copy, so the changes below count only once they are handed back with
    // setScrollerProperties().
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    // The press is held back for a tenth of a second, so a quick drag starts scrolling before a
    // cell lights up. The drag distance is in metres, so 3 mm of movement starts a scroll.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.1);
    properties.setScrollMetric(QScrollerProperties::DragStartDistance, 0.003);
    scroller->setScrollerProperties(properties);
}

TableView::~TableView() {
    if (m_scrollAnimation) {
        std::shared_ptr<Animation> animation = std::move(m_scrollAnimation);
        animation->stop();
    }
    QScroller::ungrabGesture(viewport());
}

void TableView::setDataSource(TableViewDataSource* dataSource) {
    m_dataSource = dataSource;
}

TableViewDataSource* TableView::dataSource() const {
    return m_dataSource.get();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    m_delegate = delegate;
}

TableViewDelegate* TableView::delegate() const {
    return m_delegate.get();
}

// Rebuilds the table's whole geometry from the source. The old cells go to the pool first, so the
// source can take them out again when layoutContent() asks for the new rows. Without a source the
// table ends up empty, and negative counts or heights count as zero.
void TableView::reloadData() {
    for (auto& [indexPath, cell] : m_visible) {
        if (cell) {
            enqueueReusableCell(cell);
        }
    }
    m_visible.clear();
    for (const auto& header : m_headers) {
        delete header.data();
    }
    m_headers.clear();
    m_sections.clear();

    TableViewDataSource* source = dataSource();
    TableViewDelegate* sizes = delegate();
    const int sectionCount = source ? std::max(0, source->numberOfSectionsInTableView(this)) : 0;
    int top = 0;
    for (int s = 0; s < sectionCount; ++s) {
        Section section;
        section.top = top;
        section.title = source->titleForHeaderInSection(this, s);
        section.headerHeight = section.title.isEmpty() ? 0 : sectionHeaderHeight();
        top += section.headerHeight;
        const int rows = std::max(0, source->numberOfRowsInSection(this, s));
        for (int r = 0; r < rows; ++r) {
            const int height =
                sizes ? std::max(0, sizes->heightForRowAtIndexPath(this, {s, r})) : defaultRowHeight();
            // Tops run on from section to section. With a header of 30 and rows of 44 and 60, the
            // rows start at 30 and 74, and the next section starts at 134.
            section.rowTops.push_back(top);
            section.rowHeights.push_back(height);
            top += height;
        }
        m_sections.push_back(std::move(section));
        if (!m_sections.back().title.isEmpty()) {
            auto* header = new QLabel(m_sections.back().title.toUpper(), m_content);
            header->setObjectName(QStringLiteral("tableSectionHeader"));
            Accessibility::setHeading(header);
            header->setIndent(15);
            header->setAutoFillBackground(true);
            QPalette palette = header->palette();
            palette.setColor(QPalette::Window, kHeaderBackground);
            palette.setColor(QPalette::WindowText, kHeaderText);
            header->setPalette(palette);
            QFont font = header->font();
            font.setPixelSize(13);
            header->setFont(font);
            header->show();
            m_headers.emplace_back(header);
        } else {
            // An untitled section still gets an entry, so that m_headers and m_sections share the
            // same index.
            m_headers.emplace_back(nullptr);
        }
    }
    // The selection is kept by position: if its index path still exists, whatever row now stands
    // there is shown as selected. Otherwise it is dropped, so that m_selected always names an
    // existing row after a reload.
    if (m_selected && (m_selected->section >= numberOfSections() ||
                       m_selected->row >= numberOfRowsInSection(m_selected->section))) {
        m_selected.reset();
    }
    // Told after the new sections are in place and before the layout, which reports to the
    // keyboard again through rowsLaidOut().
    m_keyboard->rowsReloaded();
    layoutContent();
}

bool TableView::hasRow(const IndexPath& indexPath) const {
    return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

// An unknown section counts as having no rows, which lets callers check a whole index path by
// comparing its row alone.
int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return 0;
    }
    return static_cast<int>(m_sections[static_cast<std::size_t>(section)].rowTops.size());
}

// The rectangle is in content coordinates and exists for rows out of view too. It is empty for an
// unknown row and also for a row of zero height.
QRect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section)) {
        return {};
    }
    const Section& section = m_sections[static_cast<std::size_t>(indexPath.section)];
    const auto row = static_cast<std::size_t>(indexPath.row);
    return {0, section.rowTops[row], viewport()->width(), section.rowHeights[row]};
}

// Gives null for a row out of view, even if it exists, because only laid-out rows have a cell.
TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    const auto it = m_visible.find(indexPath);
    return it == m_visible.end() ? nullptr : it->second.data();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (const auto& [indexPath, shown] : m_visible) {
        if (shown && shown == cell) {
            return indexPath;
        }
    }
    return std::nullopt;
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> cells;
    for (const auto& [indexPath, cell] : m_visible) {
        if (cell) {
            cells.push_back(cell);
        }
    }
    return cells;
}

// Worked out from the geometry and not from m_visible, so a row whose cell the source failed to
// give is listed too. With the view from 100 to 300, a row ending at 100 or starting at 300 is
// left out, while one that shows a single pixel is in.
std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> rows;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[static_cast<std::size_t>(s)];
        for (std::size_t r = 0; r < section.rowTops.size(); ++r) {
            if (section.rowHeights[r] > 0 && section.rowTops[r] + section.rowHeights[r] > top &&
                section.rowTops[r] < bottom) {
                rows.push_back({s, static_cast<int>(r)});
            }
        }
    }
    return rows;
}

// Null both for an unknown section and for one without a title.
QLabel* TableView::headerViewForSection(int section) const {
    if (section < 0 || section >= static_cast<int>(m_headers.size())) {
        return nullptr;
    }
    return m_headers[static_cast<std::size_t>(section)];
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    const QRect row = rectForRowAtIndexPath(indexPath);
    if (row.isEmpty()) {
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // A row near the end cannot reach the top of the view: with content of 1000 and a viewport of
    // 400, a row at 800 scrolls to 600.
    const int target = std::clamp(row.top(), bar->minimum(), bar->maximum());
    // An earlier scroll still running would keep setting the bar and pull the view away from the
    // new target.
    if (m_scrollAnimation) {
        std::shared_ptr<Animation> running = std::move(m_scrollAnimation);
        running->stop();
    }
    if (!animated) {
        bar->setValue(target);
        return;
    }
    const int from = bar->value();
    QPointer<QScrollBar> guard(bar);
    m_scrollAnimation = Animation::start(Seconds(0.3), [guard, from, target](double p) {
        if (guard) {
            const double e = Easing::at(Easing::Scroll, p);
            guard->setValue(from + static_cast<int>(std::lround((target - from) * e)));
        }
    });
}

void TableView::flashScrollIndicators() {
    m_indicator->place(verticalScrollBar()->value(), contentHeight(), viewport()->height());
    m_indicator->flash(ScrollIndicator::hintSeconds());
}

// Unlike a tap, this does not call the delegate. A row out of view is only remembered in
// m_selected; layoutVisibleRows() marks its cell when it comes into view.
void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section)) {
        return;
    }
    if (m_selected && *m_selected != indexPath) {
        deselectRowAtIndexPath(*m_selected, animated);
    }
    m_selected = indexPath;
    if (TableViewCell* cell = cellForRowAtIndexPath(indexPath)) {
        cell->setSelected(true, animated);
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    if (m_selected == indexPath) {
        m_selected.reset();
    }
    if (TableViewCell* cell = cellForRowAtIndexPath(indexPath)) {
        cell->setSelected(false, animated);
    }
}

// The table owns its footer: the one before is deleted, and the new one becomes a child of the
// content, so it scrolls with the rows. Null just removes it.
void TableView::setTableFooterView(QWidget* footer) {
    if (m_footer == footer) {
        return;
    }
    delete m_footer.data();
    m_footer = footer;
    if (footer) {
        footer->setParent(m_content);
        footer->show();
    }
    layoutContent();
}

// Cells out of view need no change here, as layoutVisibleRows() sets the flag on each cell it
// fetches. The content is repainted as well, for the lines of the empty rows.
void TableView::setSeparatorsShown(bool shown) {
    m_separators = shown;
    for (TableViewCell* cell : visibleCells()) {
        cell->m_separatorVisible = shown;
        cell->update();
    }
    m_content->update();
}

void TableView::setSeparatorColor(const QColor& color) {
    m_separatorColor = color;
    for (TableViewCell* cell : visibleCells()) {
        cell->update();
    }
    m_content->update();
}

// Where the rows end and the footer begins. A last section without rows ends below its header.
int TableView::rowsBottom() const {
    if (m_sections.empty()) {
        return 0;
    }
    const Section& last = m_sections.back();
    return last.rowTops.empty() ? last.top + last.headerHeight : last.rowTops.back() + last.rowHeights.back();
}

int TableView::footerHeight() const {
    if (!m_footer) {
        return 0;
    }
    // A footer never given a size (a bare widget) takes its natural height, nothing for an empty one.
    return m_footer->testAttribute(Qt::WA_Resized) ? m_footer->height()
                                                   : std::max(0, m_footer->sizeHint().height());
}

int TableView::contentHeight() const {
    return rowsBottom() + footerHeight();
}

// Asks for the full height of the content, so a layout with enough room can show the table without
// scrolling.
QSize TableView::sizeHint() const {
    return {QScrollArea::sizeHint().width(), contentHeight() + 2 * frameWidth()};
}

void TableView::layoutContent() {
    // The surrounding layout is told only when the height has really changed. This method also
    // runs on every resize, and telling it each time would set off needless layout work.
    if (contentHeight() != m_hintedHeight) {
        m_hintedHeight = contentHeight();
        updateGeometry();
    }
    const int width = viewport()->width();
    // The content is at least as tall as the viewport, so that short tables have an area below the
    // last row on which to paint the empty ones. It must be resized before the scroll bar is read,
    // because the bar's maximum follows from its size.
    m_content->resize(width, std::max(contentHeight(), viewport()->height()));
    for (std::size_t s = 0; s < m_sections.size() && s < m_headers.size(); ++s) {
        if (QLabel* header = m_headers[s]) {
            header->setGeometry(0, m_sections[s].top, width, m_sections[s].headerHeight);
        }
    }
    if (m_footer) {
        m_footer->setGeometry(0, rowsBottom(), width, footerHeight());
    }
    // Content shorter than before may leave the table scrolled past its end.
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(std::min(bar->value(), bar->maximum()));
    // Needed even when the bar has not moved, since no scroll event then brings the rows up to
    // date.
    layoutVisibleRows();
    m_content->update();
}

// Brings the cells in line with the scroll position. Cells of rows still in view move from
// m_visible to `shown`, missing ones come from the source, and what is left in m_visible has gone
// out of view. Those leftovers are pooled only at the end: when the view moves from rows 0-9 to
// 1-10, the cell of row 0 cannot yet serve row 10 and is free from the next pass on.
void TableView::layoutVisibleRows() {
    // Source code called below may scroll or resize the table and so lead back here while the maps
    // are half moved; such an inner call does nothing.
    if (m_laying) {
        return;
    }
    m_laying = true;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int width = viewport()->width();
    std::map<IndexPath, QPointer<TableViewCell>> shown;
    TableViewDataSource* source = dataSource();
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[static_cast<std::size_t>(s)];
        for (std::size_t r = 0; r < section.rowTops.size(); ++r) {
            const int rowTop = section.rowTops[r];
            const int rowHeight = section.rowHeights[r];
            if (rowTop + rowHeight <= top || rowTop >= bottom || rowHeight == 0) {
                continue;
            }
            const IndexPath indexPath{s, static_cast<int>(r)};
            QPointer<TableViewCell> cell;
            if (auto it = m_visible.find(indexPath); it != m_visible.end() && it->second) {
                cell = it->second;
                m_visible.erase(it);
            } else if (source) {
                cell = source->cellForRowAtIndexPath(this, indexPath);
                if (!cell) {
                    // The row stays blank, and the source is asked again at the next layout while
                    // the row is in view.
                    log(QStringLiteral("TableView: no cell for row %1 of section %2").arg(r).arg(s));
                    continue;
                }
                cell->m_table = this;
                cell->m_pressed = false;
                cell->m_separatorVisible = m_separators;
                // A cell from the pool may still carry the highlight or a fade of its former row,
                // so its state is set outright and without animation.
                cell->setSelected(m_selected == indexPath, false);
            }
            if (!cell) {
                continue;
            }
            if (cell->parentWidget() != m_content) {
                cell->setParent(m_content);
            }
            cell->setGeometry(0, rowTop, width, rowHeight);
            // Also needed after the change of parent above, since setParent() hides a widget.
            cell->show();
            shown[indexPath] = cell;
        }
    }
    // Rows that left the view go to the pool.
    // A named pair rather than a structured binding: clang 14 (the fuzz build) cannot capture one.
    for (auto& visible : m_visible) {
        auto& cell = visible.second;
        // The source may hand out a widget that stood at another row before. Such a cell is in use
        // again and must not go to the pool as well.
        if (cell && std::none_of(shown.begin(), shown.end(),
                                 [&cell](const auto& entry) { return entry.second == cell; })) {
            enqueueReusableCell(cell);
        }
    }
    m_visible = std::move(shown);
    m_indicator->place(top, contentHeight(), viewport()->height());
    // Cleared before the keyboard is told, so that a scroll it makes in rowsLaidOut() can lay out
    // the rows again.
    m_laying = false;
    if (m_keyboard) {
        m_keyboard->rowsLaidOut();
    }
}

// Moves the view by the least amount that shows the row, and not at all if it is already inside.
// The row has to exist, since its rectangle is used unchecked.
void TableView::scrollRowIntoView(const IndexPath& indexPath) {
    const QRect row = rectForRowAtIndexPath(indexPath);
    QScrollBar* bar = verticalScrollBar();
    if (row.top() < bar->value()) {
        bar->setValue(row.top());
    } else if (row.bottom() >= bar->value() + viewport()->height()) {
        // QRect::bottom() is the last pixel inside the row, hence the added 1. A row at 400 of
        // height 44 ends at 443, so a viewport of 300 scrolls to 144.
        bar->setValue(row.bottom() + 1 - viewport()->height());
    }
}

void TableView::paintEmptyRows(QPainter& painter, const QRect& area) const {
    if (m_footer || !m_separators) {
        return;
    }
    // Without a footer the empty space below the rows shows separators of empty rows, as on the phone.
    painter.setPen(m_separatorColor);
    const int start = rowsBottom();
    // Each line lies on the last pixel of an empty row. If the rows end at 132 and the default
    // height is 44, the lines are at 175, 219 and so on, and only those inside the area to repaint
    // are drawn.
    for (int y = start + defaultRowHeight() - 1; y <= area.bottom(); y += defaultRowHeight()) {
        if (y >= area.top()) {
            painter.drawLine(15, y, m_content->width() - 1, y);
        }
    }
}

// The selection, the highlight and the keyboard's row are settled before the delegate is called,
// so its code sees the table in its new state and may change or reload it. Tapping the row already
// selected reports it again.
void TableView::cellTapped(TableViewCell* cell) {
    const std::optional<IndexPath> indexPath = indexPathForCell(cell);
    if (!indexPath) {
        return;
    }
    if (m_selected && *m_selected != *indexPath) {
        deselectRowAtIndexPath(*m_selected, false);
    }
    m_selected = *indexPath;
    cell->setSelected(true, false);
    m_keyboard->rowTapped(*indexPath);
    if (TableViewDelegate* d = delegate()) {
        d->didSelectRowAtIndexPath(this, *indexPath);
    }
}

// Reports the row without touching the selection.
void TableView::accessoryTapped(TableViewCell* cell) {
    const std::optional<IndexPath> indexPath = indexPathForCell(cell);
    if (!indexPath) {
        return;
    }
    if (TableViewDelegate* d = delegate()) {
        d->accessoryButtonTappedForRowWithIndexPath(this, *indexPath);
    }
}

std::optional<IndexPath> TableView::keyboardRow() const {
    // Also asked by screen readers while the cells go with the table.
    return m_keyboard && hasFocus() ? m_keyboard->row() : std::nullopt;
}

// The keyboard helper has first say; keys it does not take keep the scroll area's usual behaviour.
void TableView::keyPressEvent(QKeyEvent* event) {
    if (!m_keyboard->keyPressed(event)) {
        QScrollArea::keyPressEvent(event);
    }
}

void TableView::focusInEvent(QFocusEvent* event) {
    QScrollArea::focusInEvent(event);
    m_keyboard->focusIn(event);
}

void TableView::focusOutEvent(QFocusEvent* event) {
    QScrollArea::focusOutEvent(event);
    m_keyboard->placeRing();
}

void TableView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutContent();
}

// The base class moves the content first, and the rows are then laid out for the new position. The
// delegate comes last, so it finds the cells already in place. It hears of scrolling done in code
// too, because that also arrives here through the scroll bar.
void TableView::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    layoutVisibleRows();
    if (dy != 0) {
        m_indicator->flash();
    }
    if (TableViewDelegate* d = delegate()) {
        d->scrollViewDidScroll(this);
    }
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier) {
    return m_pool.take(identifier);
}

void TableView::adoptNewCell(TableViewCell* cell) {
    m_pool.adopt(cell);
}

// Cells come here when reloadData() clears the table and when layoutVisibleRows() finds them out
// of view.
void TableView::enqueueReusableCell(TableViewCell* cell) {
    m_pool.put(cell);
}

} // namespace platform
