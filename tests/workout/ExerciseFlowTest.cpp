/*
 * Drives the exercise screen through whole workouts by tapping its buttons and moving time on with
 * advance(), then checks labels, sounds, navigation and the workout globals. Most tests open a
 * session by its zero-based index, start or skip exercises, and compare the result with the
 * shipped plan. The timed path runs three seconds of count-down, then the exercise time, then the
 * rest page, while Next and Previous move straight between exercises and sessions. Position lives
 * in g_iStartSession and g_iExerciseIndex, which outlast a screen, so tests that loop over cases
 * go home and put such state back between rounds.
 */
#include "Fakes.h"
#include "ScreenChecks.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/RootViewController.h"
#include "workout/SessionEndViewController.h"

#include "core/Database.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <optional>

using platform::localized;
using testsupport::advance;

namespace {

// Builds the expected text from the same localized format the screen's label is compared with, so
// the checks hold in whichever language the strings are loaded.
QString timeLeft(int seconds) {
    return platform::format(localized("Lang_TimeLeft_i_Sec"), {seconds});
}

QString sessionTitle(int number) {
    return platform::format(localized("Lang_Session_i"), {number});
}

// Takes the session number counted from 1, while open() takes an index counted from 0: open(5)
// goes with sessionPlan(6). The values are exercise ids in the order they are done.
std::vector<int> sessionPlan(int sessionNumber) {
    return testsupport::shippedMalePlan(sessionNumber);
}

// Counts plays since the list of effects was last cleared. The slash in front of the name makes
// the whole file name match, so "start" does not count a file such as "restart.wav".
int soundsPlayed(const QString& name) {
    int count = 0;
    for (const auto& play : testsupport::soundEffects().played) {
        count += play.path.endsWith("/" + name + ".wav") ? 1 : 0;
    }
    return count;
}

} // namespace

class ExerciseFlow : public testsupport::WorkoutTest {
protected:
    // Opens the exercise screen as the start preview's Start does.
    ExerciseViewController* open(int sessionIndex, int gender = 1) {
        // The globals are set before loadData(), so the plan is loaded with the wanted gender and
        // session in place. g_iExerciseIndex is left as it is on purpose: a test sets it
        // beforehand to open in the middle of a session, or relies on it to resume there.
        g_iGender = gender;
        g_iStartSession = sessionIndex;
        delegate().m_arrSessionResult.clear();
        delegate().loadData();
        auto screen = std::make_shared<ExerciseViewController>(
            platform::Device::interfaceName(QStringLiteral("ExerciseViewController")));
        // The delegate shares ownership, which keeps the returned raw pointer usable after the
        // screen is popped. It ends with the next open() or a reset of ExerciseView.
        delegate().ExerciseView = screen;
        navigation().pushViewController(screen, true);
        // One second lets the push animation finish; taps made while a screen slides are dropped.
        advance(1);
        return screen.get();
    }

    platform::AlertController* alert() {
        // Gives null both when nothing is presented and when the presented controller is of
        // another type, so the hint tests can use it as a plain yes or no.
        return dynamic_cast<platform::AlertController*>(navigation().presentedViewController());
    }

    bool tapOn(ExerciseViewController* screen, const char* key) {
        return testsupport::tap(localized(QString::fromUtf8(key)), screen->view());
    }

    // START, then the three count-down steps.
    void startExercise(ExerciseViewController* screen) {
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(tapOn(screen, "Lang_START"));
        advance(3);
    }

    void goHome() {
        // Pops without animation, then gives pending work a second to settle before the next round
        // of a test.
        navigation().popToRootViewController(false);
        advance(1);
    }
};

