/*
 * Fills a results row with a localized title chosen by m_iIndex and a value text handed in by the
 * caller. The interface name picks both the form and the matching sizes, so formHeight can answer
 * before a cell exists. Set m_iIndex before calling setValues, which reads it for the title.
 */
#include "catalogue/ResultCommonCellView.h"

#include "ui_ResultCommonCellView.h"
#include "ui_ResultCommonCellView_iPad.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Style.h"

#include <QLabel>

#include <array>

namespace {
// In row order: row 1 takes the first key, row 7 the last.
constexpr std::array<const char*, 7> kTitles{
    "Lang_Initial_Reps",           "Lang_Min_Reps",   "Lang_Max_Reps",           "Lang_Average_Reps",
    "Lang_Percentage_Improvement", "Lang_Total_Reps", "Lang_Total_Calorie_Burnt"};

// The form's height and text sizes, phone and tablet.
struct Look {
    int height;
    int titleSize;
    int valueSize;
};
constexpr Look kPhone{48, 17, 18};
constexpr Look kPad{64, 21, 22};

const Look& lookOf(const QString& interfaceName) {
    // A name that is not a tablet interface gets the phone sizes.
    return platform::Device::isPadInterface(interfaceName) ? kPad : kPhone;
}

} // namespace

ResultCommonCellView::ResultCommonCellView(const QString& interfaceName, QWidget* parent)
    : TableViewCell(parent) {
    // Comes first because it sets the two label pointers styled below.
    m_form.load(interfaceName, this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(interfaceName);
    setBackgroundColor(Qt::white);
    setSeparatorInset(QMargins(18, 0, 18, 0));
    const Look& look = lookOf(interfaceName);
    platform::setTextLook(m_ctrlLblText, QColor(0x1F, 0x2A, 0x44), look.titleSize);
    platform::setTextLook(m_ctrlValue, QColor(0x33, 0x6B, 0xBC), look.valueSize, QFont::Bold);
}

int ResultCommonCellView::formHeight(const QString& interfaceName) {
    return lookOf(interfaceName).height;
}

ResultCommonCellView::~ResultCommonCellView() = default;

// A template because the two forms are separate types; both need labels with these names.
template <typename Form> void ResultCommonCellView::takeOutlets(Form& form) {
    m_ctrlLblText = form.m_ctrlLblText;
    m_ctrlValue = form.m_ctrlValue;
}

QString ResultCommonCellView::titleKey(int index) {
    // Index 1 gives entry 0 and 7 gives entry 6; 0 and 8 give the empty text.
    return index >= 1 && index <= static_cast<int>(kTitles.size())
               ? QLatin1String(kTitles[static_cast<std::size_t>(index - 1)])
               : QString();
}

void ResultCommonCellView::setValues(const QString& value) {
    const QString key = titleKey(m_iIndex);
    // Outside rows 1 to 7 the title keeps its present text and only the value changes.
    if (!key.isEmpty()) {
        m_ctrlLblText->setText(platform::localized(key));
    }
    m_ctrlValue->setText(value);
}
