/*
 * Fills a row of the results menu from a fixed table of title keys and pictures. Whoever makes the
 * cell sets m_iIndex first and then calls setValues, which looks up both by that index.
 */
#include "catalogue/ResultsMenuCellView.h"

#include "ui_ResultsMenuCellView.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"

#include <QLabel>

#include <array>

namespace {

struct Entry {
    // A key for the localized texts, not the text shown.
    const char* title;
    const char* picture;
};

// The position here is the row number, so the order has to match what ResultsMenuViewController
// opens for each row.
constexpr std::array<Entry, 2> kEntries{{
    {"Lang_Exercise", "ResultExercise.png"},
    {"Lang_Calories", "ResultCalories.png"},
}};

bool known(int index) {
    return index >= 0 && index < static_cast<int>(kEntries.size());
}

} // namespace

void ResultsMenuCellView::takeOutlets(Ui::ResultsMenuCellView& form) {
    m_ctrlTitle = form.m_ctrlTitle;
    m_ctrlImage = form.m_ctrlImage;
}

ResultsMenuCellView::ResultsMenuCellView(QWidget* parent) : TableViewCell(parent) {
    // Sets the label and image pointers, which are null until then; the accessibility call below
    // needs the image.
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    setReuseIdentifier(QStringLiteral("ResultsMenuCellView"));
    setBackgroundColor(Qt::white);
    // The row's text says what the picture shows.
    platform::Accessibility::setDecorative(m_ctrlImage);
}

ResultsMenuCellView::~ResultsMenuCellView() = default;

QString ResultsMenuCellView::titleKey(int index) {
    return known(index) ? QLatin1String(kEntries[static_cast<std::size_t>(index)].title) : QString();
}

QString ResultsMenuCellView::pictureName(int index) {
    return known(index) ? QLatin1String(kEntries[static_cast<std::size_t>(index)].picture) : QString();
}

void ResultsMenuCellView::setValues() {
    // An index outside the table leaves title and picture unchanged; the arrow is set either way.
    if (known(m_iIndex)) {
        m_ctrlTitle->setText(platform::localized(titleKey(m_iIndex)));
        m_ctrlImage->setImage(platform::Bundle::main().imageNamed(pictureName(m_iIndex)));
    }
    setAccessoryType(AccessoryType::DisclosureIndicator);
}
