/*
 * Follows the home screen's pop-up from the notification that requests it to the user's answer. A
 * test writes a list of entries, posts an id, lets the virtual clock finish the slide, taps one of
 * the two buttons, and then checks the view's position, the opened links, the mail composer and
 * the log. The tests that loop over cases run them all in one fixture, so a round resets the
 * records it counts and ends with the pop-up out of sight before the next begins.
 */
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/RootViewController.h"
#include "workout/SessionEndViewController.h"

#include "core/AlertGUIView.h"

#include "Fakes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MailComposeViewController.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using platform::localized;
using platform::MailComposeViewController;
using testsupport::advance;
using testsupport::tap;

namespace {

// The fixed keys are inserted last and so replace keys of the same name in extra. The id is a
// QVariant because entries may hold it as a number or as text. The description is derived from the
// title: "Breathe" gives "Breathe in more words".
QVariantMap entry(const QVariant& id, const QString& title, QVariantMap extra = {}) {
    extra.insert(QStringLiteral("Id"), id);
    extra.insert(QStringLiteral("Title"), title);
    extra.insert(QStringLiteral("Description"), title + QStringLiteral(" in more words"));
    extra.insert(QStringLiteral("ButtonNoText"), QStringLiteral("Later"));
    extra.insert(QStringLiteral("ButtonYesText"), QStringLiteral("Go"));
    return extra;
}

// An empty htmlName leaves the EmailHtmlBody key out altogether, whereas an empty recipient is
// stored as empty text.
QVariantMap mailEntry(int id, const QString& htmlName,
                      const QString& to = QStringLiteral("coach@example.org")) {
    QVariantMap mail{{"Action", "email"},
                     {"EmailTo", to},
                     {"EmailSubject", "How are you?"},
                     {"EmailBody", "Plain words\nfor you"}};
    if (!htmlName.isEmpty()) {
        mail.insert(QStringLiteral("EmailHtmlBody"), htmlName);
    }
    return entry(id, QStringLiteral("Mail"), mail);
}

} // namespace

// The home screen with its own "Popup.plist" in a bundle of its own. Only what a test changes is its own
// (the pop-up list, added pages); every other file links to the build's bundle.
class CommonPopup : public testsupport::WorkoutTest {
protected:
    void SetUp() override {
        const QDir original(platform::Bundle::main().bundlePath());
        ASSERT_FALSE(original.path().isEmpty());
        QDirIterator it(original.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString relative = original.relativeFilePath(from);
            // Left out so that setPopups creates a real file at this path instead of meeting a
            // link to the build's list. The whole relative path is compared, so a file of that
            // name in a subfolder would still be linked.
            if (relative == QLatin1String("Popup.plist")) {
                continue;
            }
            const QString to = m_bundle.filePath(relative);
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::link(QFileInfo(from).absoluteFilePath(), to));
        }
        // The empty list and the main path are in place before the base set-up, so whatever that
        // loads from the main bundle comes from this one.
        setPopups({});
        platform::Bundle::setMainPath(m_bundle.path());
        WorkoutTest::SetUp();
    }

    // The reverse order of SetUp: the base fixture is taken down while its bundle is still the
    // main one. The path then returns to the value main() starts with, before m_bundle goes with
    // the fixture and deletes the folder.
    void TearDown() override {
        WorkoutTest::TearDown();
        platform::Bundle::setMainPath({});
    }

    // Entries are read afresh on every request, so a test may change them at any time.
    void setPopups(const QVariantList& entries) {
        ASSERT_TRUE(platform::PropertyList::write(m_bundle.filePath("Popup.plist"), entries));
    }
    // A new resource file is found once the bundle is reopened.
    void addResource(const QString& name, const QByteArray& contents) {
        // Never written through a link into the build's bundle.
        QFile::remove(m_bundle.filePath("html/" + name));
        QFile file(m_bundle.filePath("html/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        platform::Bundle::setMainPath(m_bundle.path());
    }

    // Home is the bottom of the navigation stack, so this finds it also while other screens are
    // pushed on top.
    RootViewController* home() {
        return dynamic_cast<RootViewController*>(navigation().viewControllers().front().get());
    }
    AlertGUIView* popup() { return home()->commonPopupView(); }
    QRect screen() { return home()->view()->rect(); }
    // Visibility alone is not enough: the view is already visible at the start of the slide, one
    // screen height too low.
    bool popupUp() { return popup()->isVisible() && popup()->geometry() == screen(); }

    // Looking the id up happens within the post, but the pop-up appears only on the next turn of
    // the run loop, so callers have to move the clock before they look for it.
    void request(const QVariant& id) {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("EVENT_DISPLAY_CMN_POPUP_ALERT"),
                                                           id);
    }
    // Requested and slid fully up.
    void show(int id) {
        request(QString::number(id));
        advance(AlertGUIView::slideDuration() + platform::Seconds(0.1));
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(popupUp());
    }
    // Null both when nothing is presented and when it is something else, such as the alert, so
    // tests assert the result before they read the message.
    MailComposeViewController* composer() {
        return dynamic_cast<MailComposeViewController*>(navigation().presentedViewController());
    }

    QTemporaryDir m_bundle;
};

