#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

#include <QVariantMap>

#include <memory>

namespace Ui {
class RootViewController;
}
namespace platform {
struct Notification;
}
class AlertGUIView;
class QLabel;
class QPushButton;

// The home screen: root of the navigation stack and hub of the program.
class RootViewController : public platform::ViewController {
    Q_OBJECT
public:
    RootViewController();
    ~RootViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void start_a();
    void Do_Delayed_AfterAlert_Start();
    void start();
    void info_a();
    void result_a();
    void BtnClickedSettings();
    void otherapp_a();
    void difficultyClicked();
    void BtnClickedTips();
    void btnNewsClicked();
    void btnImproveClicked();
    void Handle_DisplayMoreResults(const platform::Notification& notification);
    void Handle_Event_Display_Cmn_Popup_Alert(const platform::Notification& notification);
    // The first entry of "Popup.plist" whose "Id" has that value; empty when none.
    QVariantMap Get_Popup_Dict(int popupId);
    void Show_CMNAlert_Screen();
    // The common pop-up view, built on first use; null when its form holds none.
    AlertGUIView* commonPopupView();
    // The daily rebuild of the reminders comes with the reminder settings.
    void Check_Assign_Notifications();
    // Tells the user, once, of a settings file or user database that could not be read and was set
    // aside, and where it is now.
    void tellSetAsideFiles();

    QPushButton* start_o = nullptr;
    QPushButton* info_o = nullptr;
    QPushButton* result_o = nullptr;
    QPushButton* otherapp_o = nullptr;
    QPushButton* difficultyButton = nullptr;
    QPushButton* musicButton = nullptr;
    QLabel* titleImageView = nullptr;
    QLabel* m_ctrlLblMainTitle = nullptr;
    QPushButton* m_ctrlBtnImprove = nullptr;
    QPushButton* m_ctrlBtnNews = nullptr;
    QPointer<QWidget> m_AlertGUIView;

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeOutlets(Ui::RootViewController& form);
    // Below the height the full menu needs, the tiles, the Start button and the gaps give way.
    void fitHeight(int height);

    // On tablets: the menu shell of that kind ("settings", "results" or "information").
    void openMenuShell(const QString& kind);
    // Screens of other folders, by the name the application registers them under
    // (platform::InterfaceRegistry::makeScreen).
    void push(const QString& screen);
    // The News and Improve pages cover the whole stack.
    void presentFullScreen(const QString& screen);

    // The logo, set when it first paints.
    void showLogo();

    platform::ScreenForm<Ui::RootViewController> m_form;
    bool m_notificationsCheckPending = false;
    bool m_compact = false;
    bool m_alertViewLoaded = false;
    bool m_logoPending = false;
    qreal m_logoRatio = 1.0;
};
