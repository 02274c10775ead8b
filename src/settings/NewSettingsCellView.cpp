/*
 * Shows one settings-menu row whose title key and icon file come from a constant table. The owner
 * sets m_iIndex and then calls setValues, which looks both up by that index. The static helpers
 * let a table's delegate measure a cell or tint it, and they accept a null cell. The paint and
 * focus overrides draw a ring on the focused row and scroll it into view.
 */
#include "settings/NewSettingsCellView.h"

#include "ui_NewSettingsCellView.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Style.h"

#include <QLabel>
#include <QPainter>

#include <array>

namespace {

struct Row {
    const char* titleKey;
    const char* icon;
};

// The order has to agree with the switch in NewSettingsViewCtrler::Row_Selected: entry 3 is
// gender, and case 3 there opens the gender screen. The size comes from rowCount(), so an extra
// entry fails to compile, while one too few leaves a row of null pointers.
constexpr std::array<Row, NewSettingsCellView::rowCount()> kRows{{
    {"Lang_Settings_BodyWeight", "BodyWeight.png"},
    {"Lang_Settings_Sessions", "sessions.png"},
    {"Lang_Settings_Reminder", "reminders.png"},
    {"Lang_Gender", "Gender.png"},
    {"Lang_Settings_Difficulty", "level.png"},
    {"Lang_Settings_Music", "music.png"},
}};

} // namespace

void NewSettingsCellView::takeOutlets(Ui::NewSettingsCellView& form) {
    m_ctrlTitle = form.m_ctrlTitle;
    m_ctrlImage = form.m_ctrlImage;
}

NewSettingsCellView::NewSettingsCellView(QWidget* parent) : TableViewCell(parent) {
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(QStringLiteral("NewSettingsCellView"));
    setFocusPolicy(Qt::StrongFocus);
    // The cell's accessible name is already its title, so the icon has nothing to add for a screen
    // reader.
    platform::Accessibility::setDecorative(m_ctrlImage);
}

NewSettingsCellView::~NewSettingsCellView() = default;

QWidget* NewSettingsCellView::contentView() const {
    return m_form->contentView;
}

QString NewSettingsCellView::titleKey(int row) {
    // The sign is tested before the cast, since -1 as a size_t would become a huge index.
    return row >= 0 && row < rowCount() ? QString::fromLatin1(kRows[static_cast<std::size_t>(row)].titleKey)
                                        : QString();
}

QString NewSettingsCellView::iconName(int row) {
    return row >= 0 && row < rowCount() ? QString::fromLatin1(kRows[static_cast<std::size_t>(row)].icon)
                                        : QString();
}

// Needs m_iIndex set first. Title and image are overwritten even for an unknown row, so a reused
// cell keeps nothing of its former row. Not virtual: SplitterCellView hides it with its own, and
// the pointer's static type decides which one runs.
void NewSettingsCellView::setValues() {
    const QString key = titleKey(m_iIndex);
    m_ctrlTitle->setText(key.isEmpty() ? QString() : platform::localized(key));
    const QString icon = iconName(m_iIndex);
    m_ctrlImage->setImage(icon.isEmpty() ? QPixmap() : platform::Bundle::main().imageNamed(icon));
    setAccessoryType(AccessoryType::DisclosureIndicator);
    setAccessibleName(m_ctrlTitle->text());
}

int NewSettingsCellView::heightOfFreshCell(platform::TableViewCell* cell, platform::TableView* table) {
    if (!cell) {
        return platform::TableView::defaultRowHeight();
    }
    // Read before the cell is handed to the pool or deleted, because it must not be touched
    // afterwards.
    const int height = cell->height();
    if (table) {
        table->enqueueReusableCell(cell);
    } else {
        delete cell;
    }
    return height;
}

platform::TableViewCell* NewSettingsCellView::coloured(platform::TableViewCell* cell) {
    // The cast gives null for a null cell or one of another type; both are returned unchanged.
    if (auto* row = qobject_cast<NewSettingsCellView*>(cell)) {
        row->setBackgroundColor(row->contentView()->palette().color(QPalette::Window));
    }
    return cell;
}

void NewSettingsCellView::paintEvent(QPaintEvent* event) {
    TableViewCell::paintEvent(event);
    if (hasFocus()) {
        // The keyboard focus ring of every form, along the row.
        QPainter painter(this);
        // The inset keeps the ring inside the row: a cell of 300 by 44 gets a ring rectangle of
        // 295 by 39 starting at 2.5, 2.5.
        platform::drawFocusRing(painter, QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 8);
    }
}

void NewSettingsCellView::focusInEvent(QFocusEvent* event) {
    TableViewCell::focusInEvent(event);
    if (platform::TableView* table = tableView()) {
        table->ensureWidgetVisible(this, 0, 0);
    }
    // paintEvent decides on the ring from hasFocus(), so gaining or losing focus needs a repaint.
    update();
}

void NewSettingsCellView::focusOutEvent(QFocusEvent* event) {
    TableViewCell::focusOutEvent(event);
    update();
}
