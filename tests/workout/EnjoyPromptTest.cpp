/*
 * Checks the prompt that asks, at the end of the second session, how the user enjoys the trainer,
 * and the store review that a green answer earns at the end of the third. Most tests reach a
 * session end by setting the workout globals and finishing from a rest page, without playing the
 * exercises. Three stored flags carry the state from one session end to the next: prompt shown,
 * rated green, review requested. The session number counts from 0 and has already moved on, so 2
 * means the end of the second session and 3 that of the third. The remaining tests look at layout,
 * fading and the prompt's delegate.
 */
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/EndSessionUtility.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/RootViewController.h"
#include "workout/SessionEndHowView.h"
#include "workout/SessionEndViewController.h"

#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "Fakes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/StoreReview.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/StoreReviewSheet.h"
#include "platform/ui/ViewAnimation.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

// Each flag holds the text YES once set; a flag never set reads back as an empty string.
const QString kEnjoyShown = QStringLiteral("END_SESSION_END_ENJOY_SHOWN");
const QString kRatedGreen = QStringLiteral("END_SESSION_RATED_HIGH_GREEN");
const QString kReviewShown = QStringLiteral("REVIEW_CONTROLLER_SHOWN");

QString stored(const QString& key) {
    return platform::UserDefaults::standard().string(key);
}

// What another run of the trainer would read: the file as written, not the values in memory.
QString storedOnDisk(const QString& key) {
    return platform::UserDefaults(platform::UserDefaults::standardFilePath()).string(key);
}

// `number` is what the prompt reports to its delegate, `key` finds the button by its localized
// text, and `colour` names the test instance.
struct Answer {
    int number;
    const char* key;
    const char* colour;
};
// Only number 3, green, leads to a review. The delegate test taps the answers in this order and
// expects 1, 2, 3.
const Answer kAnswers[] = {{1, "Lang_Enjoy_Answer_Red", "Red"},
                           {2, "Lang_Enjoy_Answer_Orange", "Orange"},
                           {3, "Lang_Enjoy_Answer_Green", "Green"}};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Answer;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Answer& answer, std::ostream* out) {
    *out << answer.colour;
}

} // namespace

class EnjoyPrompt : public testsupport::WorkoutTest {
protected:
    // The session end as the rest page presents it after a session's last exercise; `current` is the
    // session the workout flow has moved on to. Pop-up 0 keeps the home screen quiet afterwards.
    SessionEndViewController* finishSession(int current) {
        // These globals put the flow where a session's last exercise leaves it. They are set
        // before the rest page is made, so that the page meets them from the start.
        g_iGender = 1;
        g_iStartSession = current;
        g_iCurrentExerciseId = 7;
        g_bSessionFinished = true;
        auto page = std::make_shared<RestpageViewController>(
            platform::Device::interfaceName(QStringLiteral("RestpageViewController")));
        page->m_iPopupTag = 0;
        delegate().Restpage = page;
        navigation().pushViewController(delegate().Restpage, true);
        advance(0.5);
        // EXPECT and not ASSERT, as this function returns a value. If the tap fails, the cast
        // below gives null for anything but a session end, and callers check for that.
        EXPECT_TRUE(tap(localized("Lang_Finish"), window()));
        advance(1);
        return dynamic_cast<SessionEndViewController*>(navigation().presentedViewController());
    }

    // The prompt as the user sees it: a visible prompt inside the session end's view.
    static SessionEndHowView* shownPrompt(SessionEndViewController* end) {
        if (!end) {
            return nullptr;
        }
        // Searches the widget tree instead of relying on the controller's own pointer. The two are
        // then compared, so a pointer left on a hidden prompt, or a visible prompt the controller
        // has lost track of, fails the test.
        const auto prompts = end->view()->findChildren<SessionEndHowView*>();
        EXPECT_LE(prompts.size(), 1) << "more than one prompt";
        SessionEndHowView* found = !prompts.isEmpty() && prompts[0]->isVisible() ? prompts[0] : nullptr;
        EXPECT_EQ(found, end->m_SessionEndHowView.data());
        return found;
    }

    // Continue, once the screen beneath is free, back to the home screen.
    void goHome() {
        ASSERT_TRUE(tap(localized("Lang_Continue"), window()));
        advance(1);
        ASSERT_EQ(navigation().presentedViewController(), nullptr);
        // The rest page must be off the stack too, so that the next finishSession starts from the
        // home screen alone.
        ASSERT_EQ(navigation().viewControllers().size(), 1u);
    }

