#pragma once

#include "platform/ui/PickerView.h"
#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

namespace Ui {
class ReminderViewCtrler;
}
namespace platform {
class Switch;
}
class ExercisesAppDelegate;
class QLabel;
class QPushButton;

// Edits the reminder schedule: on or off, every 1 to 7 days, at a time in steps of 5 minutes. Nothing is
// stored while it is shown; leaving it stores the schedule and rebuilds the reminders.
class ReminderViewCtrler : public platform::ViewController,
                           public platform::PickerViewDataSource,
                           public platform::PickerViewDelegate {
    Q_OBJECT
public:
    explicit ReminderViewCtrler(QString nibName = QStringLiteral("ReminderViewCtrler"));
    ~ReminderViewCtrler() override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // The switch was turned (also called without a turn): asks for permission when on.
    void SwitchChanged();
    // After a permission answer: switches off with a warning unless notifications are allowed.
    void checkAndShowNotoficationDisabledAlert();
    void Add_Notify_Dates();
    void back();

    int numberOfComponentsInPickerView(platform::PickerView& pickerView) override;
    int numberOfRowsInComponent(platform::PickerView& pickerView, int component) override;
    QString accessibilityLabelForComponent(platform::PickerView& pickerView, int component) override;
    platform::AttributedString attributedTitleForRow(platform::PickerView& pickerView, int row,
                                                     int component) override;

    QLabel* titleLabel = nullptr;
    QPushButton* backButton = nullptr;
    platform::PickerView* m_ctrlPickerNotifyEvery = nullptr;
    platform::PickerView* m_ctrlPickerNotifyTime = nullptr;
    QLabel* m_ctrlLblEvery = nullptr;
    QLabel* m_ctrlLblAt = nullptr;
    QLabel* m_ctrlLblAlarm = nullptr;
    platform::Switch* m_ctrlIsNotify = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::ReminderViewCtrler& form);
    void setPickersEnabled(bool enabled);
    void saveSchedule(ExercisesAppDelegate& delegate);

    platform::ScreenForm<Ui::ReminderViewCtrler> m_form;
};
