/*
 * Declares a page whose outlet pointers stay null until loadView() has run, so viewDidLoad() and
 * setValues() may only be called after it.
 */
#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

namespace Ui {
class MiscellaneousViewController;
}
namespace platform {
class ImageView;
}
class QLabel;
class QPushButton;

// The version of the trainer and two links.
class MiscellaneousViewController : public platform::ViewController {
    Q_OBJECT
public:
    MiscellaneousViewController();
    ~MiscellaneousViewController() override;

    void viewDidLoad() override;
    void setValues();
    void BtnClicked1();
    void BtnClicked2();
    void BtnClickedBack();

    // These point at widgets of the form loaded into the view; the class itself never deletes
    // them.
    QLabel* m_ctrlLblTitle = nullptr;
    QLabel* m_ctrlLblInfo = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* backButton = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::MiscellaneousViewController& form);
    platform::ScreenForm<Ui::MiscellaneousViewController> m_form;
};
