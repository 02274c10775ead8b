#pragma once

#include <QString>

namespace platform {
class ViewController;
}

// The feedback mail of the feedback screen and the tips and information page: a Yes/No question, then
// the mail composer with the feedback recipient, subject and plain body; no state.
struct FeedbackMail {
    enum class Form {
        // The question as its title, no message, No added first (tips and information page).
        TitleNoFirst,
        // No title, the question as its message, Yes added first (feedback screen).
        MessageYesFirst,
    };

    // The no-mail alert when this desktop cannot send mail, else the question; `presenter` shows both
    // and, after Yes, the composer.
    static void start(platform::ViewController* presenter, Form form);
    static void displayComposerSheet(platform::ViewController* presenter);
    // The one address every feedback mail goes to, configured with the build.
    static QString feedbackRecipient();
};
