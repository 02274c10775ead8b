#pragma once

#include "platform/ui/PickerView.h"
#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace Ui {
class RestpageViewController;
class RestpageViewController_iPad;
} // namespace Ui
namespace platform {
class Timer;
}
class QLabel;
class QPushButton;

// The pause after a timed exercise: counts the rest down, asks what was achieved, stores it once and
// leads on to the next exercise or to the session end.
class RestpageViewController : public platform::ViewController,
                               public platform::PickerViewDataSource,
                               public platform::PickerViewDelegate {
    Q_OBJECT
public:
    explicit RestpageViewController(QString nibName);
    ~RestpageViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    int numberOfComponentsInPickerView(platform::PickerView& pickerView) override;
    int numberOfRowsInComponent(platform::PickerView& pickerView, int component) override;
    platform::AttributedString attributedTitleForRow(platform::PickerView& pickerView, int row,
                                                     int component) override;

    // One second of rest less; stops at zero.
    void timeractive();
    void save_a();
    // Stores the achieved value with its calories and adds it to the running results.
    // Stores the row and adds the running result; false, with nothing added, when the row did not land.
    bool archieved(int achieved);
    void nextexe_a();
    // Presents the session end.
    void alertshow();

    QLabel* m_ctrlLblTitle = nullptr;
    QLabel* m_ctrlLblTimeRemain = nullptr;
    QLabel* remtime_o = nullptr;
    QLabel* next_ex = nullptr;
    QLabel* enterhowmany_o = nullptr;
    platform::PickerView* singlePicker = nullptr;
    QPushButton* save_o = nullptr;
    QPushButton* nextexe_o = nullptr;

    int sec = 0;
    // The run loop keeps a scheduled timer; the page only refers to it.
    std::weak_ptr<platform::Timer> timer;
    int m_iPopupTag = 0;

protected:
    QWidget* loadView() override;

private:
    template <typename Form> void takeOutlets(Form& form);
    void stopRest();

    platform::ScreenForm<Ui::RestpageViewController, Ui::RestpageViewController_iPad> m_form;
    bool m_bLeaving = false;
};