// Each round pushes a plain screen and presents the session end over it, so Continue has two
// layers to clear. A stack of 1 afterwards is the home screen alone.
TEST_F(CommonPopup, ContinueWithoutAPopupReturnsHomeAndShowsNothing) {
    setPopups({entry(1, "One"), entry(2, "Two")});
    struct Case {
        int tag;
        const char* param;
        // Ids below 1 are not even looked up; an unknown id walks the whole list.
        int lookedAt;
    } cases[] = {{0, "Param '0'", 0}, {-1, "Param '-1'", 0}, {9, "Param '9'", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        testsupport::clearLog();
        navigation().pushViewController(std::make_shared<platform::ViewController>(), false);
        auto end = std::make_shared<SessionEndViewController>(
            platform::Device::interfaceName(QStringLiteral("SessionEndViewController")));
        end->m_iPopupTag = c.tag;
        navigation().presentViewController(end, true);
        advance(1);
        ASSERT_TRUE(tap(localized("Lang_Continue"), window()));
        advance(1);
        EXPECT_EQ(testsupport::logCount(c.param), 1);
        EXPECT_EQ(navigation().presentedViewController(), nullptr);
        EXPECT_EQ(navigation().viewControllers().size(), 1u);
        EXPECT_FALSE(popup()->isVisible());
        // One "oDictTemp" line is logged per entry looked at: tag 9 passes entries 1 and 2 without
        // a match, which makes 2 lines.
        EXPECT_EQ(testsupport::logLines().filter("oDictTemp").size(), c.lookedAt);
    }
}

// Two steps of 0.25 s make up the half second, with a look at the frame before, between and after
// them.
TEST_F(CommonPopup, SlidesUpOverHalfASecondAndShowsTheEntry) {
    setPopups({entry(1, "One"), entry(4, "Breathe", {{"Image", "popup_tip.png"}})});
    navigation().pushViewController(std::make_shared<platform::ViewController>(), true);
    advance(1);
    request(QStringLiteral("4"));
    // Back home at once; the pop-up follows on the next turn of the run loop.
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
    EXPECT_FALSE(popup()->isVisible());
    // Runs what is already due without moving the time on, which catches the pop-up at its
    // starting frame, exactly one screen height down.
    testsupport::clock().runPending();
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->geometry(), screen().translated(0, screen().height()));
    advance(0.25);
    // Halfway, the test asks only for a place strictly between the two ends, so the curve of the
    // movement stays free.
    EXPECT_GT(popup()->y(), 0);
    EXPECT_LT(popup()->y(), screen().height());
    advance(0.25);
    EXPECT_TRUE(popupUp());
    EXPECT_EQ(popup()->m_ctrlTitle->text(), "Breathe");
    EXPECT_EQ(popup()->m_ctrlDetail->text(), "Breathe in more words");
    EXPECT_EQ(popup()->m_ctrlBtnYes->text(), "Go");
    EXPECT_EQ(popup()->m_ctrlBtnNo->text(), "Later");
    EXPECT_FALSE(popup()->m_ctrlImgBg->image().isNull());
    EXPECT_EQ(testsupport::logCount("Param '4'"), 1);
}

