#pragma once

#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

namespace Ui {
class AlertGUIView;
}
class QLabel;
class QPushButton;
namespace platform {
class ImageView;
}

// The common pop-up of a session's end: title, description, optional picture and two buttons, slid up
// over the home screen from below and away again. Yes carries out the entry's e-mail or link action.
class AlertGUIView : public QWidget {
    Q_OBJECT
public:
    explicit AlertGUIView(QWidget* parent = nullptr);
    ~AlertGUIView() override;

    static constexpr platform::Seconds slideDuration() { return platform::Seconds(0.5); }

    // The first entry of "Popup.plist", read afresh, whose "Id" has that value; empty when none. Logs
    // each entry it looks at.
    static QVariantMap popupEntry(int popupId);
    // A property-list value as readable text for log lines: dictionaries in braces, arrays in
    // parentheses, texts quoted where they need it.
    static QString describe(const QVariant& value);

    // The entry of m_iAlertTag.
    QVariantMap Get_Dict();
    void Set_Values();
    void Slide_Hide_View();
    void BtnClick_Yes();
    void BtnClick_No();
    void displayComposerSheet(const QString& subject, const QString& body, const QString& recipient,
                              bool isHtml);
    void mailComposeController(platform::MailComposeViewController& controller,
                               platform::MailComposeViewController::Result result, const QString& error);

    QLabel* m_ctrlTitle = nullptr;
    QLabel* m_ctrlDetail = nullptr;
    platform::ImageView* m_ctrlImgBg = nullptr;
    QPushButton* m_ctrlBtnYes = nullptr;
    QPushButton* m_ctrlBtnNo = nullptr;
    int m_iAlertTag = 0;
    // The home screen; it presents the composer and the alerts. Not owned.
    QPointer<platform::ViewController> m_ParentViewController;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeOutlets(Ui::AlertGUIView& form);
    platform::ScreenForm<Ui::AlertGUIView> m_form;
    QPointer<QWidget> m_watchedParent;
};
