#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

#include <QString>

namespace Ui {
class AnsweredPage;
}
namespace keys {
template <typename T> class SettingValue;
}
class QLabel;
class QPushButton;

// A full-screen page the home screen offers until the user answers it: a title, three texts, a link and
// a close button. Either button stores the answer first, so the page is not offered again even when the
// link then fails to open.
class AnsweredPage : public platform::ViewController {
    Q_OBJECT
public:
    // The localisation keys of a page's texts and link, and the user-defaults key of its answer.
    struct Keys {
        const char* title;
        const char* info1;
        const char* info2;
        const char* info3;
        const char* linkTitle;
        const char* linkUrl;
        const keys::SettingValue<QString>* answered;
    };

    AnsweredPage(const QString& interfaceName, const Keys& keys);
    ~AnsweredPage() override;

    void viewDidLoad() override;
    void setValues();
    void btnCloseClicked();

    QLabel* m_ctrlLblTitle = nullptr;
    QLabel* m_ctrlLblInfo1 = nullptr;
    QLabel* m_ctrlLblInfo2 = nullptr;
    QLabel* m_ctrlLblInfo3 = nullptr;

protected:
    QWidget* loadView() override;
    // Stores the answer, opens the link and, once the platform has answered, dismisses the page.
    void followLink();
    QPushButton* linkButton() const;
    virtual void linkTapped() = 0;

private:
    void takeOutlets(Ui::AnsweredPage& form);
    void storeAnswer();

    Keys m_keys;
    bool m_following = false;
    platform::ScreenForm<Ui::AnsweredPage> m_form;
};