    // The answer and the whole fade, then home.
    void answerAndGoHome(SessionEndViewController* end, const char* answerKey) {
        ASSERT_NE(shownPrompt(end), nullptr);
        ASSERT_TRUE(tap(localized(answerKey), window()));
        // A tenth of a second beyond the fade, 2.4 s in all, leaves room for the prompt's removal.
        advance(SessionEndViewController::enjoyFadeDuration() + platform::Seconds(0.1));
        ASSERT_EQ(shownPrompt(end), nullptr);
        goHome();
    }
};

// The quiet session ends run first, while no flag is stored, so their silence cannot come from the
// prompt having been shown already. Then 2 brings the prompt, and a second 2 shows that the stored
// flag alone holds it back.
TEST_F(EnjoyPrompt, ShowsOnceAfterTheSecondSessionAlsoWhenNeverAnswered) {
    // The sessions before the second and after it, and the plan's wrap to its first, ask nothing.
    for (int current : {1, 0, 3, 4}) {
        SCOPED_TRACE(current);
        auto* end = finishSession(current);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(shownPrompt(end), nullptr);
        goHome();
    }
    // A session end that asks nothing must not use up the one showing.
    EXPECT_EQ(stored(kEnjoyShown), "");

    auto* end = finishSession(2);
    ASSERT_NE(end, nullptr);
    SessionEndHowView* prompt = shownPrompt(end);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->m_lblTitle->text(), localized("Lang_How_Are_You_Enjoying"));
    for (const Answer& answer : kAnswers) {
        EXPECT_NE(testsupport::findButton(localized(answer.key), prompt), nullptr) << answer.key;
    }
    // Over the whole screen, on top of everything the session end shows.
    EXPECT_EQ(prompt->geometry(), end->view()->rect());
    for (QWidget* beneath :
         {static_cast<QWidget*>(end->m_ctrlBtnMore), static_cast<QWidget*>(end->m_ctrlTable)}) {
        // A hit test at the centre of each control shows the stacking order, which equal geometry
        // alone would not prove. The hit may be the prompt itself or any widget within it.
        QWidget* hit = end->view()->childAt(beneath->mapTo(end->view(), beneath->rect().center()));
        EXPECT_TRUE(hit == prompt || prompt->isAncestorOf(hit));
    }
    // The card is rounded and shadowed.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(prompt->m_viewContainer->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->offset(), QPointF(0, 2));
    // 0.7 of 255 is 178.5, which qRound takes up to 179.
    EXPECT_EQ(shadow->color().alpha(), qRound(0.7 * 255));
    // Shown counts before any answer, and is written through at once.
    EXPECT_EQ(stored(kEnjoyShown), "YES");
    EXPECT_EQ(storedOnDisk(kEnjoyShown), "YES");
    EXPECT_TRUE(testsupport::storeReview().requests.isEmpty());

    // Never answered: the trainer is left with the prompt up; it goes with the session end.
    QPointer<SessionEndHowView> held(prompt);
    navigation().dismissViewController(false);
    navigation().popToRootViewController(false);
    advance(1);
    EXPECT_TRUE(held.isNull());

    // The second session chosen again and finished again: no prompt.
    end = finishSession(2);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(shownPrompt(end), nullptr);
    EXPECT_EQ(stored(kRatedGreen), "");
    EXPECT_EQ(stored(kReviewShown), "");
}

// Joins the helpers of EnjoyPrompt with an Answer as parameter, so that each colour goes through
// the whole course from prompt to third session.
class EnjoyPromptAnswer : public EnjoyPrompt, public ::testing::WithParamInterface<Answer> {};

