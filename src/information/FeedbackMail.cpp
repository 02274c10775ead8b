/*
 * Leads from a tap to a prepared mail in two steps: start checks that mail can be sent and asks
 * the question, and its Yes action calls displayComposerSheet. The same presenter shows the alert
 * and the composer. Since the user may answer much later, the callbacks hold that presenter
 * through a guarded pointer and check it before use.
 */
#include "information/FeedbackMail.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/MailComposeViewController.h"

#include <QPointer>

using platform::localized;

void FeedbackMail::start(platform::ViewController* presenter, Form form) {
    if (!presenter) {
        return;
    }
    if (!platform::MailComposeViewController::canSendMail()) {
        Utility::displayAlertView(QString(), localized(QStringLiteral("Lang_CannotSendMail_Alert")),
                                  localized(QStringLiteral("Lang_OK")), presenter);
        return;
    }
    const QString question = localized(QStringLiteral("Lang_Suggestion_Alert"));
    const bool titled = form == Form::TitleNoFirst;
    auto alert =
        platform::AlertController::create(titled ? question : QString(), titled ? QString() : question);
    QPointer<platform::ViewController> target(presenter);
    // If the presenter is destroyed while the question is open, Yes does nothing.
    const auto yes = [target] {
        if (target) {
            displayComposerSheet(target);
        }
    };
    using Style = platform::AlertController::ActionStyle;
    if (titled) {
        alert->addAction(localized(QStringLiteral("Lang_No")), Style::Default);
        alert->addAction(localized(QStringLiteral("Lang_Yes")), Style::Default, yes);
        // The index follows the order of adding: No is action 0 here and action 1 in the other
        // branch. Reordering the actions without changing it would make Yes the cancel action.
        alert->setCancelAction(0);
    } else {
        alert->addAction(localized(QStringLiteral("Lang_Yes")), Style::Default, yes);
        alert->addAction(localized(QStringLiteral("Lang_No")), Style::Default);
        alert->setCancelAction(1);
    }
    presenter->presentViewController(alert, true);
}

// Expects a non-null presenter and a desktop that can send mail; start has checked these, and
// nothing here checks them again.
void FeedbackMail::displayComposerSheet(platform::ViewController* presenter) {
    auto composer = std::make_shared<platform::MailComposeViewController>();
    QPointer<platform::ViewController> target(presenter);
    // The handler uses the controller it is passed; capturing the shared `composer` in its own
    // handler would make it keep itself alive.
    composer->setFinishHandler([target](platform::MailComposeViewController& controller,
                                        platform::MailComposeViewController::Result result, const QString&) {
        Utility::logMailComposeResult(result);
        if (target) {
            target->dismissViewController(true);
        } else {
            // With the presenter gone, the composer has to dismiss itself.
            controller.dismissViewController(true);
        }
    });
    composer->setTintColor(Utility::getComposerTint());
    composer->setToRecipients({feedbackRecipient()});
    composer->setSubject(localized(QStringLiteral("Lang_Suggestions_Subject")));
    composer->setMessageBody(localized(QStringLiteral("Lang_Suggestions_Body")), false);
    presenter->presentViewController(composer, true);
}

QString FeedbackMail::feedbackRecipient() {
    return platform::UserDefaults::textOf(
        platform::Bundle::main().infoValue(QStringLiteral("FeedbackRecipient")));
}
