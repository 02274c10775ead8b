#include "BrokenDatabase.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/SessionEndCellView.h"
#include "workout/SessionEndViewController.h"

#include "catalogue/ResultsMenuViewController.h"

#include "core/Database.h"
#include "core/SessionSelectorUtility.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "Fakes.h"
#include "ScreenChecks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

// The build's bundle with a copy of Exercise.sql of its own, so that a test can set calories factors.
class TweakedBundle : public testsupport::ChangedBundle {
public:
    TweakedBundle() : ChangedBundle([](const QString&) {}) {}

    void setFactor(int exerciseId, double factor) {
        db::Connection connection(databasePath());
        ASSERT_TRUE(connection.exec(QStringLiteral("UPDATE exercise SET Calories=%1 WHERE exercise_id=%2")
                                        .arg(factor)
                                        .arg(exerciseId)));
    }
};

// One notification heard: what it carried and whether the session end still showed then.
struct Heard {
    QVariant object;
    bool sessionEndShown = false;
};

} // namespace

class RestAndSessionEnd : public testsupport::WorkoutTest {
protected:
    void SetUp() override {
        m_bundle = std::make_unique<TweakedBundle>();
        // Exercises of the first male session: 4, 2, 14, 3, 7, 0.
        m_bundle->setFactor(4, 0.5);
        m_bundle->setFactor(2, 1.25);
        testsupport::WorkoutTest::SetUp();
        platform::UserDefaults::standard().setBool("Male", true);
    }
    void TearDown() override {
        testsupport::WorkoutTest::TearDown();
        m_bundle.reset();
    }

    // The rest page as the workout flow opens it after the timer of `exerciseId` ran out.
    RestpageViewController* openRestPage(int exerciseId, bool sessionFinished = false, int popupTag = 3) {
        g_iCurrentExerciseId = exerciseId;
        g_bSessionFinished = sessionFinished;
        g_strNextExerciseName = QStringLiteral("Squat");
        auto page = std::make_shared<RestpageViewController>(
            platform::Device::interfaceName(QStringLiteral("RestpageViewController")));
        page->m_iPopupTag = popupTag;
        delegate().Restpage = page;
        navigation().pushViewController(delegate().Restpage, true);
        // The slide ends before the first rest second.
        advance(0.5);
        return topAs<RestpageViewController>();
    }

    // Turns the picker to `value` with the keys, as a user without a touch screen does.
    void pick(RestpageViewController* page, int value) {
        QTest::keyClick(page->singlePicker, Qt::Key_Home);
        for (int i = 1; i < value; ++i) {
            QTest::keyClick(page->singlePicker, Qt::Key_Up);
        }
        ASSERT_EQ(page->singlePicker->selectedRow(0), value - 1);
    }

    // The session end as the rest page presents it after the session's last exercise.
    SessionEndViewController* openSessionEnd(int popupTag = 3) {
        openRestPage(7, true, popupTag);
        tap(localized("Lang_Finish"), window());
        return dynamic_cast<SessionEndViewController*>(navigation().visibleViewController());
    }

    void setResults(const std::vector<ST_SessionResult>& results) {
        delegate().m_arrSessionResult.clear();
        for (const auto& result : results) {
            delegate().Add_Session_Result(result);
        }
    }

    void listen(const QString& name) {
        m_heard.clear();
        platform::NotificationCenter::defaultCenter().addObserver(
            this, name, [this](const platform::Notification& n) {
                m_heard.push_back({n.object, dynamic_cast<SessionEndViewController*>(
                                                 navigation().presentedViewController()) != nullptr});
            });
    }

    std::vector<Heard> m_heard;

private:
    std::unique_ptr<TweakedBundle> m_bundle;
};

