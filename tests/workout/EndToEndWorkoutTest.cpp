/*
 * Plays one complete session through the real screens: START, the gender question, the preview,
 * six rounds of exercise and rest page, the session end and the way home with its pop-up. Each
 * screen is waited for before its controls are used, and exercise time is passed with `advance`.
 * The ids noted during the rounds are later matched, in order, with the rows saved in the user
 * database.
 */
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "core/AlertGUIView.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/RootViewController.h"
#include "workout/SessionEndCellView.h"
#include "workout/SessionEndViewController.h"
#include "workout/StartPreviewViewController.h"

#include "core/SessionSelectorUtility.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

using platform::localized;
using testsupport::advance;
using testsupport::tap;
using testsupport::waitFor;

class EndToEndWorkout : public testsupport::WorkoutTest {};

TEST_F(EndToEndWorkout, OneWholeSessionFromLaunchToHome) {
    // Home screen: START, then the gender question.
    ASSERT_TRUE(tap(localized("START"), window()));
    ASSERT_TRUE(waitFor([&] { return navigation().presentedViewController() != nullptr; }));
    ASSERT_TRUE(tap(localized("Lang_Male"), window()));

    // Start preview, loaded 0.1 s after it opens.
    ASSERT_TRUE(waitFor([&] {
        auto* preview = topAs<StartPreviewViewController>();
        return preview && preview->m_ctrlBtnStart->isEnabled() && preview->m_ctrlBtnStart->isVisible();
    }));
    ASSERT_TRUE(tap(topAs<StartPreviewViewController>()->m_ctrlBtnStart));

    // Exercise screen of session 1 with its hint.
    ASSERT_TRUE(waitFor([&] { return topAs<ExerciseViewController>() != nullptr; }));
    // The pointer is kept for all rounds, since each rest page but the last returns to this same
    // controller, as the loop checks.
    auto* exercise = topAs<ExerciseViewController>();
    ASSERT_TRUE(waitFor([&] { return testsupport::findButton(localized("Lang_OK"), window()) != nullptr; }));
    ASSERT_TRUE(tap(localized("Lang_OK"), window()));
    ASSERT_TRUE(waitFor([&] { return navigation().presentedViewController() == nullptr; }));

    // Taken before the first exercise; its date is what the saved rows must carry.
    const QDateTime started = testsupport::clock().currentTime();
    std::vector<int> exerciseIds;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(
            waitFor([&] { return exercise->startT_o->isVisible() && exercise->startT_o->isEnabled(); }));
        // Noted before the tap, because the global changes as the session moves on.
        exerciseIds.push_back(g_iCurrentExerciseId);
        ASSERT_TRUE(tap(exercise->startT_o));
        advance(3.0); // count-down
        // Right after the count-down the full 35 s must still be on display.
        EXPECT_EQ(exercise->times_left->text(), platform::format(localized("Lang_TimeLeft_i_Sec"), {35}));
        advance(35.0); // medium difficulty
        ASSERT_TRUE(waitFor([&] { return topAs<RestpageViewController>() != nullptr; }));
        auto* rest = topAs<RestpageViewController>();
        advance(0.5);
        ASSERT_TRUE(tap(rest->save_o));
        ASSERT_TRUE(tap(rest->nextexe_o));
        // Five of the six rounds lead back to the exercise screen; after the last, with i at 5,
        // the session end comes instead.
        if (i < 5) {
            ASSERT_TRUE(waitFor([&] { return top() == exercise; }));
        }
    }

    // Session end: six results with their calories, session 1 marked completed.
    ASSERT_TRUE(waitFor([&] {
        return dynamic_cast<SessionEndViewController*>(navigation().presentedViewController()) != nullptr;
    }));
    auto* end = dynamic_cast<SessionEndViewController*>(navigation().presentedViewController());
    advance(1);
    EXPECT_EQ(end->m_ctrlTable->numberOfRowsInSection(0), 6);
    EXPECT_TRUE(SessionSelectorUtility::isSessionCompleted(1));
    // Counted from 0, so 1 is the second session, while the completed session above is number 1
    // counted from 1.
    EXPECT_EQ(g_iStartSession, 1);
    EXPECT_EQ(g_iExerciseIndex, 0);

    const auto rows = testsupport::savedRows(delegate().userDataDBPath);
    // Must hold before the loop, which uses the same index for the rows and the six noted ids.
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].exerciseId, exerciseIds[i]);
        EXPECT_EQ(rows[i].date, started.date().toString("yyyy-MM-dd"));
        // Hours and minutes only, five characters as in 19:05.
        EXPECT_EQ(rows[i].time.size(), 5);
        EXPECT_EQ(rows[i].achieved, 10); // the target without earlier results
        // The factors come to 0.15 times the exercise's calorie value, so a value of 4 would give
        // 0.6. The result is then rounded to three decimals, 0.1234 becoming 0.123, and the
        // tolerance only absorbs floating-point error.
        const double expected = Utility::getCalorie(rows[i].exerciseId) * 150.0 * 10 / 10000.0;
        EXPECT_NEAR(rows[i].calories, std::round(expected * 1000) / 1000, 1e-9);
    }

    // Continue returns home; the session has moved on in the stored value too.
    ASSERT_TRUE(tap(end->m_ctrlBtnContinue));
    // A stack of one shows that the exercise and rest pages were really removed and not just
    // covered.
    ASSERT_TRUE(waitFor([&] {
        return navigation().presentedViewController() == nullptr && topAs<RootViewController>() != nullptr &&
               navigation().viewControllers().size() == 1;
    }));

    // The session's pop-up slides up over the home screen; No slides it away.
    auto* home = topAs<RootViewController>();
    auto* popup = home->commonPopupView();
    ASSERT_NE(popup, nullptr);
    advance(1);
    EXPECT_EQ(popup->m_iAlertTag, 1);
    EXPECT_TRUE(popup->isVisible());
    // After a second the slide must be over, with the pop-up exactly covering the home view.
    EXPECT_EQ(popup->geometry(), home->view()->rect());
    EXPECT_FALSE(popup->m_ctrlTitle->text().isEmpty());
    ASSERT_TRUE(tap(popup->m_ctrlBtnNo));
    advance(1);
    // Either way of being gone will do: hidden, or still visible but moved wholly outside the home
    // view.
    EXPECT_FALSE(popup->isVisible() && home->view()->rect().intersects(popup->geometry()));

    // Going to the background comes before the read, so that the stored value is the one left
    // behind when the user leaves the trainer.
    platform::Application::shared()->enterBackground();
    EXPECT_EQ(Utility::getFromDefault("StartSession"), "1");
}