TEST_F(ExerciseFlow, ShowsTheSessionsExerciseWithItsTargetAndBothPicturesInTurn) {
    auto* screen = open(5);
    const std::vector<int> plan = sessionPlan(6);
    ASSERT_EQ(plan.size(), 6u);
    // The database holds 36 sessions, so the last valid index is 35. The test of the last session
    // builds on that.
    EXPECT_EQ(screen->Session_ID.size(), 36);
    EXPECT_EQ(g_iCurrentExerciseId, plan[0]);
    EXPECT_EQ(screen->exercise_name->text(), delegate().getExerciseName(plan[0]).value_or("?"));
    EXPECT_FALSE(screen->description->text().isEmpty());
    EXPECT_EQ(screen->description->text(), delegate().exercises()->at(plan[0]).description);
    EXPECT_EQ(screen->Session_no->text(), sessionTitle(6));
    EXPECT_EQ(screen->times_left->text(),
              platform::format(localized("Target: %d %@"), {10, *delegate().getExerciseUnit(plan[0])}));
    EXPECT_EQ(screen->finish_o->text(), localized("RETURN"));
    EXPECT_EQ(screen->startT_o->text(), localized("Lang_START"));
    EXPECT_EQ(screen->next_o->text(), localized("Lang_NEXT"));
    EXPECT_EQ(screen->previous_o->text(), localized("Lang_Previous"));
    EXPECT_FALSE(screen->m_ctrlStartCountDown->isVisible());

    platform::ImageView* pictures = screen->exercise_TransparentImage;
    ASSERT_TRUE(pictures->isAnimating());
    ASSERT_EQ(pictures->animationImages().size(), 2u);
    // Equal cache keys mean the very same shared image data, not merely equal pixels, so the
    // bundle has to hand out one stored picture for repeated requests of a name.
    EXPECT_EQ(pictures->animationImages()[0].cacheKey(),
              platform::Bundle::main().imageNamed(screen->picture).cacheKey());
    // The half second puts the samples between picture changes instead of right on them, where
    // either frame could be showing.
    advance(0.5);
    const int first = pictures->currentFrameIndex();
    advance(1.0);
    // There are two frames, so 1 - first is the other one. The test needs no assumption about
    // which frame shows at the start, just that it changes after a second and is back after two.
    EXPECT_EQ(pictures->currentFrameIndex(), 1 - first);
    advance(1.0);
    EXPECT_EQ(pictures->currentFrameIndex(), first);

    // Another exercise restarts the animation with its own pictures.
    const QString before = screen->picture;
    ASSERT_TRUE(tapOn(screen, "Lang_NEXT"));
    advance(0.1);
    EXPECT_NE(screen->picture, before);
    EXPECT_TRUE(pictures->isAnimating());
    // Checked 0.1 seconds after the tap, well before the first change is due: frame 0 shows that
    // the animation began anew instead of carrying on from its old position.
    EXPECT_EQ(pictures->currentFrameIndex(), 0);
    EXPECT_EQ(pictures->animationImages()[1].cacheKey(),
              platform::Bundle::main().imageNamed(screen->picturetwo).cacheKey());
}

TEST_F(ExerciseFlow, TheFocusedStartButtonKeepsItsPictureUnderTheRing) {
    auto* screen = open(5);
    // A widget reports focus only while its window is the active one, so without this the
    // hasFocus() check further down could fail.
    QApplication::setActiveWindow(window());
    QPushButton* start = screen->startT_o;
    // Focus goes to another button first, so that the first grab shows Start without its ring.
    screen->next_o->setFocus(Qt::TabFocusReason);
    advance(0.1);
    const QImage plain = start->grab().toImage();
    start->setFocus(Qt::TabFocusReason);
    advance(0.1);
    ASSERT_TRUE(start->hasFocus());
    const QImage focused = start->grab().toImage();
    ASSERT_EQ(plain.size(), focused.size());
    // Inside the ring, which follows the pill's round ends, the button is drawn as it is unfocused: the
    // picture with its play sign, the label where it was.
    const int h = plain.height();
    // The sides are inset by a third of the height to stay clear of the round ends, the top and
    // bottom by 8 pixels. At a height of 60 that leaves out 20 pixels on the left and right and
    // compares rows 8 to 51.
    const QRect inside(h / 3, 8, plain.width() - 2 * (h / 3), h - 16);
    int differing = 0;
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence <=. Steps of
    // two look at about a quarter of the pixels, enough to notice a moved label or a missing
    // picture.
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 2) {
            differing += plain.pixel(x, y) != focused.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    // The ring is there, in the amber of every focus ring.
    const QColor edge = focused.pixelColor(3, plain.height() / 2);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.blue(), 120);
}

TEST_F(ExerciseFlow, TheLongestNamesFitTheTabletsSmallestWindow) {
    // The idiom has to be set before open(), because the interface file is chosen by it when the
    // controller is made.
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    const QSize smallest = platform::Window::minimumSizeFor(platform::UserInterfaceIdiom::Pad);
    // Session 11's third exercise is Plank Shoulder Tap, with the longest name.
    auto* screen = open(10);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tapOn(screen, "Lang_NEXT"));
    }
    ASSERT_EQ(screen->exercise_name->text(), "Plank Shoulder Tap");
    // Joining the clipped texts and comparing with an empty string makes a failure print which
    // texts did not fit.
    EXPECT_EQ(testsupport::clippedTextsAt(window(), smallest).join("; ").toStdString(), "");
}

