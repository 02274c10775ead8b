#pragma once

#include "platform/ui/PickerView.h"
#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

namespace Ui {
class DifficultyViewController;
}
class QLabel;
class QPushButton;

// Chooses easy, medium or hard on a one-column picker; the choice is stored as soon as the picker settles.
class DifficultyViewController : public platform::ViewController,
                                 public platform::PickerViewDataSource,
                                 public platform::PickerViewDelegate {
    Q_OBJECT
public:
    explicit DifficultyViewController(QString nibName = QStringLiteral("DifficultyViewController"));
    ~DifficultyViewController() override;

    void viewDidLoad() override;
    void back();

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
    int numberOfRowsInComponent(platform::PickerView&, int) override { return 3; }
    platform::AttributedString attributedTitleForRow(platform::PickerView&, int row, int component) override;
    void didSelectRow(platform::PickerView& pickerView, int row, int component) override;

    // The localised title of a level's row; "Easy" for any other row.
    static QString titleForRow(int row);

    QLabel* titleLabel = nullptr;
    QLabel* levelLabel = nullptr;
    QPushButton* backButton = nullptr;
    platform::PickerView* difficultyPicker = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::DifficultyViewController& form);
    platform::ScreenForm<Ui::DifficultyViewController> m_form;
};
