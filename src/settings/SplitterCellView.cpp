/*
 * Fills tablet menu rows from three constant tables, one for each menu type. rowsOf turns a type
 * into its table and rowOf picks an entry or null; the row count and lookups rest on these two, so
 * an unknown type or row ends in empty results. The order in each table must match the method list
 * for the same type in SplitterViewController::Row_Selected.
 */
#include "settings/SplitterCellView.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageView.h"

#include <QLabel>

#include <array>
#include <span>

namespace {

struct Row {
    const char* titleKey;
    const char* icon;
};

// The settings rows are the phone menu's, with music fourth and gender sixth.
constexpr std::array<Row, 6> kSettings{{
    {"Lang_Settings_BodyWeight", "BodyWeight.png"},
    {"Lang_Settings_Sessions", "sessions.png"},
    {"Lang_Settings_Reminder", "reminders.png"},
    {"Lang_Settings_Music", "music.png"},
    {"Lang_Settings_Difficulty", "level.png"},
    {"Lang_Gender", "Gender.png"},
}};
constexpr std::array<Row, 2> kResults{{
    {"Lang_Exercise", "ResultExercise.png"},
    {"Lang_Calories", "ResultCalories.png"},
}};
constexpr std::array<Row, 4> kInformation{{
    {"Lang_InfoList_GeneralInfo", "GeneralInfo.png"},
    {"Lang_InfoList_Exercise_List", "ExerciseList.png"},
    {"Lang_InfoList_Feedback", "Feedback.png"},
    {"Lang_InfoList_Misc", "Miscellaneous.png"},
}};

// The spans point into constexpr arrays that live as long as the program, so the entry pointers
// rowOf returns stay valid. An unknown type gives an empty span and thus a row count of 0.
std::span<const Row> rowsOf(int type) {
    switch (type) {
    case 1:
        return kSettings;
    case 2:
        return kResults;
    case 3:
        return kInformation;
    default:
        return {};
    }
}

const Row* rowOf(int type, int row) {
    const std::span<const Row> rows = rowsOf(type);
    // Type 2 has two entries, so row 1 is found and row 2 gives null.
    return row >= 0 && static_cast<std::size_t>(row) < rows.size() ? &rows[static_cast<std::size_t>(row)]
                                                                   : nullptr;
}

} // namespace

SplitterCellView::SplitterCellView(QWidget* parent) : NewSettingsCellView(parent) {
    setObjectName(QStringLiteral("SplitterCellView"));
    // Replaces the identifier set by the base constructor, so that these cells are not pooled
    // under the name of the phone menu's cells.
    setReuseIdentifier(QStringLiteral("SplitterCellView"));
    // A long title takes a second line in the narrow menu column rather than being cut.
    m_ctrlTitle->setWordWrap(true);
}

int SplitterCellView::rowCount(int type) {
    return static_cast<int>(rowsOf(type).size());
}

QString SplitterCellView::titleKey(int type, int row) {
    const Row* entry = rowOf(type, row);
    return entry ? QString::fromLatin1(entry->titleKey) : QString();
}

QString SplitterCellView::iconName(int type, int row) {
    const Row* entry = rowOf(type, row);
    return entry ? QString::fromLatin1(entry->icon) : QString();
}

// Hides the base class version, so it must be called through a SplitterCellView, with m_iType and
// m_iIndex both set: type 3 and row 1 show the exercise list entry.
void SplitterCellView::setValues() {
    const QString key = titleKey(m_iType, m_iIndex);
    m_ctrlTitle->setText(key.isEmpty() ? QString() : platform::localized(key));
    const QString icon = iconName(m_iType, m_iIndex);
    m_ctrlImage->setImage(icon.isEmpty() ? QPixmap() : platform::Bundle::main().imageNamed(icon));
    setAccessoryType(AccessoryType::DisclosureIndicator);
    setAccessibleName(m_ctrlTitle->text());
}