TEST_F(ExerciseFlow, TheHintShowsWhenTheFirstFiveSessionsOpenOnly) {
    const struct {
        int sessionIndex;
        bool hint;
    } cases[] = {{0, true}, {4, true}, {5, false}, {20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sessionIndex);
        auto* screen = open(c.sessionIndex);
        // The alert is already up when open() returns, and it has to be closed before the buttons
        // beneath it can be used.
        ASSERT_EQ(alert() != nullptr, c.hint);
        if (c.hint) {
            EXPECT_EQ(alert()->title(), QString());
            EXPECT_EQ(alert()->message(), localized("Lang_PressStart_Alert"));
            ASSERT_EQ(alert()->actions().size(), 1u);
            ASSERT_TRUE(testsupport::tap(localized("Lang_OK"), window()));
            advance(1);
            EXPECT_EQ(alert(), nullptr);
        }
        // Moving on never shows it again.
        ASSERT_TRUE(tapOn(screen, "Lang_NEXT"));
        advance(1);
        EXPECT_EQ(alert(), nullptr);
        goHome();
    }
}

TEST_F(ExerciseFlow, TheDifficultySetsTheExerciseTimeShownThreeSecondsAfterStart) {
    const struct {
        std::optional<int> difficulty;
        int seconds;
    } cases[] = {{0, 25}, {1, 35}, {std::nullopt, 35}, {2, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto& defaults = platform::UserDefaults::standard();
        if (c.difficulty) {
            defaults.setInteger("Difficulty", *c.difficulty);
        } else {
            defaults.removeObject("Difficulty");
        }
        // The list of played effects keeps growing across rounds, so it is emptied for the counts
        // of 0 and 1 below to belong to this case.
        testsupport::soundEffects().played.clear();
        auto* screen = open(5);
        const QString target = screen->times_left->text();

        ASSERT_TRUE(tapOn(screen, "Lang_START"));
        EXPECT_TRUE(screen->m_ctrlStartCountDown->isVisible());
        EXPECT_EQ(screen->m_ctrlStartCountDown->text(), localized("Lang_CountDown_1"));
        EXPECT_FALSE(screen->startT_o->isVisible());
        EXPECT_FALSE(screen->next_o->isVisible());
        EXPECT_FALSE(screen->previous_o->isVisible());
        EXPECT_TRUE(screen->finish_o->isVisible());
        advance(1);
        EXPECT_EQ(screen->m_ctrlStartCountDown->text(), localized("Lang_CountDown_2"));
        advance(1);
        EXPECT_EQ(screen->m_ctrlStartCountDown->text(), localized("Lang_CountDown_3"));
        // Stops a hundredth short of the third second. The target text still stands and no sound
        // has played; the last 0.01 then brings the time, the sound and the Stop title together.
        advance(0.99);
        EXPECT_EQ(screen->times_left->text(), target);
        EXPECT_EQ(soundsPlayed("start"), 0);

        advance(0.01);
        EXPECT_EQ(screen->times_left->text(), timeLeft(c.seconds));
        EXPECT_FALSE(screen->m_ctrlStartCountDown->isVisible());
        EXPECT_TRUE(screen->startT_o->isVisible());
        EXPECT_EQ(screen->startT_o->text(), localized("Lang_STOP"));
        EXPECT_TRUE(screen->next_o->isVisible());
        EXPECT_EQ(soundsPlayed("start"), 1);
        EXPECT_DOUBLE_EQ(testsupport::soundEffects().played.back().volume, 1.0);

        // With 45 seconds this advances 44 and leaves "1" on the label. The next second ends the
        // exercise, so zero is not displayed: the label goes empty as the rest page arrives.
        advance(c.seconds - 1);
        EXPECT_EQ(screen->times_left->text(), timeLeft(1));
        EXPECT_EQ(topAs<RestpageViewController>(), nullptr);
        advance(1);
        EXPECT_EQ(soundsPlayed("Ding"), 1);
        EXPECT_EQ(screen->times_left->text(), QString());
        EXPECT_EQ(screen->Tactive, 0);
        EXPECT_NE(topAs<RestpageViewController>(), nullptr);
        goHome();
    }
}

TEST_F(ExerciseFlow, StopKeepsTheTimeShownAndTheNextStartBeginsWithTheFullTime) {
    auto* screen = open(5);
    startExercise(screen);
    // 35 seconds less the 23 that have passed leaves 12 on the label.
    advance(23);
    ASSERT_EQ(screen->times_left->text(), timeLeft(12));

    ASSERT_TRUE(tapOn(screen, "Lang_STOP"));
    EXPECT_EQ(screen->Tactive, 0);
    EXPECT_EQ(screen->startT_o->text(), localized("Lang_START"));
    // Twenty seconds is longer than the 12 that were left, so a timer still running would have
    // opened the rest page by now.
    advance(20);
    EXPECT_EQ(screen->times_left->text(), timeLeft(12));
    EXPECT_EQ(topAs<ExerciseViewController>(), screen);

    ASSERT_TRUE(tapOn(screen, "Lang_START"));
    // The stopped time stays visible through the new count-down and is replaced by the full 35 at
    // its third second, not resumed from 12.
    advance(2);
    EXPECT_EQ(screen->times_left->text(), timeLeft(12));
    advance(1);
    EXPECT_EQ(screen->times_left->text(), timeLeft(35));
    advance(35);
    EXPECT_NE(topAs<RestpageViewController>(), nullptr);
}

TEST_F(ExerciseFlow, ReturnDuringTheCountDownGoesHomeWithoutStartSoundOrTimer) {
    // A position other than the first exercise, so that the check at the end can tell an untouched
    // index from one set back to 0.
    g_iExerciseIndex = 2;
    auto* screen = open(7);
    ASSERT_TRUE(tapOn(screen, "Lang_START"));
    // Between the second and third count-down steps: the count-down timer is live and the exercise
    // timer has not begun.
    advance(1.5);
    ASSERT_TRUE(tapOn(screen, "RETURN"));
    advance(1);
    EXPECT_NE(topAs<RootViewController>(), nullptr);
    EXPECT_EQ(screen->Tactive, 0);
    EXPECT_EQ(screen->m_StartCountDownTimer, nullptr);
    EXPECT_EQ(screen->timer, nullptr);
    EXPECT_EQ(screen->startT_o->text(), localized("Lang_START"));
    EXPECT_EQ(screen->times_left->text(), QString());

    // Sixty seconds outlasts the rest of the count-down plus a full 35-second exercise, so a timer
    // left alive would have shown itself through a sound or a rest page.
    advance(60);
    EXPECT_EQ(soundsPlayed("start"), 0);
    EXPECT_EQ(soundsPlayed("Ding"), 0);
    EXPECT_EQ(delegate().Restpage, nullptr);
    EXPECT_EQ(g_iExerciseIndex, 2);
    EXPECT_EQ(g_iStartSession, 7);
    EXPECT_NE(topAs<RootViewController>(), nullptr);
}

TEST_F(ExerciseFlow, NextStopsTheRunningExerciseAndAddsAZeroResult) {
    auto* screen = open(5);
    const std::vector<int> plan = sessionPlan(6);
    startExercise(screen);
    advance(5);
    ASSERT_TRUE(tapOn(screen, "Lang_NEXT"));
    EXPECT_EQ(screen->Tactive, 0);
    EXPECT_EQ(screen->startT_o->text(), localized("Lang_START"));
    EXPECT_EQ(g_iExerciseIndex, 1);
    EXPECT_EQ(g_iCurrentExerciseId, plan[1]);
    EXPECT_EQ(screen->exercise_name->text(), delegate().getExerciseName(plan[1]).value_or("?"));
    // Compares just the part of the format before its first percent sign, "Target: " in the key's
    // own wording, since the number and unit depend on the exercise.
    EXPECT_TRUE(screen->times_left->text().startsWith(localized("Target: %d %@").section('%', 0, 0)));
    ASSERT_EQ(delegate().m_arrSessionResult.size(), 1u);
    EXPECT_EQ(delegate().m_arrSessionResult[0].m_iExerciseId, plan[0]);
    // Skipping records the exercise being left, with nothing achieved and no calories, even though
    // five seconds of it had been done.
    EXPECT_EQ(delegate().m_arrSessionResult[0].m_iAchieved, 0);
    EXPECT_EQ(delegate().m_arrSessionResult[0].m_dbCalorie, 0.0);

    // Thirty seconds were left when Next was tapped, so a minute is enough to expose a timer that
    // had not been stopped.
    advance(60);
    EXPECT_EQ(topAs<ExerciseViewController>(), screen);
    EXPECT_EQ(soundsPlayed("Ding"), 0);
}

TEST_F(ExerciseFlow, NextOnTheFifthTitlesFinishAndOnTheSixthPresentsTheSessionEnd) {
    auto* screen = open(5);
    const std::vector<int> plan = sessionPlan(6);
    // Four taps lead from the first exercise to the fifth, at index 4, where the button still says
    // Next. The fifth tap reaches index 5 and changes its title to Finish.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tapOn(screen, "Lang_NEXT"));
    }
    EXPECT_EQ(screen->next_o->text(), localized("Lang_NEXT"));
    ASSERT_TRUE(tapOn(screen, "Lang_NEXT"));
    EXPECT_EQ(g_iExerciseIndex, 5);
    EXPECT_EQ(g_iCurrentExerciseId, plan[5]);
    EXPECT_EQ(screen->next_o->text(), localized("Lang_FINISH"));

    ASSERT_TRUE(tapOn(screen, "Lang_FINISH"));
    advance(1);
    EXPECT_EQ(g_iExerciseIndex, 0);
    EXPECT_EQ(g_iStartSession, 6);
    // Finishing by button leaves this at 0, whereas an exercise that ends by its timer sets it to
    // the session's number, as the timed tests check.
    EXPECT_EQ(delegate().m_iSessionIdForCompletedMarking, 0);
    EXPECT_EQ(delegate().Restpage, nullptr);
    // The session end is presented over the navigation stack rather than pushed onto it, so the
    // exercise screen remains the top controller and the end screen is looked up as the presented
    // one.
    EXPECT_EQ(topAs<ExerciseViewController>(), screen);
    auto* end = dynamic_cast<SessionEndViewController*>(navigation().presentedViewController());
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->modalPresentationStyle(), platform::PresentationStyle::FullScreen);
    EXPECT_EQ(end->m_iPopupTag, screen->m_iPopupTag);
    EXPECT_EQ(end->nibName(), "SessionEndViewController");
    EXPECT_FALSE(screen->exercise_TransparentImage->isAnimating());

    const auto& results = delegate().m_arrSessionResult;
    // One result for each of the six taps, in plan order, the tap on Finish included.
    ASSERT_EQ(results.size(), 6u);
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].m_iExerciseId, plan[i]);
        EXPECT_EQ(results[i].m_iAchieved, 0);
    }
}

