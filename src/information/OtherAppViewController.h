#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

#include <QVariantMap>

namespace Ui {
class OtherAppViewController;
}
namespace platform {
class ImageView;
class TextView;
} // namespace platform
class QLabel;
class QPushButton;

// One other application's page: its picture, its three texts and a link to learn more.
class OtherAppViewController : public platform::ViewController {
    Q_OBJECT
public:
    OtherAppViewController();
    ~OtherAppViewController() override;

    void viewDidLoad() override;
    void home_a();
    void moreinfo_a();

    // The application's entry of "OtherApps.plist".
    QVariantMap mAppDict;

    QLabel* m_ctrlTitle = nullptr;
    platform::ImageView* m_ctrlBgImage = nullptr;
    platform::TextView* m_ctrlText1 = nullptr;
    QPushButton* home_o = nullptr;
    QPushButton* moreinfo_o = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::OtherAppViewController& form);
    platform::ScreenForm<Ui::OtherAppViewController> m_form;
};