TEST_P(EnjoyPromptAnswer, FadesOutOnTheClockAndOnlyGreenEarnsTheReview) {
    const Answer answer = GetParam();
    auto* end = finishSession(2);
    SessionEndHowView* prompt = shownPrompt(end);
    ASSERT_NE(prompt, nullptr);
    QPointer<SessionEndHowView> held(prompt);

    // Emptied just before the tap, so that the counts below concern this one answer.
    testsupport::clearLog();
    ASSERT_TRUE(tap(localized(answer.key), window()));
    EXPECT_EQ(testsupport::logCount(QStringLiteral("onSessionEndHowViewbtnTap %1").arg(answer.number)), 1);
    // The rating is stored at the tap, not when the fade ends, and has to be in the file straight
    // away.
    EXPECT_EQ(stored(kRatedGreen), answer.number == 3 ? "YES" : "");
    EXPECT_EQ(storedOnDisk(kRatedGreen), answer.number == 3 ? "YES" : "");

    // Fading over 2.3 s: half-way it still shows, half-transparent.
    advance(SessionEndViewController::enjoyFadeDuration() / 2);
    ASSERT_EQ(shownPrompt(end), prompt);
    // The wide bounds ask only for a fade well under way, not for an exact opacity at 1.15 s.
    EXPECT_GT(platform::alphaOf(prompt), 0.2);
    EXPECT_LT(platform::alphaOf(prompt), 0.8);
    // Brings the time since the answer to 2.25 s, where the prompt must still be there; the next
    // step of 0.1 s reaches 2.35 s, just past the 2.3 s, where it must be gone.
    advance(SessionEndViewController::enjoyFadeDuration() / 2 - platform::Seconds(0.05));
    EXPECT_EQ(shownPrompt(end), prompt);
    advance(0.1);
    EXPECT_EQ(shownPrompt(end), nullptr);
    EXPECT_EQ(end->m_SessionEndHowView, nullptr);
    EXPECT_TRUE(end->view()->findChildren<SessionEndHowView*>().isEmpty());
    // The prompt leaves the view first; the object itself may be deleted slightly later, hence the
    // extra time before the pointer is checked.
    advance(0.1);
    EXPECT_TRUE(held.isNull());
    // The answer was heard once, and the screen beneath carries on.
    EXPECT_EQ(testsupport::logCount(QStringLiteral("onSessionEndHowViewbtnTap %1").arg(answer.number)), 1);
    EXPECT_EQ(navigation().presentedViewController(), end);
    goHome();

    // The third session's end asks for a review only after green.
    end = finishSession(3);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(shownPrompt(end), nullptr);
    // Green gives one request, red and orange give none.
    EXPECT_EQ(testsupport::storeReview().requests.size(), answer.number == 3 ? 1 : 0);
    EXPECT_EQ(stored(kReviewShown), answer.number == 3 ? "YES" : "");
}

INSTANTIATE_TEST_SUITE_P(Answers, EnjoyPromptAnswer, ::testing::ValuesIn(kAnswers),
                         [](const auto& instance) { return std::string(instance.param.colour); });

// Follows one green answer through later session ends: it waits through any that are not the
// third, is spent there on a single request, and brings nothing afterwards. The list of requests
// is not cleared on the way, so its size counts over the whole test.
TEST_F(EnjoyPrompt, GreenWaitsForTheThirdSessionThenRequestsOneReview) {
    answerAndGoHome(finishSession(2), "Lang_Enjoy_Answer_Green");
    // True from the green answer until the review has been requested; below it turns false
    // although the rating itself was given.
    EXPECT_TRUE(EndSessionUtility::isMarkedForGreenReview());

    // Other session ends, the second again among them, leave the request waiting.
    for (int current : {2, 0, 4, 1}) {
        SCOPED_TRACE(current);
        auto* end = finishSession(current);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(shownPrompt(end), nullptr);
        goHome();
    }
    EXPECT_TRUE(testsupport::storeReview().requests.isEmpty());
    EXPECT_EQ(stored(kReviewShown), "");

    auto* end = finishSession(3);
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(testsupport::storeReview().requests.size(), 1);
    EXPECT_EQ(testsupport::storeReview().requests[0], Utility::getRateAppUrl());
    EXPECT_EQ(shownPrompt(end), nullptr) << "never the prompt and the review on one session end";
    EXPECT_EQ(stored(kReviewShown), "YES");
    EXPECT_EQ(storedOnDisk(kReviewShown), "YES");
    EXPECT_FALSE(EndSessionUtility::isMarkedForGreenReview());
    goHome();

    // Nothing more, ever.
    for (int current : {3, 2}) {
        SCOPED_TRACE(current);
        end = finishSession(current);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(shownPrompt(end), nullptr);
        goHome();
    }
    EXPECT_EQ(testsupport::storeReview().requests.size(), 1);
}