TEST_F(ExerciseFlow, TheTimedEndOfAnExerciseOpensTheRestPageWithTheNextName) {
    auto* screen = open(5);
    const std::vector<int> plan = sessionPlan(6);
    startExercise(screen);
    advance(35);
    // The timer's end does not move the index. It names the coming exercise and sets next_p to 1,
    // and the step itself waits for Next on the rest page.
    EXPECT_EQ(g_iExerciseIndex, 0);
    EXPECT_FALSE(g_bSessionFinished);
    EXPECT_EQ(g_strNextExerciseName, delegate().getExerciseName(plan[1]).value_or("?"));
    EXPECT_EQ(delegate().m_iSessionIdForCompletedMarking, 6);
    EXPECT_EQ(screen->next_p, 1);
    auto* page = topAs<RestpageViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page, delegate().Restpage.get());
    EXPECT_EQ(page->m_iPopupTag, screen->m_iPopupTag);
    EXPECT_EQ(page->nibName(), "RestpageViewController");
    EXPECT_FALSE(screen->exercise_TransparentImage->isAnimating());

    // The rest page's Next, once it has slid in, moves the exercise screen on.
    advance(1);
    ASSERT_TRUE(testsupport::tap(localized("Lang_RestPage_Next"), window()));
    advance(1);
    EXPECT_EQ(topAs<ExerciseViewController>(), screen);
    EXPECT_EQ(g_iExerciseIndex, 1);
    EXPECT_EQ(g_iCurrentExerciseId, plan[1]);
    EXPECT_EQ(screen->startT_o->text(), localized("Lang_START"));
    EXPECT_EQ(screen->exercise_name->text(), g_strNextExerciseName);
    EXPECT_EQ(screen->Session_no->text(), sessionTitle(6));
    EXPECT_TRUE(screen->exercise_TransparentImage->isAnimating());
}