// The id is posted as the text "3", so the number-first case needs a match across types. The
// text-first case has a number entry further down, which must not be preferred over the earlier
// text one.
TEST_F(CommonPopup, FirstEntryWithTheIdWinsAndTextIdsMatch) {
    struct Case {
        const char* name;
        QVariantList entries;
        const char* shown;
    } cases[] = {
        {"text first", {entry(1, "One"), entry("3", "Text three"), entry(3, "Number three")}, "Text three"},
        {"number first", {entry(3, "Number three"), entry("3", "Text three")}, "Number three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPopups(c.entries);
        testsupport::clearLog();
        show(3);
        EXPECT_EQ(popup()->m_ctrlTitle->text(), c.shown);
        // The walk stops at the first match: the second entry with the id is never looked at.
        for (const QString& line : testsupport::logLines().filter("oDictTemp")) {
            EXPECT_TRUE(line.contains(c.shown) || line.contains("One")) << line.toStdString();
        }
        // The pop-up has to be down before the next round, or the check in show could be met by
        // the one still up.
        ASSERT_TRUE(tap("Later", window()));
        advance(1);
    }
}

// Entry 2 is logged although 5 was asked for, because the walk passes it on the way. The expected
// text has its keys in alphabetical order and four spaces for each level. Plain words such as link
// stay bare, while a value with a space is quoted and its inner quotes are escaped.
TEST_F(CommonPopup, LogsEachEntryLookedAtAsReadableText) {
    setPopups(
        {QVariantMap{
             {"Id", 2}, {"Title", "Hello \"you\""}, {"Action", "link"}, {"Tags", QVariantList{1, "a b"}}},
         QVariantMap{{"Id", 5}}});
    request(QStringLiteral("5"));
    // No time passes between the request and this line: the lookup and its log lines are done when
    // the post returns.
    const QStringList lines = testsupport::logLines().filter("oDictTemp");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "oDictTemp '{\n"
                        "    Action = link;\n"
                        "    Id = 2;\n"
                        "    Tags = (\n"
                        "        1,\n"
                        "        \"a b\"\n"
                        "    );\n"
                        "    Title = \"Hello \\\"you\\\"\";\n"
                        "}'");
    EXPECT_EQ(lines[1], "oDictTemp '{\n    Id = 5;\n}'");
}

// The entry has no Action key, so its Yes must neither open a link nor present anything, and the
// pop-up has to wait for the No.
TEST_F(CommonPopup, YesWithoutActionLeavesItUpUntilNo) {
    setPopups({entry(2, "Nothing to do")});
    show(2);
    ASSERT_TRUE(tap("Go", window()));
    advance(1);
    EXPECT_TRUE(popupUp());
    EXPECT_TRUE(testsupport::urlOpener().opened.isEmpty());
    EXPECT_EQ(navigation().presentedViewController(), nullptr);

    ASSERT_TRUE(tap("Later", window()));
    // Stops 0.05 s short of the end to see that the view has left its place; only the remaining
    // step brings it to the exact frame below the screen.
    advance(AlertGUIView::slideDuration() - platform::Seconds(0.05));
    EXPECT_GT(popup()->y(), 0);
    advance(0.05);
    EXPECT_EQ(popup()->geometry(), screen().translated(0, screen().height()));
    // Still the home screen's own view, only out of sight.
    EXPECT_EQ(popup()->parentWidget(), home()->view());
    EXPECT_FALSE(popup()->isVisible());
}

// QApplication reports a focus widget only for the active window, hence the activation first. The
// key goes to whatever holds the focus, and the test insists that there is something before it
// sends the key.
TEST_F(CommonPopup, EscapeAnswersItsNo) {
    QApplication::setActiveWindow(window());
    setPopups({entry(2, "Nothing to do")});
    show(2);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(AlertGUIView::slideDuration() + platform::Seconds(0.05));
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_TRUE(testsupport::urlOpener().opened.isEmpty());
}

