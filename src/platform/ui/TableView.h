#pragma once

#include "platform/foundation/Duration.h"
#include "platform/foundation/WeakDelegate.h"
#include "platform/ui/TableViewCellPool.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAccessibleInterface;
class QLabel;
class QPainter;
class QToolButton;

namespace platform {

class Animation;
class ScrollIndicator;
class TableView;
class TableViewKeyboard;

// A row's place in a table.
struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

// A row of a table, reusable by its identifier.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
    // The platform's built-in look: one text label along the cell.
    enum class CellStyle { Default };

    explicit TableViewCell(QWidget* parent = nullptr);
    // A cell of a built-in style, 320 × 44 until a table sizes it, as the platform makes a new cell.
    TableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
    ~TableViewCell() override;

    static constexpr QSize defaultCellSize() { return {320, 44}; }

    // The built-in style's label, from the left margin to the right, made on first use.
    QLabel* textLabel();
    // Where a screen adds its own views; a cell is its own content view.
    QWidget* contentView() { return this; }

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString& identifier) { m_reuseIdentifier = identifier; }
    QMargins separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const QMargins& inset);
    QMargins layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(const QMargins& margins) { m_layoutMargins = margins; }
    bool preservesSuperviewLayoutMargins() const { return m_preservesSuperviewMargins; }
    void setPreservesSuperviewLayoutMargins(bool preserves) { m_preservesSuperviewMargins = preserves; }
    void layoutIfNeeded();

    // Painted behind the cell's views; invalid (the default) paints nothing of its own.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    bool isSelected() const { return m_selected; }
    // Animated, the highlight fades out over fadeDuration() instead of going at once.
    virtual void setSelected(bool selected, bool animated);
    static constexpr Seconds fadeDuration() { return Seconds(0.3); }

    AccessoryType accessoryType() const { return m_accessory; }
    void setAccessoryType(AccessoryType type);
    // The detail button of DetailDisclosureButton, else nullptr.
    QToolButton* accessoryButton() const { return m_accessoryButton; }

    // The table showing the cell, or nullptr while it is pooled or on its own.
    TableView* tableView() const { return m_table; }
    // Selects the row as a tap does, for the keyboard and screen readers; nothing outside a table.
    void performTap();
    // What screen readers read for the cell: an item of its table's list, named by its accessible name
    // or else by the texts it shows, with a press that taps it. nullptr for anything else.
    static QAccessibleInterface* accessibleInterface(QObject* object);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TableView;
    friend class TableViewCellPool;
    void placeAccessory();

    QString m_reuseIdentifier;
    QMargins m_separatorInset{15, 0, 0, 0};
    QMargins m_layoutMargins{8, 8, 8, 8};
    bool m_preservesSuperviewMargins = true;
    QColor m_background;
    bool m_selected = false;
    bool m_pressed = false;
    // How strongly the selection highlight shows, 0 to 1.
    double m_highlight = 0.0;
    std::shared_ptr<Animation> m_fade;
    bool m_separatorVisible = true;
    AccessoryType m_accessory = AccessoryType::None;
    int m_accessoryMargin = 0;
    QToolButton* m_accessoryButton = nullptr;
    QPointer<TableView> m_table;
    QLabel* m_textLabel = nullptr;
};

// Fills a table: its sections, rows and cells.
class TableViewDataSource : public WeakDelegateTarget {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView*) { return 1; }
    // The empty text shows no header.
    virtual QString titleForHeaderInSection(TableView*, int) { return {}; }
    virtual int numberOfRowsInSection(TableView* table, int section) = 0;
    // A cell for the row, usually a reused one (Utility::getTableCellFromXib); the table takes it.
    virtual TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& indexPath) = 0;
};