TEST_F(ExerciseFlow, TheSixthExerciseOfTheLastSessionWrapsToTheFirstSession) {
    const struct {
        const char* how;
        bool timed;
    } cases[] = {{"timer", true}, {"finish", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Set again in each round, because ending the session puts the index back to 0.
        g_iExerciseIndex = 5;
        auto* screen = open(35);
        ASSERT_EQ(screen->Session_ID.size(), 36);
        if (c.timed) {
            startExercise(screen);
            advance(35);
            EXPECT_TRUE(g_bSessionFinished);
            EXPECT_EQ(delegate().m_iSessionIdForCompletedMarking, 36);
            EXPECT_EQ(screen->next_p, 0);
            EXPECT_NE(topAs<RestpageViewController>(), nullptr);
        } else {
            // Opened directly at the sixth exercise, the button is found under its Next title; it
            // becomes Finish when the user steps there from the fifth.
            ASSERT_TRUE(tapOn(screen, "Lang_NEXT"));
            EXPECT_NE(dynamic_cast<SessionEndViewController*>(navigation().presentedViewController()),
                      nullptr);
        }
        EXPECT_EQ(g_iStartSession, 0);
        EXPECT_EQ(g_iExerciseIndex, 0);
        // The session end from the button case is still presented and has to go before the stack
        // is popped. The finished flag is a global, so it is cleared by hand for the next round.
        navigation().dismissViewController(false);
        g_bSessionFinished = false;
        goHome();
    }
}

TEST_F(ExerciseFlow, PreviousOnTheFirstExerciseGoesBackASessionAndHome) {
    const struct {
        int sessionIndex;
        int after;
    } cases[] = {{2, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sessionIndex);
        auto* screen = open(c.sessionIndex);
        // Both cases are among the first five sessions, so the hint covers the screen and would
        // keep the tap from Previous.
        if (alert()) {
            ASSERT_TRUE(testsupport::tap(localized("Lang_OK"), window()));
            advance(1);
        }
        ASSERT_TRUE(tapOn(screen, "Lang_Previous"));
        advance(1);
        EXPECT_EQ(g_iStartSession, c.after);
        EXPECT_EQ(g_iExerciseIndex, 0);
        EXPECT_NE(topAs<RootViewController>(), nullptr);
        EXPECT_TRUE(delegate().m_arrSessionResult.empty());
    }
}

TEST_F(ExerciseFlow, PreviousFromTheSixthTitlesNextAgainAndKeepsTheResults) {
    auto* screen = open(5);
    const std::vector<int> plan = sessionPlan(6);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(tapOn(screen, "Lang_NEXT"));
    }
    ASSERT_EQ(screen->next_o->text(), localized("Lang_FINISH"));
    startExercise(screen);
    advance(4);

    ASSERT_TRUE(tapOn(screen, "Lang_Previous"));
    EXPECT_EQ(screen->next_o->text(), localized("Lang_NEXT"));
    EXPECT_EQ(screen->Tactive, 0);
    EXPECT_EQ(screen->timer, nullptr);
    EXPECT_EQ(g_iExerciseIndex, 4);
    EXPECT_EQ(g_iCurrentExerciseId, plan[4]);
    EXPECT_EQ(screen->Session_no->text(), sessionTitle(6));
    // Five results came from the five Next taps. Previous neither removes the last one nor adds
    // one for the exercise it interrupts.
    EXPECT_EQ(delegate().m_arrSessionResult.size(), 5u);
    advance(60);
    EXPECT_EQ(topAs<ExerciseViewController>(), screen);
}