TEST_F(EnjoyPrompt, TheRatingSheetLiesOnTopOfTheThirdSessionEndAndAnswersTheMouse) {
    // Puts the service that presents a real sheet in place of the recording one, so there is
    // something to look at and click. It has to happen before the session end asks for the review.
    platform::Services::instance().storeReview = platform::makeStoreReviewSheetService();
    // The two marks a green answer would leave are set directly, which spares this test the second
    // session's end.
    EndSessionUtility::setEnjoyShown();
    EndSessionUtility::markForGreenReview();
    auto* end = finishSession(3);
    ASSERT_NE(end, nullptr);
    // The sheet is presented by the session end, so it is found there and not on the navigation
    // controller.
    ASSERT_TRUE(testsupport::waitFor([&] { return end->presentedViewController() != nullptr; }));
    auto* sheet = dynamic_cast<platform::StoreReviewSheet*>(end->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    advance(1);

    // Where the sheet's card lies, the window paints the card, not the session end.
    QWidget* card = window()->findChild<QWidget*>(QStringLiteral("reviewCard"));
    ASSERT_NE(card, nullptr);
    // Leaves out 12 pixels on every side, so the comparison keeps clear of the card's edges. A
    // card of 300 by 200 would be compared over 276 by 176, the same area as the adjusted
    // rectangle below.
    const QRect inWindow(card->mapTo(window(), QPoint(12, 12)), card->size() - QSize(24, 24));
    // Both pictures are brought to one format, as images of different formats would not compare
    // equal even with the same colours.
    EXPECT_EQ(
        window()->grab(inWindow).toImage().convertToFormat(QImage::Format_RGB32),
        card->grab(card->rect().adjusted(12, 12, -12, -12)).toImage().convertToFormat(QImage::Format_RGB32));

    // "Not now", clicked where it shows, closes the sheet; then Continue goes home.
    QAbstractButton* notNow = testsupport::findButton(localized("Lang_Review_NotNow"), window());
    ASSERT_NE(notNow, nullptr);
    // Starts from the button's place in the window and asks what lies there. Clicking the button
    // object directly would work even with something covering it.
    const QPoint at = notNow->mapTo(window(), notNow->rect().center());
    QWidget* hit = window()->childAt(at);
    ASSERT_EQ(hit, notNow);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window(), at));
    advance(1);
    EXPECT_EQ(end->presentedViewController(), nullptr);
    goHome();
    EXPECT_TRUE(navigation().view()->isVisible());
}

