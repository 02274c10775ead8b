#include "catalogue/ResultCommonCellView.h"

#include "ui_ResultCommonCellView.h"
#include "ui_ResultCommonCellView_iPad.h"

#include "platform/Bundle.h"

#include <QLabel>

#include <array>

namespace {
constexpr std::array<const char*, 7> kTitles{
    "Lang_Initial_Reps",           "Lang_Min_Reps",   "Lang_Max_Reps",           "Lang_Average_Reps",
    "Lang_Percentage_Improvement", "Lang_Total_Reps", "Lang_Total_Calorie_Burnt"};
} // namespace

ResultCommonCellView::ResultCommonCellView(const QString& interfaceName, QWidget* parent)
    : TableViewCell(parent) {
    m_form.load(interfaceName, this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(interfaceName);
    setBackgroundColor(Qt::white);
    setSeparatorInset(QMargins(18, 0, 18, 0));
}

ResultCommonCellView::~ResultCommonCellView() = default;

template <typename Form> void ResultCommonCellView::takeOutlets(Form& form) {
    m_ctrlLblText = form.m_ctrlLblText;
    m_ctrlValue = form.m_ctrlValue;
}

QString ResultCommonCellView::titleKey(int index) {
    return index >= 1 && index <= static_cast<int>(kTitles.size())
               ? QLatin1String(kTitles[static_cast<std::size_t>(index - 1)])
               : QString();
}

void ResultCommonCellView::setValues(const QString& value) {
    const QString key = titleKey(m_iIndex);
    if (!key.isEmpty()) {
        m_ctrlLblText->setText(platform::localized(key));
    }
    m_ctrlValue->setText(value);
}