TEST_F(ExerciseFlow, AWorkoutLeftWithReturnResumesAtTheSamePositionInTheNextSession) {
    auto* screen = open(5);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(tapOn(screen, "Lang_NEXT"));
    }
    ASSERT_TRUE(tapOn(screen, "RETURN"));
    advance(1);
    ASSERT_NE(topAs<RootViewController>(), nullptr);
    EXPECT_EQ(g_iExerciseIndex, 3);

    // Opens a different session without touching the index: position 3 carries over, and the
    // exercise now comes from session 8's own plan.
    auto* next = open(7);
    const std::vector<int> plan = sessionPlan(8);
    EXPECT_EQ(g_iCurrentExerciseId, plan[3]);
    EXPECT_EQ(next->exercise_name->text(), delegate().getExerciseName(plan[3]).value_or("?"));
    EXPECT_EQ(next->next_o->text(), localized("Lang_NEXT"));
    EXPECT_EQ(next->Session_no->text(), sessionTitle(8));
}

TEST_F(ExerciseFlow, TheFemalePlanIsReadForWomen) {
    auto* screen = open(5, 2);
    db::Connection connection(platform::Bundle::main().pathForResource("Exercise.sql"),
                              db::Connection::Mode::ReadOnly);
    // Reads the expected values straight from the women's table, where session_id counts from 1,
    // so index 5 is row 6. exercise1 matches because the test starts at the first position.
    db::Statement statement =
        connection.prepare("select exercise1, popup_id from sessionf where session_id=6");
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(g_iCurrentExerciseId, statement.columnInt(0));
    EXPECT_EQ(screen->m_iPopupTag, statement.columnInt(1));
}

