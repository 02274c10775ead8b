/*
 * Shows one row of the calories results: a period's title and the calories burnt in it. The
 * constructor loads the form and styles its labels; setValues then fills them from m_iIndex and
 * m_dbCalorie, so both must be set before it is called.
 */
#include "catalogue/CaloriesResultCellView.h"

#include "ui_CaloriesResultCellView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Style.h"

#include <QLabel>

#include <array>

namespace {
// Ordered by row index: 0 is the last 24 hours, 3 the total.
constexpr std::array<const char*, 4> kTitles{"Lang_Last24Hrs", "Lang_LastWeek", "Lang_LastMonth",
                                             "Lang_Total"};
} // namespace

void CaloriesResultCellView::takeOutlets(Ui::CaloriesResultCellView& form) {
    m_ctrlLblText = form.m_ctrlLblText;
    m_ctrlLblValue = form.m_ctrlLblValue;
}

CaloriesResultCellView::CaloriesResultCellView(QWidget* parent) : TableViewCell(parent) {
    // Loading comes first because it sets the label pointers that the styling below uses.
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(QStringLiteral("CaloriesResultCellView"));
    setBackgroundColor(Qt::white);
    setSeparatorInset(QMargins(18, 0, 18, 0));
    platform::setTextLook(m_ctrlLblText, QColor(0x1F, 0x2A, 0x44), 19, QFont::DemiBold);
    platform::setTextLook(m_ctrlLblValue, QColor(0x33, 0x6B, 0xBC), 24, QFont::ExtraBold);
}

CaloriesResultCellView::~CaloriesResultCellView() = default;

// An index outside the table gives an empty string.
QString CaloriesResultCellView::titleKey(int index) {
    return index >= 0 && index < static_cast<int>(kTitles.size())
               ? QLatin1String(kTitles[static_cast<std::size_t>(index)])
               : QString();
}

void CaloriesResultCellView::setValues() {
    m_ctrlLblValue->setText(platform::format(QStringLiteral("%0.1lf"), {m_dbCalorie}));
    const QString key = titleKey(m_iIndex);
    // Without a key the title label keeps its present text, which the accessible name then
    // repeats.
    if (!key.isEmpty()) {
        m_ctrlLblText->setText(platform::localized(key));
    }
    // Read as one line: the period and its calories.
    setAccessibleName(m_ctrlLblText->text() + QStringLiteral(": ") + m_ctrlLblValue->text());
}
