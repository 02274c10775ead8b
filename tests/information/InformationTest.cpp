/*
 * Drives the information screens inside the running app: tests tap buttons or press keys, let time
 * advance, and then read which screen the navigation stack shows. The menu is reached from the
 * start screen, while single pages are mostly pushed directly to keep a test short. Links, mail
 * and log lines end in test doubles, which are configured before a tap and inspected after it.
 * Expected texts are mostly looked up with localized(), so a check ties a widget to its text key
 * rather than to fixed wording.
 */
#include "Fakes.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "information/FeedbackMail.h"
#include "information/FeedbackViewController.h"
#include "information/InfoListCellView.h"
#include "information/InfoListViewController.h"
#include "information/InfoViewController.h"
#include "information/MiscellaneousViewController.h"

#include "catalogue/ExerciseListViewController.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/TextView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

// The helpers hand out plain pointers to screens that the navigation stack owns. Such a pointer is
// good only while the stack, the delegate or the test itself still holds the screen, so tests
// fetch a new one after a screen has been replaced.
class Information : public testsupport::WorkoutTest {
protected:
    // ASSERT macros need a function returning void, so a failed tap is only recorded here. The
    // result is null when another screen is on top, and callers must check it before use.
    InfoListViewController* openMenu() {
        EXPECT_TRUE(tap(localized("INFORMATION"), window()));
        advance(1);
        return topAs<InfoListViewController>();
    }
    // Pushes without animation, then advances half a second before the caller looks at the page.
    // The screen must be fully configured beforehand, since choices made after loading may no
    // longer count.
    template <typename T> T* push(std::shared_ptr<T> screen) {
        navigation().pushViewController(screen, false);
        advance(0.5);
        return screen.get();
    }
    // Sends a real click through the cell instead of calling the table's delegate. For a cell 300
    // wide and 76 high it lands at (100, 38). A failed ASSERT leaves only this helper, so the
    // caller's own check of the top screen is what stops the test.
    void tapRow(InfoListViewController* menu, int row) {
        platform::TableViewCell* cell = menu->m_ctrlTable->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
        advance(1);
    }
    // Null when the visible controller is not an alert, which lets tests also use it to state that
    // no alert is showing.
    platform::AlertController* alert() {
        return dynamic_cast<platform::AlertController*>(navigation().visibleViewController());
    }
    // Keeps the order of the buttons, so comparing the list checks their sequence as well as their
    // wording.
    QStringList actionTitles(platform::AlertController* shown) {
        QStringList titles;
        for (const auto& action : shown->actions()) {
            titles << action.title;
        }
        return titles;
    }
};

// Menu

TEST_F(Information, TheMenuHasFourRowsEachOpeningItsScreen) {
    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_ctrlLblTitle->text(), localized("Lang_Information"));
    EXPECT_EQ(menu->m_ctrlBackBtn->text(), localized("RETURN"));
    ASSERT_EQ(menu->m_ctrlTable->numberOfRowsInSection(0), 4);
    ASSERT_NE(menu->m_ctrlTable->tableFooterView(), nullptr);
    const char* titles[] = {"Lang_InfoList_GeneralInfo", "Lang_InfoList_Exercise_List",
                            "Lang_InfoList_Feedback", "Lang_InfoList_Misc"};
    for (int row = 0; row < 4; ++row) {
        // The cast is null for a cell of another class, and the ASSERT below then ends the test
        // before the fields are read.
        auto* cell = qobject_cast<InfoListCellView*>(menu->m_ctrlTable->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        // The cell's index starts at 1 while table rows start at 0, so row 0 carries 1 and row 3
        // carries 4.
        EXPECT_EQ(cell->m_iIndex, row + 1);
        EXPECT_EQ(cell->m_ctrlTitle->text(), localized(titles[row]));
        EXPECT_FALSE(cell->m_ctrlImage->image().isNull());
        EXPECT_EQ(cell->accessoryType(), platform::TableViewCell::AccessoryType::DisclosureIndicator);
        // As tall as the cell's form.
        EXPECT_EQ(menu->m_ctrlTable->rectForRowAtIndexPath({0, row}).height(), 76);
    }

    tapRow(menu, 0);
    auto* page = topAs<InfoViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->m_bIsTipsPage());
    EXPECT_EQ(page->m_ctrlTitle->text(), localized("Lang_Information"));
    ASSERT_TRUE(tap(localized("RETURN"), page->view()));
    advance(1);
    EXPECT_EQ(top(), menu);
    // The opened row must not stay selected once the user is back on the menu.
    EXPECT_FALSE(menu->m_ctrlTable->indexPathForSelectedRow().has_value());

    tapRow(menu, 1);
    auto* list = topAs<ExerciseListViewController>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_iType, 1);
    navigation().popViewController(false);
    advance(1);

    tapRow(menu, 2);
    EXPECT_NE(topAs<FeedbackViewController>(), nullptr);
    navigation().popViewController(false);
    advance(1);

    // The last row is opened through the accessory callback instead of a click, so both ways into
    // a screen are covered.
    menu->accessoryButtonTappedForRowWithIndexPath(menu->m_ctrlTable, {0, 3});
    advance(1);
    EXPECT_NE(topAs<MiscellaneousViewController>(), nullptr);
    navigation().popViewController(false);
    advance(1);

    ASSERT_TRUE(tap(localized("RETURN"), menu->view()));
    advance(1);
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
}