TEST_F(ExerciseFlow, AResourceDatabaseThatCannotBeReadLeavesTheScreenEmptyButWorking) {
    // Must come before open(), whose loadData() call is what tries to read the database.
    delegate().databasePath = testsupport::homePath() + "/missing/Exercise.sql";
    auto* screen = open(5);
    EXPECT_TRUE(screen->Session_ID.isEmpty());
    EXPECT_EQ(testsupport::logCount("No session at index 5 of 0"), 1);
    EXPECT_EQ(g_iCurrentExerciseId, 0);
    EXPECT_EQ(screen->exercise_name->text(), QString());
    EXPECT_EQ(screen->description->text(), QString());
    EXPECT_TRUE(screen->exercise_TransparentImage->animationImages().empty());
    EXPECT_TRUE(screen->exercise_TransparentImage->displayedImage().isNull());

    // With no sessions loaded the id stays 0 and the texts empty, yet the count-down, the timer
    // and Next still run, because the time comes from the difficulty and not from the plan.
    startExercise(screen);
    EXPECT_EQ(screen->times_left->text(), timeLeft(35));
    ASSERT_TRUE(tapOn(screen, "Lang_NEXT"));
    EXPECT_EQ(g_iExerciseIndex, 1);
    EXPECT_EQ(topAs<ExerciseViewController>(), screen);
}

TEST_F(ExerciseFlow, NoTimerTicksOnceTheScreenIsGone) {
    const struct {
        const char* when;
        double after;
    } cases[] = {{"counting down", 1.5}, {"exercising", 13.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        testsupport::soundEffects().played.clear();
        auto* screen = open(5);
        ASSERT_TRUE(tapOn(screen, "Lang_START"));
        advance(c.after);
        const QString shown = screen->times_left->text();
        const QString counted = screen->m_ctrlStartCountDown->text();
        const std::size_t sounds = testsupport::soundEffects().played.size();

        goHome();
        advance(60);
        // The popped screen can still be read here because delegate().ExerciseView holds it. After
        // the reset below the raw pointer must not be used.
        EXPECT_EQ(screen->times_left->text(), shown);
        EXPECT_EQ(screen->m_ctrlStartCountDown->text(), counted);
        EXPECT_EQ(testsupport::soundEffects().played.size(), sounds);
        EXPECT_FALSE(screen->exercise_TransparentImage->isAnimating());
        EXPECT_EQ(delegate().Restpage, nullptr);
        EXPECT_NE(topAs<RootViewController>(), nullptr);

        // Released at last, the screen leaves nothing behind that could call it.
        delegate().ExerciseView.reset();
        advance(60);
    }

    // Destroyed while it still counts, never having been on the stack.
    for (double after : {1.5, 13.0}) {
        auto screen = std::make_shared<ExerciseViewController>(QStringLiteral("ExerciseViewController"));
        screen->view()->show();
        advance(0.1);
        ASSERT_TRUE(tapOn(screen.get(), "Lang_START"));
        advance(after);
        // Tactive is 1 in both cases, so it is set from the tap on Start onwards and not just once
        // the exercise time runs.
        ASSERT_EQ(screen->Tactive, 1);
        const std::size_t sounds = testsupport::soundEffects().played.size();
        // Drops this test's own reference with a timer still pending. The minute that follows
        // covers the time at which the remaining ticks would have come.
        screen.reset();
        advance(60);
        EXPECT_EQ(testsupport::soundEffects().played.size(), sounds);
    }
}

TEST_F(ExerciseFlow, TabletsTakeTheTabletInterfaceFile) {
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    auto* screen = open(5);
    EXPECT_EQ(screen->nibName(), "ExerciseViewController_iPad");
    EXPECT_EQ(screen->view()->objectName(), "ExerciseViewController_iPad");
    startExercise(screen);
    EXPECT_EQ(screen->times_left->text(), timeLeft(35));
    advance(35);
    auto* page = topAs<RestpageViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->nibName(), "RestpageViewController_iPad");
}