TEST_F(RestAndSessionEnd, RestPageShowsWhatComesNextAndAsksForTheAchievedValue) {
    struct Case {
        int exerciseId;
        bool finished;
        const char* question;
        QString next;
        const char* nextButton;
    } cases[] = {
        {4, false, "Lang_HowManyRepCompleted",
         platform::format(localized("Lang_NextExercise"), {QStringLiteral("Squat")}), "Lang_RestPage_Next"},
        {0, false, "Lang_HowManySecAchieved",
         platform::format(localized("Lang_NextExercise"), {QStringLiteral("Squat")}), "Lang_RestPage_Next"},
        {7, true, "Lang_HowManyRepCompleted", localized("Lang_Finished"), "Lang_Finish"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exerciseId);
        testsupport::clearLog();
        auto* page = openRestPage(c.exerciseId, c.finished);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->enterhowmany_o->text(), localized(c.question));
        EXPECT_EQ(page->next_ex->text(), c.next);
        EXPECT_EQ(page->m_ctrlLblTitle->text(), localized("Lang_RestPage_Title"));
        EXPECT_EQ(page->m_ctrlLblTimeRemain->text(), localized("Lang_RestPage_TimeRemain"));
        EXPECT_NE(testsupport::findButton(localized("Lang_RestPage_Save"), window()), nullptr);
        EXPECT_NE(testsupport::findButton(localized(c.nextButton), window()), nullptr);
        EXPECT_EQ(testsupport::logCount(QStringLiteral("exid = %1").arg(c.exerciseId)), 1);
        // Nothing stored yet: the suggested target is 10.
        EXPECT_EQ(page->singlePicker->selectedRow(0), 9);
        navigation().popToRootViewController(false);
        advance(0.1);
    }

    auto* page = openRestPage(4);
    ASSERT_EQ(page->singlePicker->numberOfRowsInComponent(0), 99);
    const QColor dark = platform::Bundle::main().colorNamed("DarkText");
    ASSERT_TRUE(dark.isValid());
    for (int row : {0, 19, 98}) {
        const platform::AttributedString title = page->singlePicker->displayedTitle(row, 0);
        EXPECT_EQ(title.text, QString::number(row + 1));
        EXPECT_EQ(title.foregroundColor, dark);
    }
}

TEST_F(RestAndSessionEnd, TheLastRestPagesButtonsKeepRoomAroundTheirTitles) {
    // "Finish session" is the longest title the row holds; at the smallest window it still has room
    // on both sides, as the other buttons have.
    auto* page = openRestPage(7, true);
    ASSERT_NE(page, nullptr);
    for (QSize size :
         {platform::Window::minimumSizeFor(platform::UserInterfaceIdiom::Phone), QSize(390, 844)}) {
        testsupport::resizeAndSettle(window(), size);
        for (QPushButton* button : {page->save_o, page->nextexe_o}) {
            SCOPED_TRACE(button->text().toStdString() + " at " + std::to_string(size.width()));
            const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
            EXPECT_LE(text + 2 * 12, button->width());
        }
    }
}

TEST_F(RestAndSessionEnd, PickerOpensOnTheSuggestedTarget) {
    {
        db::Connection connection(delegate().userDataDBPath);
        for (const char* row :
             {"(NULL, 4, '2024-03-01', '10:00', 20, 0.1)", "(NULL, 4, '2024-03-02', '10:00', 30, 0.1)",
              "(NULL, 4, '2024-03-03', '10:00', 40, 0.1)"}) {
            ASSERT_TRUE(connection.exec(QStringLiteral("INSERT into Achievement values %1").arg(row)));
        }
    }
    auto* page = openRestPage(4);
    EXPECT_EQ(page->singlePicker->selectedRow(0), 29);
}