TEST_F(Information, TheMenuWorksByKeyboardAlone) {
    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The table takes the focus when the menu appears.
    EXPECT_EQ(menu->firstFocus(), menu->m_ctrlTable);
    menu->m_ctrlTable->setFocus();
    // The exercise list is row 1, so two presses are needed: the first Down lands on row 0 and the
    // second on row 1.
    QTest::keyClick(menu->m_ctrlTable, Qt::Key_Down);
    QTest::keyClick(menu->m_ctrlTable, Qt::Key_Down);
    QTest::keyClick(menu->m_ctrlTable, Qt::Key_Return);
    advance(1);
    auto* list = topAs<ExerciseListViewController>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_iType, 1);
}

// As in a real window: the window is active and every key goes to whatever has the focus.
TEST_F(Information, AKeyboardUserSeesWhereTheFocusIsAndOpensARowByReturnAlone) {
    QApplication::setActiveWindow(window());
    // Looks up the focus widget anew for each key, so a key reaches the table only if the app
    // itself moved the focus there. Sending keys straight to a known widget would hide a lost
    // focus. The ASSERT leaves just the lambda, and the checks after each call catch the
    // consequence.
    auto pressFocused = [](Qt::Key key) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
        advance(1);
    };
    // The Tab reason tells Qt that the focus came from the keyboard and not from a click or from
    // code.
    testsupport::findButton(localized("INFORMATION"), window())->setFocus(Qt::TabFocusReason);
    pressFocused(Qt::Key_Return);
    auto* menu = topAs<InfoListViewController>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), menu->m_ctrlTable);
    // A ring shows which row Return opens.
    auto* ring = menu->m_ctrlTable->findChild<QWidget*>("tableFocusRing");
    // The ring is looked up by object name and may be null. Both checks allow for that, so a
    // missing ring shows up as failures and not as a crash.
    EXPECT_TRUE(ring && ring->isVisible());
    EXPECT_EQ(ring ? ring->geometry() : QRect(), menu->m_ctrlTable->rectForRowAtIndexPath({0, 0}));
    pressFocused(Qt::Key_Return);
    auto* page = topAs<InfoViewController>();
    ASSERT_NE(page, nullptr);
    navigation().popViewController(false);
    advance(1);
    // Back on the menu the keyboard stands on the row it opened; Down and Return open the next.
    ASSERT_EQ(QApplication::focusWidget(), menu->m_ctrlTable);
    // Row 0 was opened before, so one Down must reach row 1, the exercise list. Had the position
    // been lost on the way back, Down could have ended on a different row.
    pressFocused(Qt::Key_Down);
    pressFocused(Qt::Key_Return);
    EXPECT_NE(topAs<ExerciseListViewController>(), nullptr);
}

