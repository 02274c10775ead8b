/*
 * Shows one row of the information menu from a fixed table of title keys and picture names. The
 * constructor loads the form; the owner then sets m_iIndex and calls setValues. A reused cell
 * needs these two steps again, since changing the number alone refreshes nothing.
 */
#include "information/InfoListCellView.h"

#include "ui_InfoListCellView.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"

#include <QLabel>

#include <array>

namespace {

struct Entry {
    const char* title;
    const char* picture;
};

// The order is a contract with InfoListViewController, which opens screens by row position: moving
// an entry means moving its case in Row_Selected too.
constexpr std::array<Entry, 4> kEntries{{
    {"Lang_InfoList_GeneralInfo", "GeneralInfo.png"},
    {"Lang_InfoList_Exercise_List", "ExerciseList.png"},
    {"Lang_InfoList_Feedback", "Feedback.png"},
    {"Lang_InfoList_Misc", "Miscellaneous.png"},
}};

} // namespace

void InfoListCellView::takeOutlets(Ui::InfoListCellView& form) {
    m_ctrlTitle = form.m_ctrlTitle;
    m_ctrlImage = form.m_ctrlImage;
}

InfoListCellView::InfoListCellView(QWidget* parent) : TableViewCell(parent) {
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(QStringLiteral("InfoListCellView"));
    setBackgroundColor(Qt::white);
    // The row's text says what the picture shows.
    platform::Accessibility::setDecorative(m_ctrlImage);
}

InfoListCellView::~InfoListCellView() = default;

QString InfoListCellView::titleKey(int index) {
    // The range check comes before the array access: index 3 reads kEntries[2], the feedback
    // entry, while 0 and 5 give an empty string.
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
