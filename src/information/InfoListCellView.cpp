#include "information/InfoListCellView.h"

#include "ui_InfoListCellView.h"

#include "platform/Accessibility.h"
#include "platform/Bundle.h"
#include "platform/ImageView.h"

#include <QLabel>

#include <array>

namespace {

struct Entry {
    const char* title;
    const char* picture;
};

constexpr std::array<Entry, 4> kEntries{{
    {"Lang_InfoList_GeneralInfo", "GeneralInfo.png"},
    {"Lang_InfoList_Exercise_List", "ExerciseList.png"},
    {"Lang_InfoList_Feedback", "Feedback.png"},
    {"Lang_InfoList_Misc", "Miscellaneous.png"},
}};

} // namespace

InfoListCellView::InfoListCellView(QWidget* parent)
    : TableViewCell(parent), ui(std::make_unique<Ui::InfoListCellView>()) {
    ui->setupUi(this);
    setReuseIdentifier(QStringLiteral("InfoListCellView"));
    setBackgroundColor(Qt::white);
    m_ctrlTitle = ui->m_ctrlTitle;
    m_ctrlImage = ui->m_ctrlImage;
    // The row's text says what the picture shows.
    platform::Accessibility::setDecorative(m_ctrlImage);
}

InfoListCellView::~InfoListCellView() = default;

QString InfoListCellView::titleKey(int index) {
    return index >= 1 && index <= 4 ? QLatin1String(kEntries[static_cast<std::size_t>(index - 1)].title)
                                    : QString();
}

QString InfoListCellView::pictureName(int index) {
    return index >= 1 && index <= 4 ? QLatin1String(kEntries[static_cast<std::size_t>(index - 1)].picture)
                                    : QString();
}

void InfoListCellView::setValues() {
    m_ctrlTitle->setText(platform::localized(titleKey(m_iIndex)));
    m_ctrlImage->setImage(platform::Bundle::main().imageNamed(pictureName(m_iIndex)));
    setAccessoryType(AccessoryType::DisclosureIndicator);
}