TEST_F(RestAndSessionEnd, SaveStoresOneRowWithItsCaloriesAndTheClocksDateAndTime) {
    struct Case {
        const char* weight;
        const char* unit;
        QDateTime now;
        const char* date;
        const char* time;
        double calories;
    } cases[] = {
        {"150.0", "1", QDateTime(QDate(2024, 3, 5), QTime(19, 5)), "2024-03-05", "19:05", 0.150},
        // 70 kg are 154.3234 lb; three decimals are stored.
        {"70.0", "0", QDateTime(QDate(2023, 12, 31), QTime(7, 30, 59)), "2023-12-31", "07:30", 0.154},
        // A weight beyond any number gives a finite estimate, never inf in the statement.
        {"1e400", "1", QDateTime(QDate(2024, 3, 5), QTime(19, 5)), "2024-03-05", "19:05", 0.0},
        {"-1e400", "0", QDateTime(QDate(2024, 3, 5), QTime(19, 5)), "2024-03-05", "19:05", 0.0},
        {"12abc", "1", QDateTime(QDate(2024, 3, 5), QTime(19, 5)), "2024-03-05", "19:05", 0.012},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        QFile::remove(delegate().userDataDBPath);
        delegate().checkAndCreateDatabase();
        setResults({});
        Utility::saveInDefault("YOUR_BODY_WEIGHT", QString::fromLatin1(c.weight));
        Utility::saveInDefault("YOUR_WEIGHT_UNIT", QString::fromLatin1(c.unit));
        testsupport::clock().setTime(c.now);

        auto* page = openRestPage(4);
        pick(page, 20);
        ASSERT_TRUE(tap(localized("Lang_RestPage_Save"), window()));

        const auto rows = testsupport::savedRows(delegate().userDataDBPath);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].exerciseId, 4);
        EXPECT_EQ(rows[0].date, c.date);
        EXPECT_EQ(rows[0].time, c.time);
        EXPECT_EQ(rows[0].achieved, 20);
        EXPECT_DOUBLE_EQ(rows[0].calories, c.calories);

        // Saved once: the button now says so and takes no second tap.
        EXPECT_EQ(page->save_o->text(), localized("Lang_Saved"));
        EXPECT_FALSE(page->save_o->isEnabled());
        EXPECT_EQ(testsupport::findButton(localized("Lang_RestPage_Save"), window()), nullptr);

        // Next after Save adds no zero.
        ASSERT_TRUE(tap(localized("Lang_RestPage_Next"), window()));
        ASSERT_EQ(delegate().m_arrSessionResult.size(), 1u);
        EXPECT_EQ(delegate().m_arrSessionResult[0].m_iExerciseId, 4);
        EXPECT_EQ(delegate().m_arrSessionResult[0].m_iAchieved, 20);
        EXPECT_DOUBLE_EQ(delegate().m_arrSessionResult[0].m_dbCalorie, 0.5);
        EXPECT_EQ(testsupport::savedRows(delegate().userDataDBPath).size(), 1u);
        advance(1);
    }
}

// A save that does not land is told, and the exercise then counts as not done, so that the session is
// not marked completed on the strength of a result that was never stored.
TEST_F(RestAndSessionEnd, SaveThatCannotBeStoredIsToldAndCountsAsNotDone) {
    const QString stored = delegate().userDataDBPath;
    using Fault = testsupport::BrokenDatabases::Fault;
    const testsupport::BrokenDatabases cases(
        delegate(), {Fault::UnreachableFolder, Fault::FullDisk, Fault::ChangedSchema, Fault::Locked});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setResults({});
        testsupport::clearLog();
        c.breakIt();
        auto* page = openRestPage(4);
        pick(page, 20);
        ASSERT_TRUE(tap(localized("Lang_RestPage_Save"), window()));
        advance(0.5);
        auto* alert = dynamic_cast<platform::AlertController*>(navigation().presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), localized("Lang_SaveFailed_Title"));
        EXPECT_EQ(alert->message(), localized("Lang_SaveFailed_Message"));
        EXPECT_EQ(testsupport::logLines().filter("could not be stored").size(), 1);
        ASSERT_TRUE(tap(localized("Lang_OK")));
        advance(0.5);
        // Not "Saved": the button offers the save again.
        EXPECT_EQ(page->save_o->text(), localized("Lang_RestPage_Save"));
        EXPECT_TRUE(page->save_o->isEnabled());
        ASSERT_TRUE(tap(localized("Lang_RestPage_Next"), window()));
        ASSERT_EQ(delegate().m_arrSessionResult.size(), 1u);
        EXPECT_EQ(delegate().m_arrSessionResult[0].m_iAchieved, 0);
        advance(1);
        c.mendIt();
        EXPECT_TRUE(testsupport::savedRows(stored).empty());
    }
}

TEST_F(RestAndSessionEnd, SaveAfterAFailedOneLandsOnTheSamePage) {
    testsupport::setFileSizeLimit(0);
    auto* page = openRestPage(4);
    pick(page, 20);
    ASSERT_TRUE(tap(localized("Lang_RestPage_Save"), window()));
    advance(0.5);
    ASSERT_TRUE(tap(localized("Lang_OK")));
    advance(0.5);
    testsupport::setFileSizeLimit(-1);
    ASSERT_TRUE(tap(localized("Lang_RestPage_Save"), window()));
    EXPECT_EQ(testsupport::savedRows(delegate().userDataDBPath).size(), 1u);
    EXPECT_EQ(page->save_o->text(), localized("Lang_Saved"));
    ASSERT_EQ(delegate().m_arrSessionResult.size(), 1u);
    EXPECT_EQ(delegate().m_arrSessionResult[0].m_iAchieved, 20);
}