// The tips scroll by keyboard or finger with the thin indicator of the other pages, not a desktop bar.
TEST_F(Information, TheTipsScrollWithoutADesktopScrollBar) {
    ASSERT_TRUE(tap(localized("Lang_Tips"), window()));
    advance(1);
    auto* tips = topAs<InfoViewController>();
    ASSERT_NE(tips, nullptr);
    // The window is made small enough for the tips to overflow. If they all fitted, the bar's
    // maximum would be 0 and Page Down would have nothing to move; the ASSERT below confirms this
    // precondition.
    window()->resize(360, 500);
    advance(1);
    QScrollBar* bar = tips->infotext->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_FALSE(bar->isVisible());
    tips->infotext->setFocus();
    QTest::keyClick(tips->infotext, Qt::Key_PageDown);
    // The hidden bar still holds the scroll position, so its value shows that the page moved.
    EXPECT_GT(bar->value(), 0);
}

TEST_F(Information, TheTipsButtonPushesTheTipsPageAndTheDelegateKeepsIt) {
    ASSERT_TRUE(tap(localized("Lang_Tips"), window()));
    advance(1);
    auto* tips = topAs<InfoViewController>();
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->m_bIsTipsPage());
    EXPECT_EQ(delegate().InfoView.get(), tips);
    EXPECT_EQ(tips->m_ctrlTitle->text(), localized("Lang_Tips"));
    EXPECT_EQ(tips->infotext->htmlString(), InfoViewController::Get_Tips());
    EXPECT_TRUE(tips->infotext->toPlainText().contains(localized("Lang_Tips_Text1")));
    // Set after loading, the page choice stays.
    tips->setM_bIsTipsPage(false);
    EXPECT_TRUE(tips->m_bIsTipsPage());

    ASSERT_TRUE(tap(localized("RETURN"), tips->view()));
    advance(1);
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
    // Held until the next tips page replaces it.
    EXPECT_EQ(delegate().InfoView.get(), tips);
    ASSERT_TRUE(tap(localized("Lang_Tips"), window()));
    advance(1);
    // Here the old pointer is compared only as an address. The delegate may have dropped the last
    // owner when it took the new page, so it must not be used to reach the screen any more.
    EXPECT_NE(delegate().InfoView.get(), tips);
}

// Compares the whole document character by character, including tabs and inline styles. The list
// counts from 0 and the text keys from 1, so Lang_Tips_Text1 is t[0] and becomes the underlined
// heading, while the other five become plain paragraphs. Any change to the markup has to be
// repeated here.
TEST_F(Information, TheTipsDocumentHasItsExactForm) {
    QStringList t;
    for (int i = 1; i <= 6; ++i) {
        t << localized("Lang_Tips_Text" + QString::number(i));
    }
    const QString expected =
        "<html>\t<body style=\"font:Arial; font-size:16px; color:#000000; background-color:transparent\">\t"
        "<p style=\"line-height:20px; text-align:justify\"><h4 style=\"text-decoration:underline\">" +
        t[0] + "</h4></p>\t<p>" + t[1] + "</p>\t<p>" + t[2] + "</p>\t<p>" + t[3] + "</p>\t<p>" + t[4] +
        "</p>\t<p>" + t[5] + "</p>\t</body>\t</html>";
    EXPECT_EQ(InfoViewController::Get_Tips(), expected);
}