// The comparison with "email" is exact, so "EMAIL" and even an empty action count as links. An
// empty link opens nothing and leaves the pop-up up, which is why that case has to tap Later.
TEST_F(CommonPopup, AnyActionButExactlyEmailOpensTheLink) {
    struct Case {
        const char* action;
        const char* link;
        bool opens;
    } cases[] = {
        {"EMAIL", "https://example.org/caps", true},
        {"link", "https://example.org/link", true},
        {"", "https://example.org/empty", true},
        {"EMAIL", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        testsupport::urlOpener().opened.clear();
        testsupport::clearLog();
        // A recipient is present in every case, so only the spelling of the action can keep the
        // composer away.
        setPopups(
            {entry(6, "Six", {{"Action", c.action}, {"Link", c.link}, {"EmailTo", "coach@example.org"}})});
        show(6);
        ASSERT_TRUE(tap("Go", window()));
        EXPECT_EQ(navigation().presentedViewController(), nullptr) << "no composer";
        advance(1);
        if (c.opens) {
            EXPECT_EQ(testsupport::urlOpener().opened, QList<QUrl>{QUrl(c.link)});
            EXPECT_EQ(testsupport::logCount("Opened url"), 1);
            EXPECT_FALSE(popup()->isVisible());
        } else {
            EXPECT_TRUE(testsupport::urlOpener().opened.isEmpty());
            EXPECT_TRUE(popupUp());
            ASSERT_TRUE(tap("Later", window()));
            advance(1);
        }
    }
}

// The fake opener answers that it failed: the success line must then stay out of the log, while
// the pop-up leaves just as after a link that opened. The alert comes last because
// answerLinkNotOpened also taps its OK and checks that it is gone.
TEST_F(CommonPopup, LinkThatCannotBeOpenedStillSlidesAway) {
    testsupport::urlOpener().nextResult = false;
    setPopups({entry(6, "Six", {{"Action", "link"}, {"Link", "https://example.org/"}})});
    show(6);
    ASSERT_TRUE(tap("Go", window()));
    advance(1);
    EXPECT_EQ(testsupport::logCount("Opened url"), 0);
    EXPECT_FALSE(popup()->isVisible());
    // The home screen says that nothing opened it.
    EXPECT_TRUE(testsupport::answerLinkNotOpened(QUrl("https://example.org/")));
}

// Three ways lead to the plain body: a file with nothing in it, a name without a file, and no
// EmailHtmlBody key at all. Only a file with contents makes the message HTML.
TEST_F(CommonPopup, EmailBodyIsTheHtmlFileOrElseThePlainBody) {
    addResource("Empty.html", "");
    // The bytes c3 a9 are the single letter é in UTF-8. Read as Latin-1 they would become two
    // characters, and the comparison with the rendered text below would fail.
    addResource("Letter.html", "<html><body><p>Dear <b>coach</b>,</p><p>\xc3\xa9t\xc3\xa9</p></body></html>");
    struct Case {
        const char* html;
        bool isHtml;
        const char* bodyStart;
    } cases[] = {
        {"Empty.html", false, "Plain words\nfor you"},
        {"Missing.html", false, "Plain words\nfor you"},
        {"", false, "Plain words\nfor you"},
        {"Letter.html", true, "<html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        // Emptied so that the hand-off looked at after Send is this round's own.
        testsupport::mailComposer().handOffs.clear();
        setPopups({mailEntry(11, c.html)});
        show(11);
        ASSERT_TRUE(tap("Go", window()));
        advance(1);
        ASSERT_NE(composer(), nullptr);
        EXPECT_EQ(composer()->message().toRecipients, QStringList{"coach@example.org"});
        EXPECT_EQ(composer()->message().subject, "How are you?");
        EXPECT_EQ(composer()->message().isHtml, c.isHtml);
        EXPECT_TRUE(composer()->message().body.startsWith(c.bodyStart));
        if (c.isHtml) {
            // Rendered, and read as UTF-8.
            EXPECT_EQ(composer()->bodyView()->toPlainText(),
                      QString::fromUtf8("Dear coach,\n\xc3\xa9t\xc3\xa9"));
        }
        EXPECT_EQ(composer()->tintColor(), QColor(108, 138, 213));

        ASSERT_TRUE(tap(localized("Lang_Mail_Send"), window()));
        // Checked before the clock moves: the tap itself hands the message over, and the second
        // that follows is for the composer and the pop-up to go.
        ASSERT_NE(testsupport::mailComposer().lastHandOff(), nullptr);
        EXPECT_EQ(testsupport::mailComposer().lastHandOff()->isHtml, c.isHtml);
        advance(1);
        EXPECT_EQ(navigation().presentedViewController(), nullptr);
        EXPECT_FALSE(popup()->isVisible());
    }
}

TEST_F(CommonPopup, EmptyRecipientOpensTheComposerWithoutOne) {
    setPopups({mailEntry(11, "", "")});
    show(11);
    ASSERT_TRUE(tap("Go", window()));
    advance(1);
    ASSERT_NE(composer(), nullptr);
    // The list itself must be empty; a list holding one empty address would fail here.
    EXPECT_TRUE(composer()->message().toRecipients.isEmpty());
}

// A failed hand-off still counts as 1, since the fake records the attempt whatever it answers;
// only Cancel leaves the count at 0. In all three cases the composer closes and the pop-up follows
// it down.
TEST_F(CommonPopup, FinishedComposerLogsItsResultClosesAndSlidesThePopupAway) {
    struct Case {
        const char* button;
        bool handOffWorks;
        const char* line;
        std::size_t handOffs;
    } cases[] = {
        {"Lang_Mail_Cancel", true, "Result: canceled", 0},
        {"Lang_Mail_Send", true, "Result: sent", 1},
        {"Lang_Mail_Send", false, "Result: failed", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto& mail = testsupport::mailComposer();
        mail.handOffs.clear();
        mail.nextHandOffResult = c.handOffWorks;
        testsupport::clearLog();
        setPopups({mailEntry(11, "")});
        show(11);
        ASSERT_TRUE(tap("Go", window()));
        advance(1);
        ASSERT_NE(composer(), nullptr);

        ASSERT_TRUE(tap(localized(c.button), window()));
        // The result is logged by the tap itself, before any time passes, while closing and
        // sliding away need the second below.
        EXPECT_EQ(testsupport::logCount(c.line), 1);
        EXPECT_EQ(mail.handOffs.size(), c.handOffs);
        advance(1);
        EXPECT_EQ(navigation().presentedViewController(), nullptr);
        EXPECT_EQ(popup()->geometry(), screen().translated(0, screen().height()));
        EXPECT_FALSE(popup()->isVisible());
    }
}

// The alert takes the composer's place as the presented controller. After its OK the pop-up is
// still up, so the user can answer it another way, and nothing was handed over.
TEST_F(CommonPopup, CannotSendMailShowsTheAlertAndKeepsThePopup) {
    testsupport::mailComposer().setCanSendMail(false);
    setPopups({mailEntry(11, "")});
    show(11);
    ASSERT_TRUE(tap("Go", window()));
    advance(1);
    auto* alert = dynamic_cast<platform::AlertController*>(navigation().presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->title().isEmpty());
    EXPECT_EQ(alert->message(), localized("Lang_CannotSendMail_Alert"));
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title, localized("Lang_OK"));

    ASSERT_TRUE(tap(localized("Lang_OK"), window()));
    advance(1);
    EXPECT_EQ(navigation().presentedViewController(), nullptr);
    EXPECT_TRUE(testsupport::mailComposer().handOffs.empty());
    EXPECT_TRUE(popupUp());
}

// The second request comes while the first entry is up, and the third only 0.1 s later, before a
// full slide could have passed. However they overlap, the same single view must end at the top
// with the new entry.
TEST_F(CommonPopup, ShowingTwiceLeavesOnePopupViewWithTheNewEntry) {
    setPopups({entry(1, "One"), entry(2, "Two")});
    show(1);
    request(QStringLiteral("2"));
    advance(0.1);
    request(QStringLiteral("2"));
    advance(AlertGUIView::slideDuration() + platform::Seconds(0.1));
    // findChildren searches all levels and counts hidden views too, so a second pop-up left behind
    // out of sight would be found.
    EXPECT_EQ(home()->view()->findChildren<AlertGUIView*>().size(), 1);
    QWidget* onTop = home()->view()->childAt(screen().center());
    // childAt returns the deepest widget at the point, which may be a label or picture inside the
    // pop-up rather than the pop-up itself.
    EXPECT_TRUE(onTop == popup() || popup()->isAncestorOf(onTop));
    EXPECT_TRUE(popupUp());
    EXPECT_EQ(popup()->m_ctrlTitle->text(), "Two");

    // A changed list shows without a restart.
    ASSERT_TRUE(tap("Later", window()));
    advance(1);
    setPopups({entry(1, "One again")});
    show(1);
    EXPECT_EQ(popup()->m_ctrlTitle->text(), "One again");
    EXPECT_EQ(home()->view()->findChildren<AlertGUIView*>().size(), 1);
}

// Yes looks the entry up again in the list instead of using what was shown. With the list emptied
// in between, the link is not opened, "Not Found" is logged and the pop-up stays.
TEST_F(CommonPopup, YesAfterTheEntryVanishedSaysNotFound) {
    setPopups({entry(5, "Five", {{"Action", "link"}, {"Link", "https://example.org/"}})});
    show(5);
    setPopups({});
    ASSERT_TRUE(tap("Go", window()));
    advance(1);
    EXPECT_EQ(testsupport::logCount("Not Found"), 1);
    EXPECT_TRUE(testsupport::urlOpener().opened.isEmpty());
    EXPECT_TRUE(popupUp());
}

// The text is written by hand because setPopups produces only well-formed lists; here the XML
// breaks off before its closing tags.
TEST_F(CommonPopup, DamagedListShowsNothing) {
    QFile file(m_bundle.filePath("Popup.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<plist><array><dict><key>Id</key>");
    file.close();
    request(QStringLiteral("1"));
    advance(1);
    EXPECT_FALSE(popup()->isVisible());
    // Proves that the request did arrive, so the hidden pop-up is the outcome of the unreadable
    // list and not of a notification nobody heard.
    EXPECT_EQ(testsupport::logCount("Param '1'"), 1);
}