TEST_F(RestAndSessionEnd, NextWithoutSaveAddsZeroAndKeepsAnEarlierResult) {
    struct Case {
        std::vector<ST_SessionResult> before;
        int achieved;
        double factor;
    } cases[] = {
        {{}, 0, 0.0},
        {{{4, 12, 0.5}}, 12, 0.5},
    };
    for (const auto& c : cases) {
        setResults(c.before);
        openRestPage(4);
        ASSERT_TRUE(tap(localized("Lang_RestPage_Next"), window()));
        ASSERT_EQ(delegate().m_arrSessionResult.size(), 1u);
        EXPECT_EQ(delegate().m_arrSessionResult[0].m_iExerciseId, 4);
        EXPECT_EQ(delegate().m_arrSessionResult[0].m_iAchieved, c.achieved);
        EXPECT_DOUBLE_EQ(delegate().m_arrSessionResult[0].m_dbCalorie, c.factor);
        EXPECT_TRUE(testsupport::savedRows(delegate().userDataDBPath).empty());
        advance(1);
        EXPECT_EQ(navigation().viewControllers().size(), 1u);
    }
}

TEST_F(RestAndSessionEnd, RestCountsDownByDifficultyAndStopsAtZero) {
    struct Case {
        int difficulty;
        int rest;
    } cases[] = {{0, 25}, {1, 20}, {2, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        platform::UserDefaults::standard().setInteger("Difficulty", c.difficulty);
        auto* page = openRestPage(4);
        EXPECT_EQ(page->remtime_o->text(), QString::number(c.rest));
        advance(0.5);
        EXPECT_EQ(page->remtime_o->text(), QString::number(c.rest - 1));
        advance(c.rest - 2);
        EXPECT_EQ(page->remtime_o->text(), "1");
        advance(1);
        EXPECT_EQ(page->remtime_o->text(), "0");
        EXPECT_TRUE(page->timer.expired());
        advance(30);
        EXPECT_EQ(page->remtime_o->text(), "0");
        // Nothing happens at zero: the page waits for the user.
        EXPECT_EQ(top(), page);
        ASSERT_TRUE(tap(localized("Lang_RestPage_Save"), window()));
        ASSERT_TRUE(tap(localized("Lang_RestPage_Next"), window()));
        advance(1);
    }
}

TEST_F(RestAndSessionEnd, NoRestTickArrivesAfterThePageIsGone) {
    struct Case {
        const char* way;
    } cases[] = {{"Next"}, {"pop"}, {"pop and release"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        auto* page = openRestPage(4);
        std::weak_ptr<platform::ViewController> held = delegate().Restpage;
        advance(3);
        EXPECT_EQ(page->remtime_o->text(), "17");
        if (QString(c.way) == "Next") {
            ASSERT_TRUE(tap(localized("Lang_RestPage_Next"), window()));
        } else {
            navigation().popViewController(true);
        }
        if (QString(c.way) == "pop and release") {
            delegate().Restpage.reset();
            advance(1);
            EXPECT_TRUE(held.expired());
            advance(30);
            continue;
        }
        advance(30);
        EXPECT_EQ(page->remtime_o->text(), "17");
        EXPECT_TRUE(page->timer.expired());
    }
}

TEST_F(RestAndSessionEnd, NextAfterTheLastExercisePresentsTheSessionEnd) {
    auto* page = openRestPage(7, true, 5);
    ASSERT_TRUE(tap(localized("Lang_Finish"), window()));
    EXPECT_FALSE(g_bSessionFinished);
    auto* end = dynamic_cast<SessionEndViewController*>(navigation().visibleViewController());
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->m_iPopupTag, 5);
    EXPECT_EQ(end->modalPresentationStyle(), platform::PresentationStyle::FullScreen);
    advance(1);
    // The rest page stays beneath until the home screen returns to itself.
    EXPECT_EQ(top(), page);
    EXPECT_TRUE(page->timer.expired());
}

TEST_F(RestAndSessionEnd, SessionEndListsTheResultsWithTheirCalories) {
    Utility::saveInDefault("YOUR_BODY_WEIGHT", QStringLiteral("150.0"));
    Utility::saveInDefault("YOUR_WEIGHT_UNIT", QStringLiteral("1"));
    // Exercise 4 twice shows once with the sum; 999 is unknown to the catalogue.
    setResults({{4, 12, 0.5}, {2, 8, 1.25}, {4, 8, 0.5}, {999, 5, 0.0}});
    auto* end = openSessionEnd();
    ASSERT_NE(end, nullptr);
    advance(1);

    struct Row {
        QString name;
        QString value;
    } expected[] = {{"Jumping Jack", "20 reps"}, {"Squat", "8 reps"}, {"", "5 "}, {"Glute Bridge", "0 reps"}};
    ASSERT_EQ(end->m_ctrlTable->numberOfRowsInSection(0), 4);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        auto* cell = qobject_cast<SessionEndCellView*>(end->m_ctrlTable->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->isVisible());
        EXPECT_EQ(cell->m_ctrlLblName->text(), expected[row].name);
        EXPECT_EQ(cell->m_ctrlLblValue->text(), expected[row].value);
    }
    // 150 lb: 20 x 0.5 and 8 x 1.25 give 0.15 + 0.15; the skipped last exercise adds nothing.
    EXPECT_EQ(end->m_ctrlBtnMore->text(), platform::format(localized("Lang_Calories_Burnt"), {0.3}));
    EXPECT_EQ(end->m_ctrlLblTitle->text(), localized("Lang_Session_Finished"));
    EXPECT_EQ(end->m_ctrlLblSubTitle->text(), localized("Lang_Completed_Exercises"));
    EXPECT_EQ(end->m_ctrlBtnSupport->text(), localized("Lang_Support_Review"));

    // A tap on a row only flashes it.
    QTest::mouseClick(end->m_ctrlTable->cellForRowAtIndexPath({0, 1}), Qt::LeftButton);
    advance(1);
    EXPECT_FALSE(end->m_ctrlTable->indexPathForSelectedRow().has_value());
    EXPECT_EQ(navigation().visibleViewController(), end);
}