TEST_F(Information, TheInformationPageStacksItsTextsAndRestacksAtANewWidth) {
    auto* page = push(std::make_shared<InfoViewController>());
    // Text keys run from 1 to 13 and the array from 0 to 12. Labels stand at 1 and at the even
    // numbers from 4 to 12; the rest are text views, so 2 and 3 are two text views in a row. The
    // ASSERT on the type comes first because the casts below would otherwise give null.
    for (int n = 1; n <= 13; ++n) {
        QWidget* view = page->info[static_cast<std::size_t>(n - 1)];
        const bool isLabel = n == 1 || n == 4 || n == 6 || n == 8 || n == 10 || n == 12;
        ASSERT_EQ(qobject_cast<QLabel*>(view) != nullptr, isLabel) << n;
        const QString text =
            isLabel ? qobject_cast<QLabel*>(view)->text() : qobject_cast<platform::TextView*>(view)->text();
        EXPECT_EQ(text, localized("Lang_Info_Text" + QString::number(n))) << n;
    }
    // Walks the views in order and requires each to begin exactly where the one before ended: with
    // heights of 20 and 100, the third must start at 120. A text view must be as tall as its text
    // needs at the current width, and the container as tall as the sum. The total is returned so
    // that two layouts can be compared.
    auto checkStacked = [&] {
        int y = 0;
        for (QWidget* view : page->info) {
            EXPECT_EQ(view->y(), y) << view->objectName().toStdString();
            EXPECT_EQ(view->width(), page->infoContentView->width());
            if (auto* text = qobject_cast<platform::TextView*>(view)) {
                EXPECT_EQ(view->height(), text->sizeThatFits(QSizeF(view->width(), 0)).height());
            }
            y += view->height();
        }
        EXPECT_EQ(page->infoContentView->height(), y);
        return y;
    };
    EXPECT_EQ(page->scrollView->widget(), page->infoContentView);
    const int tall = checkStacked();
    const int textHeight = page->info[1]->height();
    // The last text can be scrolled into view.
    QScrollBar* bar = page->scrollView->verticalScrollBar();
    bar->setValue(bar->maximum());
    QWidget* last = page->info[12];
    // Translates the last view's lower edge into viewport coordinates. With the bar at its
    // maximum, that edge may not lie below the viewport, or the end of the text could never be
    // read.
    const QPoint bottom = last->mapTo(page->scrollView->viewport(), QPoint(0, last->height()));
    EXPECT_LE(bottom.y(), page->scrollView->viewport()->height());
    // Rules out the trivial case in which everything fits and there is nothing to scroll.
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(0);

    window()->resize(700, window()->height());
    advance(0.1);
    EXPECT_EQ(page->infoContentView->width(), page->scrollView->viewport()->width());
    // At 700 wide the text wraps into fewer lines, so the stack must shrink as a whole and so must
    // its first text view. Checking the stacking again shows that positions followed the new
    // heights and no gaps were left.
    const int wide = checkStacked();
    EXPECT_LT(wide, tall);
    EXPECT_LT(page->info[1]->height(), textHeight);
}

TEST_F(Information, RateAndFeedbackWorkTheSameOnBothPages) {
    for (bool tipsPage : {true, false}) {
        SCOPED_TRACE(tipsPage);
        auto screen = std::make_shared<InfoViewController>();
        // Has to come before the push, because the choice is fixed once the page has loaded.
        screen->setM_bIsTipsPage(tipsPage);
        auto* page = push(screen);
        // Cleared in each round, after the push, so that the counts of 1 below belong to this
        // page's tap alone.
        testsupport::urlOpener().opened.clear();
        testsupport::clearLog();
        ASSERT_TRUE(tap(localized("Lang_RateMe"), page->view()));
        advance(1);
        ASSERT_EQ(testsupport::urlOpener().opened.size(), 1);
        EXPECT_EQ(testsupport::urlOpener().opened[0], Utility::getRateAppUrl());
        EXPECT_EQ(testsupport::logCount("Opened url"), 1);

        ASSERT_TRUE(tap(localized("FEEDBACK"), page->view()));
        advance(1);
        auto* question = alert();
        ASSERT_NE(question, nullptr);
        // This page puts the question in the title and lists No before Yes. The feedback screen
        // uses the same text as the message, with an empty title and Yes first, so the two alerts
        // cannot be checked by one shared expectation.
        EXPECT_EQ(question->title(), localized("Lang_Suggestion_Alert"));
        EXPECT_TRUE(question->message().isEmpty());
        EXPECT_EQ(actionTitles(question), (QStringList{localized("Lang_No"), localized("Lang_Yes")}));
        ASSERT_TRUE(tap(localized("Lang_No"), window()));
        advance(1);
        // No must lead straight back to the page, without a mail composer in between.
        EXPECT_EQ(navigation().visibleViewController(), page);
        navigation().popViewController(false);
        advance(1);
    }
}

// Feedback