// Sets every combination by hand and then visits both session ends. Per the table, YES in any of
// the three flags holds the prompt back, while a request needs YES for green and no YES for the
// review. Other spellings and types, such as yes, true or 1, count as not set.
TEST_F(EnjoyPrompt, OnlyTheTextYesCountsAsAStoredFlag) {
    struct Case {
        const char* what;
        // An empty optional means that the key is absent, which is a different case from a value
        // of the wrong type.
        std::optional<QVariant> enjoy, green, review;
        bool prompt;  // at the second session's end
        bool request; // at the third session's end
    } cases[] = {
        {"nothing stored", {}, {}, {}, true, false},
        {"shown in small letters", QVariant("yes"), {}, {}, true, false},
        {"shown as a boolean", QVariant(true), {}, {}, true, false},
        {"shown", QVariant("YES"), {}, {}, false, false},
        // Green without the prompt's flag, as a store from elsewhere may hold it.
        {"green only", {}, QVariant("YES"), {}, false, true},
        {"green as a number", QVariant("YES"), QVariant(1), {}, false, false},
        {"review requested", {}, QVariant("YES"), QVariant("YES"), false, false},
        {"review only", {}, {}, QVariant("YES"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& defaults = platform::UserDefaults::standard();
        for (const auto& [key, value] : {std::pair{kEnjoyShown, c.enjoy}, std::pair{kRatedGreen, c.green},
                                         std::pair{kReviewShown, c.review}}) {
            // Every case sets or removes all three keys, so nothing stored by the case before it
            // carries over.
            if (value) {
                defaults.setObject(key, *value);
            } else {
                defaults.removeObject(key);
            }
        }
        testsupport::storeReview().requests.clear();

        // The third session's end goes first, while the flags are as the case left them; a prompt
        // at the second's would store its own flag.
        auto* end = finishSession(3);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(testsupport::storeReview().requests.size(), c.request ? 1 : 0);
        EXPECT_EQ(shownPrompt(end), nullptr);
        goHome();

        end = finishSession(2);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(shownPrompt(end) != nullptr, c.prompt);
        // A prompt left up goes with its session end.
        navigation().dismissViewController(false);
        navigation().popToRootViewController(false);
        advance(1);
    }
}

// Reaches the session ends by really playing the last exercise, which shows that the numbers
// finishSession sets by hand are those the flow arrives at.
TEST_F(EnjoyPrompt, WholeWorkoutsOfTheSecondAndThirdSessions) {
    // The last exercise of a session, as START, the count-down and 35 s at medium difficulty end it.
    auto lastExercise = [&](int session) {
        g_iGender = 1;
        g_iStartSession = session;
        // Counted from 0, so 5 is the sixth and last exercise, after which the rest page offers
        // Finish.
        g_iExerciseIndex = 5;
        auto exercise = std::make_shared<ExerciseViewController>(
            platform::Device::interfaceName(QStringLiteral("ExerciseViewController")));
        delegate().ExerciseView = exercise;
        navigation().pushViewController(exercise, true);
        advance(1);
        ASSERT_TRUE(tap(localized("Lang_OK"), window()));
        advance(1);
        ASSERT_TRUE(tap(localized("Lang_START"), window()));
        // 38.5 s: 3 s of count-down, 35 s of exercise and half a second for the rest page to open.
        advance(3 + 35 + 0.5);
        ASSERT_NE(topAs<RestpageViewController>(), nullptr);
        ASSERT_TRUE(tap(localized("Lang_Finish"), window()));
        advance(1);
    };

    lastExercise(1);
    // Session 1, counted from 0, is the second one; finishing it moves the global on to 2, the
    // value that brings the prompt.
    EXPECT_EQ(g_iStartSession, 2);
    auto* end = dynamic_cast<SessionEndViewController*>(navigation().presentedViewController());
    ASSERT_NE(end, nullptr);
    ASSERT_NE(shownPrompt(end), nullptr);
    answerAndGoHome(end, "Lang_Enjoy_Answer_Green");

    lastExercise(2);
    end = dynamic_cast<SessionEndViewController*>(navigation().presentedViewController());
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(shownPrompt(end), nullptr);
    EXPECT_EQ(testsupport::storeReview().requests.size(), 1);
    goHome();
}

TEST_F(EnjoyPrompt, PromptCoversTheScreenAtEverySizeAndOnTablets) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad);
        // The first round stores this flag, and without removing it the tablet round would get no
        // prompt.
        platform::UserDefaults::standard().removeObject(kEnjoyShown);
        // Must come before finishSession, because the interface names are chosen by idiom when the
        // controllers are made.
        platform::Device::setIdiom(pad ? platform::UserInterfaceIdiom::Pad
                                       : platform::UserInterfaceIdiom::Phone);
        auto* end = finishSession(2);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->nibName().endsWith("_iPad"), pad);
        for (QSize size : {QSize(390, 844), QSize(1024, 768), QSize(320, 480)}) {
            window()->resize(size);
            advance(0.1);
            SessionEndHowView* prompt = shownPrompt(end);
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->geometry(), end->view()->rect());
            // The card and its answers fit inside.
            const QRect card = prompt->m_viewContainer->geometry();
            EXPECT_TRUE(prompt->rect().contains(card));
            // The button's geometry is relative to the card, so it is held against a rectangle of
            // the card's size placed at the origin.
            EXPECT_TRUE(QRect(QPoint(), card.size()).contains(prompt->m_btnGreen->geometry()));
        }
        navigation().dismissViewController(false);
        navigation().popToRootViewController(false);
        advance(1);
    }
    // Drops the override, so that later tests do not run with the tablet idiom.
    platform::Device::setIdiom(std::nullopt);
}