TEST_F(RestAndSessionEnd, SessionEndWithoutResultsShowsAnEmptyTableAndNoCalories) {
    setResults({});
    auto* end = openSessionEnd();
    ASSERT_NE(end, nullptr);
    // Finishing adds the unsaved last exercise with 0.
    ASSERT_EQ(end->m_ctrlTable->numberOfRowsInSection(0), 1);
    EXPECT_EQ(end->m_ctrlBtnMore->text(), platform::format(localized("Lang_Calories_Burnt"), {0.0}));
}

TEST_F(RestAndSessionEnd, SessionIsMarkedCompletedOnlyWhenNoResultIsBelowOne) {
    struct Case {
        std::vector<ST_SessionResult> results;
        bool completed;
    } cases[] = {
        {{{4, 10, 0.5}, {2, 12, 1.25}, {7, 1, 0.0}}, true},
        {{{4, 10, 0.5}, {2, 0, 0.0}, {7, 8, 0.0}}, false},
    };
    int session = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(session);
        delegate().m_iSessionIdForCompletedMarking = session;
        setResults(c.results);
        // The last exercise was saved, so Finish adds nothing below 1.
        auto* page = openRestPage(7, true);
        pick(page, 7);
        ASSERT_TRUE(tap(localized("Lang_RestPage_Save"), window()));
        ASSERT_TRUE(tap(localized("Lang_Finish"), window()));
        EXPECT_EQ(SessionSelectorUtility::isSessionCompleted(session), c.completed);
        EXPECT_FALSE(SessionSelectorUtility::isSessionCompleted(session + 1));
        advance(1);
        navigation().dismissViewController(false);
        navigation().popToRootViewController(false);
        advance(1);
        ++session;
    }
}

