#pragma once

#include "platform/foundation/MailComposer.h"
#include "platform/ui/MailComposeResult.h"
#include "platform/ui/ViewController.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>

#include <functional>

namespace platform {

// The compose sheet, presented full screen inside the trainer: recipient, subject and body (plain, or
// HTML rendered). Send hands the message to the user's mail client through the mail service; Cancel
// drops it. The finish handler gets the result once, and its presenter dismisses the sheet there.
class MailComposeViewController : public ViewController {
    Q_OBJECT
public:
    using Result = MailComposeResult;
    using FinishHandler =
        std::function<void(MailComposeViewController& controller, Result result, const QString& error)>;

    MailComposeViewController();
    ~MailComposeViewController() override;

    // Whether the mail service has a mail client to hand messages to.
    static bool canSendMail();

    void setToRecipients(const QStringList& recipients);
    void setSubject(const QString& subject);
    void setMessageBody(const QString& body, bool isHtml);
    const MailMessage& message() const { return m_message; }

    // Colour of the bar's buttons, as the navigation bar's tint.
    void setTintColor(const QColor& color);
    QColor tintColor() const { return m_tint; }

    // Without a handler the sheet dismisses itself when finished.
    void setFinishHandler(FinishHandler handler);

    // What Send and Cancel do.
    void send();
    void cancel();

    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* sendButton() const { return m_sendButton; }
    QTextBrowser* bodyView() const { return m_body; }

protected:
    QWidget* loadView() override;

private:
    void finish(Result result, const QString& error);
    void showMessage();
    void applyTint();

    MailMessage m_message;
    QColor m_tint;
    FinishHandler m_finishHandler;
    bool m_finished = false;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_sendButton;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_recipients;
    QPointer<QLabel> m_subject;
    QPointer<QTextBrowser> m_body;
    QPointer<QWidget> m_bar;
};

} // namespace platform