TEST_F(Information, TheFeedbackQuestionLeadsToTheComposerAndItsResultIsLogged) {
    auto* feedback = push(std::make_shared<FeedbackViewController>());
    EXPECT_EQ(feedback->m_ctrlLblTitle->text(), localized("Lang_InfoList_Feedback"));
    EXPECT_EQ(feedback->m_ctrlLblFeedback->text(), localized("Lang_FeedbackText_Email"));
    EXPECT_EQ(feedback->m_ctrlLblReview->text(), localized("Lang_FeedbackText_Review"));
    ASSERT_TRUE(tap(localized("Lang_FeedbackBtn_Email"), feedback->view()));
    advance(1);
    auto* question = alert();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->title().isEmpty());
    EXPECT_EQ(question->message(), localized("Lang_Suggestion_Alert"));
    EXPECT_EQ(actionTitles(question), (QStringList{localized("Lang_Yes"), localized("Lang_No")}));

    ASSERT_TRUE(tap(localized("Lang_Yes"), window()));
    advance(1);
    auto* composer = dynamic_cast<platform::MailComposeViewController*>(navigation().visibleViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->message().toRecipients, QStringList{FeedbackMail::feedbackRecipient()});
    // The line above compares the composer with the function that supplies the recipient, which
    // would still hold if that function changed. The fixed text here makes such a change visible.
    EXPECT_EQ(FeedbackMail::feedbackRecipient(), "feedback@workouttrainer.org");
    EXPECT_EQ(composer->message().subject, localized("Lang_Suggestions_Subject"));
    EXPECT_EQ(composer->message().body, localized("Lang_Suggestions_Body"));
    EXPECT_FALSE(composer->message().isHtml);
    EXPECT_EQ(composer->tintColor(), QColor(108, 138, 213));

    // Cancel and send write different result lines, so each can be counted without clearing the
    // log between the two passes.
    composer->cancel();
    advance(1);
    EXPECT_EQ(testsupport::logCount("Result: canceled"), 1);
    EXPECT_EQ(navigation().visibleViewController(), feedback);

    ASSERT_TRUE(tap(localized("Lang_FeedbackBtn_Email"), feedback->view()));
    advance(1);
    ASSERT_TRUE(tap(localized("Lang_Yes"), window()));
    advance(1);
    // The first composer has been dismissed, so the pointer is fetched again from the stack before
    // it is used.
    composer = dynamic_cast<platform::MailComposeViewController*>(navigation().visibleViewController());
    ASSERT_NE(composer, nullptr);
    composer->send();
    advance(1);
    EXPECT_EQ(testsupport::logCount("Result: sent"), 1);
    ASSERT_NE(testsupport::mailComposer().lastHandOff(), nullptr);
    EXPECT_EQ(testsupport::mailComposer().lastHandOff()->subject, localized("Lang_Suggestions_Subject"));
}

TEST_F(Information, AMissingMailClientGivesTheNoMailAlert) {
    // With mail unavailable, one tap leads directly to this alert, and the yes or no question is
    // not asked first. The setting holds for both rounds, which expect the same alert from either
    // screen.
    testsupport::mailComposer().setCanSendMail(false);
    for (bool onFeedbackScreen : {true, false}) {
        SCOPED_TRACE(onFeedbackScreen);
        platform::ViewController* screen = nullptr;
        if (onFeedbackScreen) {
            screen = push(std::make_shared<FeedbackViewController>());
            ASSERT_TRUE(tap(localized("Lang_FeedbackBtn_Email"), screen->view()));
        } else {
            screen = push(std::make_shared<InfoViewController>());
            ASSERT_TRUE(tap(localized("FEEDBACK"), screen->view()));
        }
        advance(1);
        auto* shown = alert();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->title().isEmpty());
        EXPECT_EQ(shown->message(), localized("Lang_CannotSendMail_Alert"));
        EXPECT_EQ(actionTitles(shown), QStringList{localized("Lang_OK")});
        ASSERT_TRUE(tap(localized("Lang_OK"), window()));
        advance(1);
        // Closing the alert must reveal the screen it came from, still on the stack.
        EXPECT_EQ(navigation().visibleViewController(), screen);
        navigation().popViewController(false);
        advance(1);
    }
}

