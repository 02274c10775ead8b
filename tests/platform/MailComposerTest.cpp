/*
 * Checks how a mail message becomes a mailto: link, when the desktop can take one, and how the
 * compose sheet ends. The link tests compare encoded URLs, and the desktop tests replace the
 * xdg-mime program and the mailto handler with their own. The sheet tests present the sheet over a
 * home screen and collect results from its finish handler, which also dismisses it. A fake mail
 * composer takes the hand-offs there, so its record shows what was sent.
 */
#include "platform/foundation/MailComposer.h"
#include "Fakes.h"
#include "RecordingController.h"
#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Services.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using platform::MailComposer;
using platform::MailComposeViewController;
using platform::MailMessage;
using Result = platform::MailComposeViewController::Result;

namespace {

constexpr platform::Seconds kSlide = platform::ViewController::presentationDuration();

// Takes mailto: links in place of the desktop's mail client.
class MailtoCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

TEST(MailComposer, MailtoLinkCarriesRecipientSubjectAndPlainBody) {
    struct Case {
        const char* name;
        // Filled in the order recipients, subject, body, and whether the body is HTML.
        MailMessage message;
        // A line break becomes %0D%0A and a plus sign in an address %2B. Empty parts are left out,
        // and so is a blank recipient, which reduces the last case to a bare mailto:. An HTML
        // paragraph holding only a non-breaking space gives an empty line.
        const char* url;
    } cases[] = {
        {"plain",
         {{"coach@example.org"}, "Hi & bye?", "Line one\nLine 2", false},
         "mailto:coach@example.org?subject=Hi%20%26%20bye%3F&body=Line%20one%0D%0ALine%202"},
        {"html",
         {{"a@example.org", "b+c@example.org"},
          "Note",
          "<p>Dear <b>you</b></p><p>&nbsp;</p><p>Bye</p>",
          true},
         "mailto:a@example.org,b%2Bc@example.org?subject=Note&body=Dear%20you%0D%0A%0D%0ABye"},
        {"no recipient", {{}, "Only a subject", "", false}, "mailto:?subject=Only%20a%20subject"},
        {"nothing", {{" "}, "", "", false}, "mailto:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared in encoded form, because a decoded URL would hide the difference between a plus
        // sign and %2B.
        EXPECT_EQ(MailComposer::mailtoUrl(c.message).toEncoded(), QByteArray(c.url));
    }
    EXPECT_EQ(MailComposer::plainBody({{}, "", "<h1>Title</h1><p>Text</p>", true}), "Title\nText");
    // Without the HTML flag, tags are part of the text and stay as they were typed.
    EXPECT_EQ(MailComposer::plainBody({{}, "", "<b>as typed</b>", false}), "<b>as typed</b>");
}

TEST(MailComposer, DesktopComposerAsksXdgMimeForAMailtoHandler) {
    struct Case {
        const char* name;
        const char* script; // nullptr: no xdg-mime at all
        bool canSend;
    } cases[] = {
        {"handler set", "#!/bin/sh\n[ \"$3\" = x-scheme-handler/mailto ] && echo thunderbird.desktop\n",
         true},
        {"no handler", "#!/bin/sh\necho\n", false},
        {"query fails", "#!/bin/sh\necho evolution.desktop\nexit 4\n", false},
        {"not installed", nullptr, false},
    };
    // Kept so that PATH can be put back after each case; the rest of the test program shares it.
    const QByteArray path = qgetenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so no script is left over for the case that has none.
        QTemporaryDir bin;
        if (c.script) {
            QFile script(bin.filePath("xdg-mime"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(c.script);
            script.close();
            // Without the execute permission the script could not be started, and each case would
            // look like a missing program.
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // PATH holds only this directory, so an xdg-mime installed on the machine cannot answer.
        // The scripts still run, as they name /bin/sh in full and use only what the shell has
        // built in.
        qputenv("PATH", bin.path().toUtf8());
        // In the failing query a handler is printed but the exit code is 4, so the output alone
        // must not count as a yes.
        EXPECT_EQ(platform::makeDesktopMailComposer()->canSendMail(), c.canSend);
        qputenv("PATH", path);
    }
}

TEST(MailComposer, DesktopComposerOpensTheMailtoLink) {
    MailtoCatcher catcher;
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    const MailMessage message{{"coach@example.org"}, "Subject", "Body", false};
    EXPECT_TRUE(platform::makeDesktopMailComposer()->handOff(message));
    // Qt would otherwise go on sending mailto links to the catcher, which is destroyed when the
    // test ends.
    QDesktopServices::unsetUrlHandler("mailto");
    EXPECT_EQ(catcher.urls, QList<QUrl>{MailComposer::mailtoUrl(message)});
}

// Shows a home screen in a window and presents the compose sheet over it. What the finish handler
// reports is kept in results and errors, one entry in each for a finish.
class ComposeSheet : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::RecordingController::make("Home", &journal);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(home);
        window->show();
    }

    // Returns once the sheet has slid in, with the finish handler set before it is shown.
    std::shared_ptr<MailComposeViewController> present(const QString& body, bool isHtml) {
        auto sheet = std::make_shared<MailComposeViewController>();
        sheet->setToRecipients({"coach@example.org"});
        sheet->setSubject("Feedback");
        sheet->setMessageBody(body, isHtml);
        sheet->setFinishHandler(
            [this](MailComposeViewController& controller, Result result, const QString& error) {
                // The sheet does not dismiss itself before reporting: it is still the presented
                // screen when its handler runs.
                EXPECT_EQ(&controller, home->presentedViewController());
                results.push_back(result);
                errors.append(error);
                // Dismisses with the slide, so the sheet stays up until the clock moves on. The
                // test of a second tap relies on this.
                home->dismissViewController(true);
            });
        home->presentViewController(sheet, true);
        testsupport::advance(kSlide);
        return sheet;
    }

    testsupport::Journal journal;
    std::shared_ptr<testsupport::RecordingController> home;
    std::unique_ptr<platform::Window> window;
    std::vector<Result> results;
    QStringList errors;
};

TEST_F(ComposeSheet, ShowsTheMessageWithTheTintOnItsBar) {
    auto sheet = present("<p>Hello <b>there</b></p>", true);
    // Set after the sheet is already up, so the colour has to reach buttons that exist and not
    // only new ones.
    sheet->setTintColor(QColor(108, 138, 213));
    QWidget* view = sheet->view();
    EXPECT_TRUE(view->isVisible());
    QStringList labels;
    for (QLabel* label : view->findChildren<QLabel*>()) {
        labels.append(label->text());
    }
    EXPECT_TRUE(labels.contains("coach@example.org"));
    EXPECT_TRUE(labels.contains("Feedback"));
    // HTML is rendered, not shown as tags.
    EXPECT_EQ(sheet->bodyView()->toPlainText(), "Hello there");
    for (QPushButton* button : {sheet->sendButton(), sheet->cancelButton()}) {
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(108, 138, 213));
    }

    // The same text view is switched from HTML to plain, so it must not go on reading tags as
    // markup.
    sheet->setMessageBody("<b>kept as typed</b>", false);
    EXPECT_EQ(sheet->bodyView()->toPlainText(), "<b>kept as typed</b>");
}

TEST_F(ComposeSheet, SendAndCancelFinishOnceWithTheirResult) {
    struct Case {
        const char* button;
        bool handOffWorks;
        Result result;
        // Hand-offs expected at the composer: a failed send has still tried once, while a cancel
        // must not try at all.
        std::size_t handOffs;
        bool error;
    } cases[] = {
        {"Lang_Mail_Send", true, Result::Sent, 1, false},
        {"Lang_Mail_Send", false, Result::Failed, 1, true},
        {"Lang_Mail_Cancel", true, Result::Cancelled, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto& mail = testsupport::mailComposer();
        // The fake composer outlives a single case, so its record is emptied before each one.
        mail.handOffs.clear();
        mail.nextHandOffResult = c.handOffWorks;
        results.clear();
        errors.clear();
        auto sheet = present("Plain text", false);
        QAbstractButton* button = testsupport::findButton(platform::localized(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(testsupport::tap(button));
        // Stops here on a mismatch, because the next line reads errors[0], which exists only if
        // the handler has run.
        ASSERT_EQ(results, std::vector<Result>{c.result});
        EXPECT_EQ(errors[0].isEmpty(), !c.error);
        ASSERT_EQ(mail.handOffs.size(), c.handOffs);
        if (c.handOffs) {
            EXPECT_EQ(mail.handOffs[0].toRecipients, QStringList{"coach@example.org"});
            EXPECT_EQ(mail.handOffs[0].subject, "Feedback");
            EXPECT_EQ(mail.handOffs[0].body, "Plain text");
            EXPECT_FALSE(mail.handOffs[0].isHtml);
        }
        // A second tap while it slides away does nothing.
        sheet->send();
        sheet->cancel();
        EXPECT_EQ(results.size(), 1u);
        testsupport::advance(kSlide);
        EXPECT_EQ(home->presentedViewController(), nullptr);
    }
}

TEST_F(ComposeSheet, EscapeCancels) {
    QApplication::setActiveWindow(window.get());
    auto sheet = present("Plain text", false);
    // The focus is put in the message text, so Escape has to work from there and not only from a
    // button.
    sheet->bodyView()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(results, std::vector<Result>{Result::Cancelled});
    EXPECT_TRUE(testsupport::mailComposer().handOffs.empty());
}

TEST_F(ComposeSheet, WithoutServiceItCannotSendAndFails) {
    // Leaves the application with no composer at all. Sending must then report Failed through the
    // handler and not use the missing service.
    platform::Services::instance().mailComposer.reset();
    EXPECT_FALSE(MailComposeViewController::canSendMail());
    auto sheet = present("Text", false);
    sheet->send();
    EXPECT_EQ(results, std::vector<Result>{Result::Failed});

    // With a composer in place, its own answer decides whether mail can be sent, and a change in
    // that answer shows at the next call.
    testsupport::mailComposer().setCanSendMail(false);
    EXPECT_FALSE(MailComposeViewController::canSendMail());
    testsupport::mailComposer().setCanSendMail(true);
    EXPECT_TRUE(MailComposeViewController::canSendMail());
}

TEST_F(ComposeSheet, WithoutHandlerItDismissesItself) {
    // No finish handler is set, so nobody else would take the sheet down after Cancel.
    auto sheet = std::make_shared<MailComposeViewController>();
    home->presentViewController(sheet, true);
    testsupport::advance(kSlide);
    ASSERT_TRUE(testsupport::tap(platform::localized("Lang_Mail_Cancel")));
    testsupport::advance(kSlide);
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

#include "MailComposerTest.moc"