TEST_F(RestAndSessionEnd, ContinueShowsOnTheNextTurnAndPostsThePopupIdAtOnce) {
    for (int tag : {7, 0}) {
        SCOPED_TRACE(tag);
        listen("EVENT_DISPLAY_CMN_POPUP_ALERT");
        openRestPage(7, true, tag);
        ASSERT_TRUE(tap(localized("Lang_Finish"), window()));
        auto* end = dynamic_cast<SessionEndViewController*>(navigation().visibleViewController());
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(end->m_ctrlBtnContinue->isHidden());
        testsupport::clock().runPending();
        EXPECT_FALSE(end->m_ctrlBtnContinue->isHidden());
        advance(1);

        ASSERT_TRUE(tap(localized("Lang_Continue"), window()));
        ASSERT_EQ(m_heard.size(), 1u);
        EXPECT_EQ(m_heard[0].object, QVariant(QString::number(tag)));
        EXPECT_TRUE(m_heard[0].sessionEndShown) << "posted while the dismissal runs";
        advance(1);
        EXPECT_EQ(navigation().presentedViewController(), nullptr);
        // The home screen has returned to itself.
        EXPECT_EQ(navigation().viewControllers().size(), 1u);
        EXPECT_EQ(m_heard.size(), 1u);
        platform::NotificationCenter::defaultCenter().removeObserver(this);
    }
}

TEST_F(RestAndSessionEnd, MorePostsOnlyOnceTheSessionEndIsGone) {
    listen("EVENT_DISPLAY_MORE_RESULTS");
    auto* end = openSessionEnd();
    ASSERT_NE(end, nullptr);
    advance(1);
    ASSERT_TRUE(tap(end->m_ctrlBtnMore));
    EXPECT_TRUE(m_heard.empty());
    advance(platform::ViewController::presentationDuration() / 2);
    EXPECT_TRUE(m_heard.empty());
    advance(platform::ViewController::presentationDuration());
    ASSERT_EQ(m_heard.size(), 1u);
    EXPECT_FALSE(m_heard[0].object.isValid());
    EXPECT_FALSE(m_heard[0].sessionEndShown);
    advance(1);
    EXPECT_EQ(m_heard.size(), 1u);
    // The home screen took it: the workout's screens are gone and the results menu is on the home screen.
    ASSERT_EQ(navigation().viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<ResultsMenuViewController*>(navigation().topViewController()), nullptr);
}

TEST_F(RestAndSessionEnd, SupportOpensTheRateLinkAndLogsWhenItOpened) {
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        testsupport::clearLog();
        testsupport::urlOpener().opened.clear();
        testsupport::urlOpener().nextResult = opens;
        auto* end = openSessionEnd();
        ASSERT_NE(end, nullptr);
        advance(1);
        ASSERT_TRUE(tap(localized("Lang_Support_Review"), window()));
        advance(1);
        ASSERT_EQ(testsupport::urlOpener().opened.size(), 1);
        EXPECT_EQ(testsupport::urlOpener().opened[0], Utility::getRateAppUrl());
        EXPECT_EQ(testsupport::logCount("Opened url"), opens ? 1 : 0);
        if (!opens) {
            EXPECT_TRUE(testsupport::answerLinkNotOpened(Utility::getRateAppUrl()));
        }
        // The screen stays.
        EXPECT_EQ(navigation().visibleViewController(), end);
        navigation().dismissViewController(false);
        navigation().popToRootViewController(false);
        advance(1);
    }
}

TEST_F(RestAndSessionEnd, RateLinkDependsOnTheSystemVersionComparedNumerically) {
    const QString older = localized("Lang_Rate_App_url");
    const QString newer = localized("Lang_Rate_App_url_IOS11");
    ASSERT_NE(older, newer);
    struct Case {
        const char* version;
        bool isOlder;
    } cases[] = {{"6.1.0", true}, {"9.9", true},     {"10.15.7", true}, {"11", true},     {"0", true},
                 {"11.0", false}, {"11.0.1", false}, {"12", false},     {"22.04", false}, {"100", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utility::getRateAppUrl(c.version), QUrl(c.isOlder ? older : newer)) << c.version;
    }
}

TEST_F(RestAndSessionEnd, TabletsTakeTheirOwnInterfaceFiles) {
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    auto* page = openRestPage(4, true);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->nibName(), "RestpageViewController_iPad");
    EXPECT_EQ(page->remtime_o->text(), "20");
    ASSERT_TRUE(tap(localized("Lang_Finish"), window()));
    auto* end = dynamic_cast<SessionEndViewController*>(navigation().visibleViewController());
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->nibName(), "SessionEndViewController_iPad");
    EXPECT_EQ(end->m_ctrlTable->numberOfRowsInSection(0), 1);
}