// Sizes a table's rows and hears what the user does with them. Every call is optional.
class TableViewDelegate : public WeakDelegateTarget {
public:
    virtual ~TableViewDelegate() = default;
    virtual int heightForRowAtIndexPath(TableView*, const IndexPath&);
    virtual void didSelectRowAtIndexPath(TableView*, const IndexPath&) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView*, const IndexPath&) {}
    // Every change of the scroll position, by the user or in code.
    virtual void scrollViewDidScroll(TableView*) {}
};

// A scrolling list of sections of rows. Only the rows in view have cells; a cell that scrolls out goes
// to the reuse pool under its identifier. A finger or a left-mouse drag flicks it, the wheel scrolls it.
class TableView : public QScrollArea {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    static constexpr int defaultRowHeight() { return 44; }
    static constexpr int sectionHeaderHeight() { return 28; }

    // Neither is owned; each reads as none once it is gone.
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDataSource* dataSource() const;
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const;

    // Asks the data source again for everything and shows it.
    void reloadData();
    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    // Where the row lies in the table's content; empty for a row the table does not have.
    QRect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    // The cell showing that row, or nullptr when it is out of view or absent.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // Cells in view, top to bottom.
    std::vector<TableViewCell*> visibleCells() const;
    // The rows that lie in view, in order, whether or not their cells are made yet.
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // The header label of a section with a title, else nullptr.
    QLabel* headerViewForSection(int section) const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, bool animated);
    // Shows the scroll indicator for a moment when rows lie beyond what is seen: the hint, on arrival,
    // that there is more to scroll to. Nothing when every row is in view.
    void flashScrollIndicators();

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    // The row that shows the focus ring while the table has the keyboard (Return opens it).
    std::optional<IndexPath> keyboardRow() const;
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Shown below the last row (owned from then on); while there is one, no empty rows are drawn below.
    void setTableFooterView(QWidget* footer);
    QWidget* tableFooterView() const { return m_footer; }

    bool separatorsShown() const { return m_separators; }
    void setSeparatorsShown(bool shown);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);

    // As tall as its rows and footer, so a layout may give it no more than it shows.
    QSize sizeHint() const override;

    // A cell waiting for reuse under that identifier, taken from the pool; nullptr when none.
    TableViewCell* dequeueReusableCell(const QString& identifier);
    // Puts a cell back into the reuse pool.
    void enqueueReusableCell(TableViewCell* cell);
    // Takes a newly made cell in, hidden where its rows are shown, before it is laid out: under a style
    // sheet a cell styled without a parent is styled all over again when it moves in.
    void adoptNewCell(TableViewCell* cell);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // The keys and the focus go to the table's keyboard (TableViewKeyboard).
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TableViewCell;
    friend class TableViewKeyboard;
    struct Section {
        int top = 0;
        int headerHeight = 0;
        QString title;
        std::vector<int> rowTops;
        std::vector<int> rowHeights;
    };

    void layoutContent();
    void layoutVisibleRows();
    void cellTapped(TableViewCell* cell);
    void accessoryTapped(TableViewCell* cell);
    int contentHeight() const;
    int footerHeight() const;
    int rowsBottom() const;
    void paintEmptyRows(QPainter& painter, const QRect& area) const;
    bool hasRow(const IndexPath& indexPath) const;
    void scrollRowIntoView(const IndexPath& indexPath);

    QWidget* m_content;
    ScrollIndicator* m_indicator;
    WeakDelegate<TableViewDataSource> m_dataSource;
    WeakDelegate<TableViewDelegate> m_delegate;
    std::vector<Section> m_sections;
    std::map<IndexPath, QPointer<TableViewCell>> m_visible;
    std::vector<QPointer<QLabel>> m_headers;
    QPointer<QWidget> m_footer;
    std::optional<IndexPath> m_selected;
    bool m_separators = true;
    QColor m_separatorColor{200, 199, 204};
    TableViewCellPool m_pool;
    bool m_laying = false;
    int m_hintedHeight = -1;
    std::shared_ptr<Animation> m_scrollAnimation;
    std::unique_ptr<TableViewKeyboard> m_keyboard;
};

} // namespace platform
