#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

namespace Ui {
class FeedbackViewController;
}
class QLabel;
class QPushButton;

// Feedback: a suggestion by mail and the rate link, each with a line on what it does.
class FeedbackViewController : public platform::ViewController {
    Q_OBJECT
public:
    FeedbackViewController();
    ~FeedbackViewController() override;

    void viewDidLoad() override;
    void BtnClickedFeedback();
    void BtnClickedReview();
    void BtnClickedBack();

    QLabel* m_ctrlLblTitle = nullptr;
    QLabel* m_ctrlLblFeedback = nullptr;
    QLabel* m_ctrlLblReview = nullptr;
    QPushButton* btnFeedback = nullptr;
    QPushButton* btnReview = nullptr;
    QPushButton* backButton = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::FeedbackViewController& form);
    platform::ScreenForm<Ui::FeedbackViewController> m_form;
};