class RestAndSessionEndFlow : public RestAndSessionEnd {
protected:
    // The exercise screen as the start preview opens it, with the hint of the first sessions answered.
    ExerciseViewController* openExerciseScreen(int exerciseIndex) {
        g_iGender = 1;
        g_iStartSession = 0;
        g_iExerciseIndex = exerciseIndex;
        auto exercise = std::make_shared<ExerciseViewController>(
            platform::Device::interfaceName(QStringLiteral("ExerciseViewController")));
        delegate().ExerciseView = exercise;
        navigation().pushViewController(exercise, true);
        advance(1);
        EXPECT_TRUE(tap(localized("Lang_OK"), window()));
        advance(1);
        return exercise.get();
    }

    // START, the count-down and a whole exercise at medium difficulty, then the rest page's slide.
    void doExercise() {
        ASSERT_TRUE(tap(localized("Lang_START"), window()));
        advance(3 + 35 + 0.5);
    }
};

TEST_F(RestAndSessionEndFlow, RestPageLeadsTheExerciseScreenToTheNextExercise) {
    auto* exercise = openExerciseScreen(0);
    doExercise();
    auto* page = topAs<RestpageViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->next_ex->text(),
              platform::format(localized("Lang_NextExercise"), {QStringLiteral("Squat")}));
    EXPECT_EQ(page->m_iPopupTag, 1);
    EXPECT_EQ(page->remtime_o->text(), "20");

    ASSERT_TRUE(tap(localized("Lang_RestPage_Save"), window()));
    ASSERT_TRUE(tap(localized("Lang_RestPage_Next"), window()));
    advance(1);
    EXPECT_EQ(top(), exercise);
    EXPECT_EQ(g_iExerciseIndex, 1);
    EXPECT_EQ(g_iCurrentExerciseId, 2);
    EXPECT_EQ(exercise->startT_o->text(), localized("Lang_START"));
    ASSERT_EQ(delegate().m_arrSessionResult.size(), 1u);
    EXPECT_EQ(delegate().m_arrSessionResult[0].m_iAchieved, 10);
    const auto rows = testsupport::savedRows(delegate().userDataDBPath);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].exerciseId, 4);
    EXPECT_DOUBLE_EQ(rows[0].calories, 0.075);

    // The page is kept by the delegate, off screen and silent.
    advance(60);
    EXPECT_EQ(page->remtime_o->text(), "20");
    EXPECT_EQ(delegate().Restpage.get(), page);
}

TEST_F(RestAndSessionEndFlow, LastExerciseEndsTheSessionAndContinueReturnsHome) {
    openExerciseScreen(5);
    doExercise();
    auto* page = topAs<RestpageViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(g_iStartSession, 1);
    EXPECT_EQ(delegate().m_iSessionIdForCompletedMarking, 1);
    EXPECT_EQ(page->next_ex->text(), localized("Lang_Finished"));
    // The sixth exercise of the first session is held for seconds.
    EXPECT_EQ(page->enterhowmany_o->text(), localized("Lang_HowManySecAchieved"));

    pick(page, 45);
    ASSERT_TRUE(tap(localized("Lang_RestPage_Save"), window()));
    listen("EVENT_DISPLAY_CMN_POPUP_ALERT");
    ASSERT_TRUE(tap(localized("Lang_Finish"), window()));
    advance(1);
    auto* end = dynamic_cast<SessionEndViewController*>(navigation().visibleViewController());
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->m_iPopupTag, 1);
    ASSERT_EQ(end->m_ctrlTable->numberOfRowsInSection(0), 1);
    auto* cell = qobject_cast<SessionEndCellView*>(end->m_ctrlTable->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_ctrlLblName->text(), "Plank");
    EXPECT_EQ(cell->m_ctrlLblValue->text(), "45 sec");
    EXPECT_TRUE(SessionSelectorUtility::isSessionCompleted(1));

    ASSERT_TRUE(tap(localized("Lang_Continue"), window()));
    advance(1);
    ASSERT_EQ(m_heard.size(), 1u);
    EXPECT_EQ(m_heard[0].object, QVariant(QStringLiteral("1")));
    EXPECT_EQ(navigation().presentedViewController(), nullptr);
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
}
