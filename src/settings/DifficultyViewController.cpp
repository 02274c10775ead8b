/*
 * Shows the three difficulty levels on a picker and stores the selected row as the level. The
 * screen opens on the level the application delegate reports, and a settled pick goes straight to
 * the settings, so going back has nothing left to save. The row number is the level itself, which
 * ties the stored value, the starting row and the titles to one order.
 */
#include "settings/DifficultyViewController.h"

#include "ui_DifficultyViewController.h"

#include "core/ExercisesAppDelegate.h"
#include "core/SettingKeys.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

using platform::localized;

DifficultyViewController::DifficultyViewController(QString nibName) : ViewController(std::move(nibName)) {}

DifficultyViewController::~DifficultyViewController() = default;

void DifficultyViewController::takeOutlets(Ui::DifficultyViewController& form) {
    titleLabel = form.titleLabel;
    levelLabel = form.levelLabel;
    backButton = form.backButton;
    difficultyPicker = form.difficultyPicker;
}

QWidget* DifficultyViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(backButton);

    // The picker asks this controller for its rows and titles, so it is connected before
    // viewDidLoad() selects a row.
    difficultyPicker->setDataSource(this);
    difficultyPicker->setDelegate(this);
    connect(backButton, &QPushButton::clicked, this, [this] { back(); });
    return view;
}

void DifficultyViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    backButton->setText(localized("RETURN"));
    setBackButton(backButton);
    platform::Accessibility::setHeading(titleLabel);
    titleLabel->setText(localized("Difficulty"));
    levelLabel->setText(localized("LevelLabel"));
    difficultyPicker->setAccessibleName(titleLabel->text());

    // Medium is the starting row when there is no application delegate to ask.
    int level = 1;
    if (auto* delegate = ExercisesAppDelegate::shared()) {
        level = delegate->getDifficulty(nullptr, nullptr);
    }
    difficultyPicker->selectRow(level, 0, false);
    setFirstFocus(difficultyPicker);

    if (platform::Device::isPad()) {
        backButton->hide();
    }
}

void DifficultyViewController::back() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

// Row 0 reaches "Easy" through the default case. Reordering the titles would change what an
// already stored level means.
QString DifficultyViewController::titleForRow(int row) {
    switch (row) {
    case 1:
        return localized("Medium");
    case 2:
        return localized("Hard");
    default:
        return localized("Easy");
    }
}

platform::AttributedString DifficultyViewController::attributedTitleForRow(platform::PickerView&, int row,
                                                                           int) {
    return {titleForRow(row), QColor()};
}

// Reads the row back from the picker's only column instead of using the arguments, so a pick of
// "Hard" saves 2.
void DifficultyViewController::didSelectRow(platform::PickerView& pickerView, int, int) {
    keys::kDifficulty.save(pickerView.selectedRow(0));
}
