#pragma once

#include "information/AnsweredPage.h"

// The News page: what is new in this version, with a link to the release notes.
class NewsViewController : public AnsweredPage {
    Q_OBJECT
public:
    NewsViewController();
    void btnLinkClicked();

    QPushButton* m_ctrlBtnLink = nullptr;

protected:
    QWidget* loadView() override;
    void linkTapped() override { btnLinkClicked(); }
};
