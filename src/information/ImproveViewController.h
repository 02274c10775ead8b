#pragma once

#include "information/AnsweredPage.h"

// The Improve page: a request for a review, offered from the fourth launch of a version on.
class ImproveViewController : public AnsweredPage {
    Q_OBJECT
public:
    ImproveViewController();
    void btnReviewClicked();

    QPushButton* m_ctrlBtnReview = nullptr;

protected:
    QWidget* loadView() override;
    void linkTapped() override { btnReviewClicked(); }
};
