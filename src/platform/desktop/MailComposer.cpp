/*
 * Hands a message to the desktop's mail program as a mailto link. canSendMail asks xdg-mime
 * whether a program is registered for such links; handOff builds the link with mailtoUrl, which
 * gets its text from plainBody because mailto carries plain text only. A true result from handOff
 * means the link was passed on, not that anything was sent.
 */
#include "platform/foundation/MailComposer.h"

#include "platform/foundation/Log.h"

#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>

namespace platform {

namespace {

// xdg-mime answers from a few small files; a stuck one must not freeze the screen for long.
constexpr int kStartTimeoutMs = 1000;
constexpr int kQueryTimeoutMs = 2000;

class DesktopMailComposer final : public MailComposer {
public:
    // Blocks the caller, for about four seconds at worst: one to start, two to answer and one
    // after a kill. A successful exit with blank output means that no mail program is registered,
    // so the output decides.
    bool canSendMail() override {
        QProcess query;
        query.setProcessChannelMode(QProcess::SeparateChannels);
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                 QStringLiteral("x-scheme-handler/mailto")});
        if (!query.waitForStarted(kStartTimeoutMs)) {
            log(QStringLiteral("Mail: cannot ask xdg-mime for a mail program (%1)").arg(query.errorString()));
            return false;
        }
        if (!query.waitForFinished(kQueryTimeoutMs)) {
            query.kill();
            query.waitForFinished(kStartTimeoutMs);
            log(QStringLiteral("Mail: xdg-mime did not answer in time"));
            return false;
        }
        if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
            return false;
        }
        return !QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty();
    }

    bool handOff(const MailMessage& message) override {
        const QUrl url = mailtoUrl(message);
        if (!QDesktopServices::openUrl(url)) {
            log(QStringLiteral("Mail: no mail program took the message"));
            return false;
        }
        return true;
    }
};

} // namespace

// Plain messages come back untouched, while HTML ones are also trimmed: "<p>Hi</p><p>&nbsp;</p>"
// becomes "Hi", a line break and a blank, and ends as "Hi".
QString MailComposer::plainBody(const MailMessage& message) {
    if (!message.isHtml) {
        return message.body;
    }
    QTextDocument document;
    document.setHtml(message.body);
    QString text = document.toPlainText();
    // Empty paragraphs (&nbsp;) leave blanks at the ends of lines.
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \\t]+$"),
                                                   QRegularExpression::MultilineOption);
    text.replace(trailingBlanks, QString());
    return text.trimmed();
}

// Blank recipients are skipped. A comma inside an address is encoded, so the joining commas remain
// the only separators; likewise the subject "A & B" becomes A%20%26%20B and cannot start a new
// field.
QUrl MailComposer::mailtoUrl(const MailMessage& message) {
    QStringList recipients;
    for (const QString& recipient : message.toRecipients) {
        const QString address = recipient.trimmed();
        if (!address.isEmpty()) {
            recipients.append(QString::fromLatin1(QUrl::toPercentEncoding(address, "@")));
        }
    }
    QByteArray encoded = "mailto:" + recipients.join(QLatin1Char(',')).toLatin1();
    QStringList fields;
    if (!message.subject.isEmpty()) {
        fields.append(QStringLiteral("subject=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(message.subject)));
    }
    QString body = plainBody(message);
    if (!body.isEmpty()) {
        // Line breaks are first all reduced to \n and then widened to the \r\n that mailto asks
        // for. Widening directly would turn an existing \r\n into \r\r\n.
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        fields.append(QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(body)));
    }
    if (!fields.isEmpty()) {
        encoded += '?' + fields.join(QLatin1Char('&')).toLatin1();
    }
    // The parts are already percent-encoded; strict parsing gives an invalid URL for a malformed
    // one instead of repairing it quietly.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

std::unique_ptr<MailComposer> makeDesktopMailComposer() {
    return std::make_unique<DesktopMailComposer>();
}

} // namespace platform
