#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace platform {

// A message composed inside the trainer, ready for the user's mail client.
struct MailMessage {
    QStringList toRecipients;
    QString subject;
    QString body;
    bool isHtml = false;
};

// The mail service: whether a mail client is set up on this desktop, and handing a composed message to
// it, where the user sends it.
class MailComposer {
public:
    virtual ~MailComposer() = default;

    virtual bool canSendMail() = 0;
    // False when no mail client took the message.
    virtual bool handOff(const MailMessage& message) = 0;

    // The body as plain text: the text of an HTML body, a plain body as it stands.
    static QString plainBody(const MailMessage& message);
    // The mailto: link of the message (recipients, subject and plain body; lines end in CR LF).
    static QUrl mailtoUrl(const MailMessage& message);
};

// Asks xdg-mime for the mailto handler and opens mailto: links through the desktop.
std::unique_ptr<MailComposer> makeDesktopMailComposer();

} // namespace platform
