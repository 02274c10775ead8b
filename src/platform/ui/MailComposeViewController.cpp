/*
 * Shows a mail message on a full-screen sheet and turns a press of Send or Cancel into one result.
 * The setters may run before or after the view is built: they store their value, and showMessage
 * and applyTint copy it into the widgets once those exist, which loadView also does as its last
 * step. Send and cancel both end in finish, which sets m_finished so that later presses do
 * nothing, then calls the handler or dismisses the sheet.
 */
#include "platform/ui/MailComposeViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/SheetBar.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

namespace platform {

namespace {

const QColor kDefaultTint(0, 122, 255);
const QColor kFieldName(142, 142, 147);
const QColor kText(28, 28, 30);

// Returned without a parent; the layout it is added to gives it one, and with it an owner.
QFrame* line() {
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Plain);
    separator->setFixedHeight(1);
    // A Plain frame line is drawn in the WindowText colour, so that is the role to set.
    setPaletteColor(separator, QPalette::WindowText, QColor(209, 209, 214));
    return separator;
}

// One "To:" or "Subject:" row: the field's name in grey, its value beside it.
QLabel* addField(QBoxLayout* column, const QString& name) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    auto* title = new QLabel(name);
    setPaletteColor(title, QPalette::WindowText, kFieldName);
    auto* value = new QLabel;
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Shown literally: left to detect the format itself, the label would render a subject such as
    // "<b>Hi</b>" as bold text.
    value->setTextFormat(Qt::PlainText);
    setPaletteColor(value, QPalette::WindowText, kText);
    // Keeps the name level with the first line when a long value wraps over several.
    row->addWidget(title, 0, Qt::AlignTop);
    row->addWidget(value, 1);
    column->addLayout(row);
    column->addWidget(line());
    return value;
}

} // namespace

MailComposeViewController::MailComposeViewController()
    : ViewController(QStringLiteral("MailComposeViewController")), m_tint(kDefaultTint) {
    setModalPresentationStyle(PresentationStyle::FullScreen);
}

MailComposeViewController::~MailComposeViewController() = default;

// A missing service counts as unable to send; send() reports the same case as Failed.
bool MailComposeViewController::canSendMail() {
    auto& service = Services::instance().mailComposer;
    return service && service->canSendMail();
}

void MailComposeViewController::setToRecipients(const QStringList& recipients) {
    m_message.toRecipients = recipients;
    showMessage();
}

void MailComposeViewController::setSubject(const QString& subject) {
    m_message.subject = subject;
    showMessage();
}

void MailComposeViewController::setMessageBody(const QString& body, bool isHtml) {
    m_message.body = body;
    m_message.isHtml = isHtml;
    showMessage();
}

void MailComposeViewController::setTintColor(const QColor& color) {
    // An invalid colour brings back the default tint rather than keeping the previous one.
    m_tint = color.isValid() ? color : kDefaultTint;
    applyTint();
}

void MailComposeViewController::setFinishHandler(FinishHandler handler) {
    m_finishHandler = std::move(handler);
}

QWidget* MailComposeViewController::loadView() {
    auto* view = new QWidget;
    // A child widget paints its palette's Window colour only with this set.
    view->setAutoFillBackground(true);
    setPaletteColor(view, QPalette::Window, Qt::white);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The subject has its own row; a long one would not fit between the buttons.
    const SheetBar sheet = makeSheetBar(
        QStringLiteral("mailBar"), localized(QStringLiteral("Lang_Mail_Cancel")),
        localized(QStringLiteral("Lang_Mail_NewMessage")), localized(QStringLiteral("Lang_Mail_Send")));
    m_cancelButton = sheet.left;
    m_sendButton = sheet.right;
    m_title = sheet.title;
    QFrame* bar = sheet.bar;
    column->addWidget(bar);
    column->addWidget(line());
    m_bar = bar;

    m_recipients = addField(column, localized(QStringLiteral("Lang_Mail_To")));
    m_subject = addField(column, localized(QStringLiteral("Lang_Mail_Subject")));

    m_body = new QTextBrowser;
    m_body->setFrameShape(QFrame::NoFrame);
    // The user edits and sends the message in the mail client; links in the body stay put here.
    m_body->setOpenLinks(false);
    m_body->setOpenExternalLinks(false);
    m_body->document()->setDocumentMargin(16);
    // The body alone stretches, so spare height goes to it and the hint stays at the bottom.
    column->addWidget(m_body, 1);

    auto* hint = new QLabel(localized(QStringLiteral("Lang_Mail_HandOff")));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setContentsMargins(16, 8, 16, 12);
    setPaletteColor(hint, QPalette::WindowText, kFieldName);
    column->addWidget(hint);

    // With the controller as context, the connection ends when it is destroyed, so the captured
    // pointer is not used afterwards.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_sendButton, &QPushButton::clicked, this, [this] { send(); });
    KeyboardFocus::setCancelButton(view, m_cancelButton);
    // Has to follow the creation of all the widgets: this brings in the tint and message set
    // before the view existed.
    applyTint();
    showMessage();
    return view;
}

void MailComposeViewController::showMessage() {
    // Null until loadView has run, and again once the view is destroyed. The one check covers both
    // labels too, as loadView makes them before the body in the same view.
    if (!m_body) {
        return;
    }
    // Recipients "a" and "b" read "a, b"; an empty list leaves the field blank.
    m_recipients->setText(m_message.toRecipients.join(QStringLiteral(", ")));
    m_subject->setText(m_message.subject);
    if (m_message.isHtml) {
        m_body->setHtml(m_message.body);
    } else {
        m_body->setPlainText(m_message.body);
    }
}

void MailComposeViewController::applyTint() {
    for (QPushButton* button : {m_cancelButton.data(), m_sendButton.data()}) {
        if (button) {
            setPaletteColor(button, QPalette::ButtonText, m_tint);
        }
    }
}

void MailComposeViewController::send() {
    if (m_finished) {
        return;
    }
    auto& service = Services::instance().mailComposer;
    if (!service) {
        finish(Result::Failed, QStringLiteral("No mail service"));
        return;
    }
    // Sent means only that the service accepted the message, not that it was delivered.
    if (service->handOff(m_message)) {
        finish(Result::Sent, {});
    } else {
        finish(Result::Failed, QStringLiteral("No mail program took the message"));
    }
}

void MailComposeViewController::cancel() {
    if (!m_finished) {
        finish(Result::Cancelled, {});
    }
}

void MailComposeViewController::finish(Result result, const QString& error) {
    // Set before the handler runs, so a send() or cancel() called from inside it returns at once.
    m_finished = true;
    for (QPushButton* button : {m_cancelButton.data(), m_sendButton.data()}) {
        if (button) {
            button->setEnabled(false);
        }
    }
    // Its presenter dismisses it from inside the handler; it must outlive the button's click.
    if (auto self = weak_from_this().lock()) {
        // Skipped when no shared_ptr owns the controller, since lock() then gives null.
        releaseLater(std::move(self));
    }
    if (m_finishHandler) {
        // Called through a copy, so a handler that replaces m_finishHandler does not destroy
        // itself while running.
        FinishHandler handler = m_finishHandler;
        handler(*this, result, error);
    } else {
        dismissViewController(true);
    }
}

} // namespace platform
