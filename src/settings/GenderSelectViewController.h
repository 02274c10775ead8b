#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

namespace Ui {
class GenderSelectViewController;
}
class QLabel;
class QPushButton;

// Chooses the gender, and with it the session plan, the moment a picture button is tapped.
class GenderSelectViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit GenderSelectViewController(QString nibName = QStringLiteral("GenderSelectViewController"));
    ~GenderSelectViewController() override;

    void viewDidLoad() override;

    void BtnClickedMale();
    void BtnClickedFemale();
    // Marks the gender in force: this run's, else the stored one, else female.
    void setValues();
    void BtnClickedBack();

    // Whether the male button shows as chosen, as setValues() last marked it.
    bool showsMale() const { return m_bShowsMale; }

    QPushButton* m_ctrlBtnMale = nullptr;
    QPushButton* m_ctrlBtnFemale = nullptr;
    QLabel* m_ctrlLblMale = nullptr;
    QLabel* m_ctrlLblFemale = nullptr;
    QPushButton* m_ctrlBackBtn = nullptr;
    QLabel* m_ctrlLblTitle = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::GenderSelectViewController& form);
    void choose(bool male);

    platform::ScreenForm<Ui::GenderSelectViewController> m_form;
    bool m_bShowsMale = false;
};