TEST_F(Information, TheReviewButtonOpensTheRateLink) {
    auto* feedback = push(std::make_shared<FeedbackViewController>());
    ASSERT_TRUE(tap(localized("Lang_FeedbackBtn_Review"), feedback->view()));
    advance(1);
    ASSERT_EQ(testsupport::urlOpener().opened.size(), 1);
    EXPECT_EQ(testsupport::urlOpener().opened[0], Utility::getRateAppUrl());
    // When the link opens, nothing is shown on top of the feedback screen; a message is due only
    // on failure.
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(Information, ARateLinkThatNoProgramOpensSaysSo) {
    testsupport::urlOpener().nextResult = false;
    const struct {
        // A factory rather than a finished screen, so each round builds its own. Returning the
        // base type lets one table hold two different classes, and the loop needs nothing beyond
        // the common view().
        std::function<std::shared_ptr<platform::ViewController>()> make;
        const char* button;
    } cases[] = {
        {[] { return std::make_shared<FeedbackViewController>(); }, "Lang_FeedbackBtn_Review"},
        {[] { return std::make_shared<InfoViewController>(); }, "Lang_RateMe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto screen = c.make();
        auto* page = push(screen);
        ASSERT_TRUE(tap(localized(c.button), page->view()));
        advance(1);
        // Checks the message for this particular link and answers it, after which the page must be
        // on top again.
        EXPECT_TRUE(testsupport::answerLinkNotOpened(Utility::getRateAppUrl()));
        EXPECT_EQ(top(), page);
        navigation().popViewController(false);
        advance(1);
    }
}

// Miscellaneous

TEST_F(Information, TheMiscellaneousPageShowsTheShortVersionAndOpensItsLinks) {
    auto* misc = push(std::make_shared<MiscellaneousViewController>());
    EXPECT_EQ(misc->m_ctrlLblTitle->text(), localized("Lang_InfoList_Misc"));
    EXPECT_EQ(misc->m_ctrlLblInfo->text(), "Version: " + platform::Bundle::main().shortVersion());
    // Looks for the build number followed by a closing bracket, because the bare number could also
    // occur in the short version: a build "1" would be found in "1.2".
    EXPECT_FALSE(misc->m_ctrlLblInfo->text().contains(platform::Bundle::main().buildVersion() + ")"));
    // The third case repeats the first link with an opener that refuses it, so the same button is
    // seen both succeeding and failing.
    const struct {
        const char* title;
        const char* link;
        bool opens;
    } cases[] = {{"Lang_Misc_Btn1_Text", "Lang_Misc_Btn1_Url", true},
                 {"Lang_Misc_Btn2_Text", "Lang_Misc_Btn2_Url", true},
                 {"Lang_Misc_Btn1_Text", "Lang_Misc_Btn1_Url", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        testsupport::clearLog();
        testsupport::urlOpener().opened.clear();
        testsupport::urlOpener().nextResult = c.opens;
        ASSERT_TRUE(tap(localized(c.title), misc->view()));
        advance(1);
        ASSERT_EQ(testsupport::urlOpener().opened.size(), 1);
        EXPECT_EQ(testsupport::urlOpener().opened[0], QUrl(localized(c.link)));
        // The attempt is recorded in either case, but the log line is written only when the link
        // was opened.
        EXPECT_EQ(testsupport::logCount("Opened url"), c.opens ? 1 : 0);
        EXPECT_EQ(top(), misc);
        // A link no program opens is not silently dropped.
        EXPECT_EQ(alert() != nullptr, !c.opens);
        if (!c.opens) {
            EXPECT_TRUE(testsupport::answerLinkNotOpened(QUrl(localized(c.link))));
        }
    }
}

// Tablets

TEST_F(Information, OnTabletsOnlyThePushedTipsPageKeepsItsWayBack) {
    // Set before any of the pages is built, so that they load as they would on a tablet.
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    auto* feedback = push(std::make_shared<FeedbackViewController>());
    // isHidden reads the button's own flag. Asking isVisible instead would also give false for a
    // button that merely sits on a covered or unshown page.
    EXPECT_TRUE(feedback->backButton->isHidden());
    auto* misc = push(std::make_shared<MiscellaneousViewController>());
    EXPECT_TRUE(misc->backButton->isHidden());
    // Pushed without choosing the tips page, this is the plain information page, and its return
    // button is hidden like the others. The same class opened from the tips button below keeps it,
    // so the rule depends on the page choice and not on the class.
    auto* info = push(std::make_shared<InfoViewController>());
    EXPECT_TRUE(info->returnButton->isHidden());

    navigation().popToRootViewController(false);
    advance(1);
    ASSERT_TRUE(tap(localized("Lang_Tips"), window()));
    advance(1);
    auto* tips = topAs<InfoViewController>();
    ASSERT_NE(tips, nullptr);
    EXPECT_FALSE(tips->returnButton->isHidden());
    // Tapping the button, and not just finding it, shows that it still leads back to the start
    // screen.
    ASSERT_TRUE(tap(localized("RETURN"), tips->view()));
    advance(1);
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
}

} // namespace