// Beneath the prompt the session end is pictured as it is laid out without one, also after a resize,
// and Continue, which shows a moment later, is covered too.
TEST_F(EnjoyPrompt, ScreenBeneathIsLaidOutAsWithoutThePrompt) {
    const QSize sizes[] = {QSize(390, 844), QSize(1024, 768)};
    // Maps each control into the session end's view, which makes positions comparable whatever
    // parent a control has.
    const auto places = [](SessionEndViewController* end) {
        std::vector<QRect> rects;
        for (QWidget* w :
             std::initializer_list<QWidget*>{end->m_ctrlLblTitle, end->m_ctrlTable, end->m_ctrlBtnMore,
                                             end->m_ctrlBtnContinue, end->m_ctrlBtnSupport}) {
            rects.emplace_back(w->mapTo(end->view(), QPoint()), w->size());
        }
        return rects;
    };
    std::vector<std::vector<QRect>> plain;
    // The first session's end shows no prompt, so its layout at each size serves as the measure
    // for the second's.
    auto* end = finishSession(1);
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(shownPrompt(end), nullptr);
    for (QSize size : sizes) {
        window()->resize(size);
        advance(0.1);
        plain.push_back(places(end));
    }
    // Back to the first size, so that the second session's end opens under the same conditions as
    // the first's did.
    window()->resize(sizes[0]);
    advance(0.1);
    goHome();

    end = finishSession(2);
    ASSERT_NE(shownPrompt(end), nullptr);
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(i);
        window()->resize(sizes[i]);
        advance(0.1);
        EXPECT_EQ(places(end), plain[i]);
        // Hidden, yet at the places just compared: the controls keep their room in the layout
        // while the prompt is up.
        EXPECT_FALSE(end->m_ctrlBtnContinue->isVisible());
        EXPECT_FALSE(end->m_ctrlTable->isVisible());
    }
    window()->resize(sizes[0]);
    ASSERT_TRUE(tap(localized("Lang_Enjoy_Answer_Orange"), window()));
    advance(SessionEndViewController::enjoyFadeDuration() + platform::Seconds(0.1));
    ASSERT_EQ(shownPrompt(end), nullptr);
    EXPECT_TRUE(end->m_ctrlBtnContinue->isVisible());
    // Once the prompt is gone, the layout at the first size must be the plain one again, with
    // nothing shifted by its removal.
    EXPECT_EQ(places(end), plain[0]);
    goHome();
}

// Leaves the session end with about 1.8 s of the fade still to run, so the end of the fade falls
// after the screen has gone.
TEST_F(EnjoyPrompt, SessionEndLeftDuringTheFadeTakesThePromptAlong) {
    auto* end = finishSession(2);
    QPointer<SessionEndHowView> prompt(shownPrompt(end));
    ASSERT_FALSE(prompt.isNull());
    ASSERT_TRUE(tap(localized("Lang_Enjoy_Answer_Green"), window()));
    advance(0.5);
    // The answered prompt lets touches through to Continue beneath.
    EXPECT_TRUE(prompt->testAttribute(Qt::WA_TransparentForMouseEvents));
    goHome();
    // Lets the rest of the fade run out, to show that its completion does no harm on the home
    // screen and the prompt is not kept alive.
    advance(SessionEndViewController::enjoyFadeDuration());
    EXPECT_TRUE(prompt.isNull());
    // Stored at the tap, so leaving early does not lose the rating.
    EXPECT_EQ(stored(kRatedGreen), "YES");
    EXPECT_NE(topAs<RootViewController>(), nullptr);
}

namespace {

// Being a QObject is what allows the prompt to notice its deletion; the test below relies on that.
// The answers are kept in the order in which they arrive.
class RecordingDelegate : public QObject, public SessionEndHowViewDelegate {
public:
    void onSessionEndHowViewbtnTap(int answer) override { answers.push_back(answer); }
    std::vector<int> answers;
};

} // namespace

TEST_F(EnjoyPrompt, PromptAnswersItsDelegateWhileTheDelegateLives) {
    // Made without a session end around it, so the test owns the widget and sets its size and
    // visibility itself.
    std::unique_ptr<QWidget> made(platform::InterfaceRegistry::make(QStringLiteral("SessionEndHowView")));
    auto* prompt = qobject_cast<SessionEndHowView*>(made.get());
    ASSERT_NE(prompt, nullptr);
    prompt->setValues();
    prompt->resize(390, 844);
    prompt->show();
    // Without a delegate an answer goes nowhere.
    ASSERT_TRUE(tap(localized("Lang_Enjoy_Answer_Red"), prompt));

    auto listener = std::make_unique<RecordingDelegate>();
    prompt->setDelegate(listener.get());
    for (const Answer& answer : kAnswers) {
        ASSERT_TRUE(tap(localized(answer.key), prompt));
    }
    EXPECT_EQ(listener->answers, (std::vector<int>{1, 2, 3}));

    // Destroys the delegate while the prompt lives on. The prompt's reference must turn null by
    // itself, and the tap that follows must then go nowhere instead of reaching a dead object.
    listener.reset();
    EXPECT_EQ(prompt->delegate(), nullptr);
    ASSERT_TRUE(tap(localized("Lang_Enjoy_Answer_Green"), prompt));
}