// A second tap while a screen slides in or out reaches nothing, as on the phone.
TEST_F(ExerciseFlow, TapsDuringTheSlideToTheRestPageAreDropped) {
    for (const char* which : {"NEXT", "STOP"}) {
        SCOPED_TRACE(which);
        auto* screen = open(5);
        startExercise(screen);
        // Ends exactly when the rest page is pushed, so its slide has only begun and the tap below
        // lands in the middle of it.
        advance(35);
        ASSERT_NE(topAs<RestpageViewController>(), nullptr);
        // The exercise screen still shows beneath the arriving rest page.
        testsupport::tap(QByteArray(which) == "NEXT" ? screen->next_o : screen->startT_o);
        advance(60);
        EXPECT_EQ(g_iExerciseIndex, 0);
        EXPECT_TRUE(delegate().m_arrSessionResult.empty());
        // Root, exercise screen and rest page: a fourth entry would mean that the dropped tap had
        // started another push.
        EXPECT_EQ(navigation().viewControllers().size(), 3u);
        EXPECT_EQ(topAs<RestpageViewController>(), delegate().Restpage.get());
        goHome();
        // A failed EXPECT lets the loop go on, so the index is put back for the second button to
        // start from the first exercise whatever happened before.
        g_iExerciseIndex = 0;
    }
}

TEST_F(ExerciseFlow, FinishTappedTwiceEndsTheSessionOnce) {
    g_iExerciseIndex = 5;
    auto* screen = open(5);
    ASSERT_TRUE(testsupport::tap(screen->next_o));
    // No time passes between the two taps. If the second were accepted, it would add another
    // result and move the index on from 0.
    testsupport::tap(screen->next_o);
    advance(1);
    EXPECT_EQ(g_iExerciseIndex, 0);
    EXPECT_EQ(g_iStartSession, 6);
    EXPECT_EQ(delegate().m_arrSessionResult.size(), 1u);
}

TEST_F(ExerciseFlow, PreviousTappedTwiceOnTheFirstExerciseGoesBackOneSession) {
    auto* screen = open(8);
    ASSERT_TRUE(tapOn(screen, "Lang_Previous"));
    // The button is tapped through its pointer and the outcome is not asserted. A second step back
    // would leave the session at 6 instead of 7.
    testsupport::tap(screen->previous_o);
    advance(1);
    EXPECT_EQ(g_iStartSession, 7);
    EXPECT_NE(topAs<RootViewController>(), nullptr);
}

// A crash or power loss after a whole session must not put the user back at the session just done.
TEST_F(ExerciseFlow, TheSessionMovedOnIsStoredAtOnce) {
    const struct {
        const char* how;
        int startIndex;
        int stored;
    } cases[] = {{"finish", 5, 6}, {"timer", 5, 6}, {"previous", 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        g_iExerciseIndex = c.startIndex;
        auto* screen = open(5);
        if (QByteArray(c.how) == "finish") {
            ASSERT_TRUE(testsupport::tap(screen->next_o));
        } else if (QByteArray(c.how) == "timer") {
            startExercise(screen);
            advance(35);
        } else {
            ASSERT_TRUE(tapOn(screen, "Lang_Previous"));
        }
        advance(1);
        EXPECT_EQ(platform::UserDefaults::standard().integer("StartSession"), c.stored);
        // A second UserDefaults object built from the file sees just what has been written to
        // disk, so this proves more than the check above, which the shared object could satisfy
        // from memory.
        EXPECT_EQ(platform::UserDefaults(platform::UserDefaults::standardFilePath()).integer("StartSession"),
                  c.stored);
        navigation().dismissViewController(false);
        g_bSessionFinished = false;
        goHome();
    }
}
