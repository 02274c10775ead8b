/*
 * Presents alerts over a home screen and checks their look, their taps and the order of dismissal
 * and handler. Action handlers write to a journal, which each test compares with the entries it
 * expects. The test clock drives the slides: a tap starts the dismissal, and the handler runs only
 * once that has ended. Tests that present without animation can tap or measure at once, while the
 * others advance by one slide first.
 */
#include "platform/ui/AlertController.h"
#include "RecordingController.h"
#include "TestSupport.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

#include <memory>

using platform::AlertController;
using platform::ViewController;
using platform::Window;
using testsupport::Journal;
using testsupport::RecordingController;

namespace {

// One presentation or dismissal takes this long, so advancing by it once completes exactly one of
// them.
constexpr platform::Seconds kSlide = ViewController::presentationDuration();

// Members are destroyed in reverse order: the window goes first, then the home controller, and the
// journal last. The controller and the alert handlers write to the journal by address, so it must
// outlive both.
class AlertControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = RecordingController::make("Home", &journal);
        window = std::make_unique<Window>();
        window->setRootViewController(home);
        window->show();
        // Drops anything written while the window came up, so a test's journal holds only what its
        // own steps caused.
        journal.clear();
    }

    // Cancel gets index 0 and Delete index 1, the order of the addAction calls; tapAction takes
    // these indexes.
    std::shared_ptr<AlertController> confirmation() {
        auto alert = AlertController::create("Reset", "Delete every result?");
        alert->addAction("Cancel", AlertController::ActionStyle::Cancel,
                         [this] { journal.push_back("Cancel"); });
        alert->addAction("Delete", AlertController::ActionStyle::Destructive, [this] {
            // The alert has gone by the time the handler runs.
            journal.push_back(testsupport::findButton("Delete") ? "Delete while shown" : "Delete");
        });
        return alert;
    }

    Journal journal;
    std::shared_ptr<RecordingController> home;
    std::unique_ptr<Window> window;
};

TEST_F(AlertControllerTest, ATapDismissesTheAlertThenRunsItsHandlerOnce) {
    home->presentViewController(confirmation(), true);
    testsupport::advance(kSlide);
    ASSERT_TRUE(testsupport::tap("Delete"));
    // The tap has only started the dismissal; the handler waits for its end.
    EXPECT_TRUE(journal.empty());
    // Tapped again while it fades out: nothing more happens.
    EXPECT_EQ(testsupport::findButton("Delete"), nullptr);
    EXPECT_EQ(testsupport::findButton("Cancel"), nullptr);

    testsupport::advance(kSlide);
    EXPECT_EQ(journal, Journal{"Delete"});
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(testsupport::findButton("Cancel"), nullptr);
    // The screen beneath never left.
    EXPECT_TRUE(home->isVisible());
}

TEST_F(AlertControllerTest, ASecondTapOfAnyButtonDoesNothing) {
    auto alert = confirmation();
    home->presentViewController(alert, false);
    // Only the first call counts. The repeat, the other button and the index 7, which no action
    // has, all fall on an alert that is already leaving.
    alert->tapAction(0);
    alert->tapAction(0);
    alert->tapAction(1);
    alert->tapAction(7);
    testsupport::advance(kSlide);
    EXPECT_EQ(journal, Journal{"Cancel"});
}

TEST_F(AlertControllerTest, ShowsACentredCardOverTheDimmedWindow) {
    auto alert = confirmation();
    home->presentViewController(alert, false);
    QWidget* backdrop = alert->view();
    // Forces the layout to run now, since no event loop does it before the geometry is read.
    backdrop->layout()->activate();
    EXPECT_EQ(backdrop->geometry(), window->rect());

    auto* title = backdrop->findChild<QLabel*>("alertTitle");
    auto* message = backdrop->findChild<QLabel*>("alertMessage");
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->text(), "Reset");
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(message->text(), "Delete every result?");

    auto* card = backdrop->findChild<QWidget*>("alertCard");
    ASSERT_TRUE(card);
    // Allows about a pixel per axis, as centring an odd size in an even one has to round.
    EXPECT_LE((card->geometry().center() - backdrop->rect().center()).manhattanLength(), 2);
    for (const char* text : {"Cancel", "Delete"}) {
        QAbstractButton* button = testsupport::findButton(text, backdrop);
        ASSERT_TRUE(button) << text;
        EXPECT_GE(button->height(), 44) << text;
    }
}

TEST_F(AlertControllerTest, ALongMessageWrapsAndShowsWhole) {
    auto alert =
        AlertController::create("", "Which training plan should we prepare for you? You can change it "
                                    "later in the settings, whenever you like.");
    alert->addAction("Male", AlertController::ActionStyle::Default);
    alert->addAction("Female", AlertController::ActionStyle::Default);
    home->presentViewController(alert, false);
    alert->view()->layout()->activate();
    auto* message = alert->view()->findChild<QLabel*>("alertMessage");
    ASSERT_TRUE(message);
    // A label lower than its heightForWidth would cut off its last lines. The next check, more
    // than two line heights, proves that the text really wrapped.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_GT(message->height(), 2 * message->fontMetrics().height());
}

TEST_F(AlertControllerTest, AnEmptyTitleIsHidden) {
    auto alert = AlertController::create("", "Cannot send mail");
    alert->addAction("OK", AlertController::ActionStyle::Default);
    home->presentViewController(alert, true);
    EXPECT_FALSE(alert->view()->findChild<QLabel*>("alertTitle")->isVisible());
    EXPECT_TRUE(alert->view()->findChild<QLabel*>("alertMessage")->isVisible());

    // Taps count once the alert has slid in.
    testsupport::advance(kSlide);
    ASSERT_TRUE(testsupport::tap("OK"));
    testsupport::advance(kSlide);
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(AlertControllerTest, AHandlerMayPresentTheNextAlert) {
    // Held weakly, so that the test can see the alert being freed. The inner block ends the test's
    // own strong reference.
    std::weak_ptr<ViewController> first;
    {
        auto alert = AlertController::create("First", "One");
        first = alert;
        alert->addAction("Next", AlertController::ActionStyle::Default, [this] {
            auto next = AlertController::create("Second", "Two");
            next->addAction("Done", AlertController::ActionStyle::Default,
                            [this] { journal.push_back("Done"); });
            home->presentViewController(next, true);
        });
        home->presentViewController(alert, true);
    }
    testsupport::advance(kSlide);
    ASSERT_TRUE(testsupport::tap("Next"));
    // The first one leaves, then the second arrives.
    testsupport::advance(kSlide);
    // Two slides are needed: the first ends the dismissal and runs the handler, which presents the
    // second alert, and that needs a slide of its own before it takes taps.
    testsupport::advance(kSlide);
    EXPECT_TRUE(first.expired());
    ASSERT_TRUE(testsupport::tap("Done"));
    testsupport::advance(kSlide);
    EXPECT_EQ(journal, Journal{"Done"});
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(AlertControllerTest, ButtonsAddedLaterShowToo) {
    auto alert = AlertController::create("Title", "Message");
    home->presentViewController(alert, false);
    // The view is already on screen here, so the new button has to be added to the live card.
    alert->addAction("Later", AlertController::ActionStyle::Default, [this] { journal.push_back("Later"); });
    ASSERT_TRUE(testsupport::tap("Later"));
    testsupport::advance(kSlide);
    EXPECT_EQ(journal, Journal{"Later"});
}

} // namespace
