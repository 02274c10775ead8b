#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/RootViewController.h"
#include "workout/SessionEndHowView.h"
#include "workout/SessionEndViewController.h"
#include "workout/SessionItemView.h"
#include "workout/SessionSelectorViewController.h"
#include "workout/StartPreviewDayView.h"
#include "workout/StartPreviewViewController.h"

#include "core/SessionSelectorUtility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <initializer_list>

using platform::localized;
using testsupport::advance;

namespace {

QAccessibleInterface* reader(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

// What a screen reader finds on the workout screens, read through Qt's accessibility interfaces.
class ScreenReader : public testsupport::WorkoutTest {
protected:
    void SetUp() override {
        platform::UserDefaults::standard().setBool("Male", true);
        WorkoutTest::SetUp();
        QApplication::setActiveWindow(window());
    }
    void press(const char* key) { ASSERT_TRUE(testsupport::tap(localized(key), window())); }
};

TEST_F(ScreenReader, TheHomeLogoIsPassedByAndTheButtonsAreNamed) {
    auto* home = dynamic_cast<RootViewController*>(top());
    EXPECT_TRUE(reader(home->titleImageView)->state().invisible);
    EXPECT_EQ(reader(home->start_o)->role(), QAccessible::Button);
    EXPECT_EQ(reader(home->start_o)->text(QAccessible::Name), localized("START"));
}

TEST_F(ScreenReader, TheRestPagePickerIsTheAchievedNumberToReadAndChange) {
    g_iStartSession = 6;
    press("START");
    advance(1);
    press("Lang_Start");
    advance(1);
    press("Lang_START");
    advance(3 + 35 + 1);
    auto* rest = dynamic_cast<RestpageViewController*>(top());
    ASSERT_NE(rest, nullptr);

    QAccessibleInterface* picker = reader(rest->singlePicker);
    EXPECT_EQ(picker->role(), QAccessible::SpinBox);
    EXPECT_EQ(picker->text(QAccessible::Name), localized("Lang_HowManyRepCompleted"));
    ASSERT_NE(picker->valueInterface(), nullptr);
    EXPECT_EQ(picker->valueInterface()->currentValue().toInt(), 10);
    EXPECT_EQ(picker->text(QAccessible::Value), "10");
    EXPECT_EQ(picker->valueInterface()->minimumValue().toInt(), 1);
    EXPECT_EQ(picker->valueInterface()->maximumValue().toInt(), 99);

    picker->valueInterface()->setCurrentValue(23);
    picker->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    advance(1);
    EXPECT_EQ(picker->valueInterface()->currentValue().toInt(), 24);
    press("Lang_RestPage_Save");
    ASSERT_EQ(delegate().m_arrSessionResult.size(), 1u);
    EXPECT_EQ(delegate().m_arrSessionResult.front().m_iAchieved, 24);
}

TEST_F(ScreenReader, SessionTilesAreButtonsThatSayTheirNumberAndWhetherTheyAreDone) {
    platform::UserDefaults::standard().setString("COMPLETED_SESSION_2", "YES");
    navigation().pushViewController(
        std::make_shared<SessionSelectorViewController>(QStringLiteral("SessionSelectorViewController")),
        false);
    advance(1);
    auto* selector = dynamic_cast<SessionSelectorViewController*>(top());
    ASSERT_NE(selector, nullptr);
    SessionItemView* second = selector->m_arrSessionViews.at(1);
    QAccessibleInterface* tile = reader(second);
    EXPECT_EQ(tile->role(), QAccessible::Button);
    EXPECT_TRUE(tile->state().focusable);
    const QString session2 = platform::format(localized("Lang_Session_i"), {2});
    EXPECT_EQ(tile->text(QAccessible::Name),
              platform::format(localized("Lang_Access_SessionDone"), {session2}));
    EXPECT_EQ(reader(selector->m_arrSessionViews.at(2))->text(QAccessible::Name),
              platform::format(localized("Lang_Session_i"), {3}));

    // Pressed by the reader, the tile is highlighted as a tap would.
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    advance(1);
    EXPECT_TRUE(second->m_bSelected);

    // By key: Tab reaches the highlighted tile, Right moves on, Space presses.
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), selector->m_arrSessionViews.at(2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    advance(1);
    EXPECT_TRUE(selector->m_arrSessionViews.at(2)->m_bSelected);
}

TEST_F(ScreenReader, StartPreviewTilesPageTheStripWhenReachedByKey) {
    press("START");
    advance(1);
    auto* preview = dynamic_cast<StartPreviewViewController*>(top());
    ASSERT_NE(preview, nullptr);
    StartPreviewDayView* first = preview->m_arrSessionViews.at(0);
    EXPECT_EQ(reader(first)->role(), QAccessible::Button);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Right);
    EXPECT_EQ(preview->m_iSelectedIndex, 1);
    EXPECT_EQ(QApplication::focusWidget(), preview->m_arrSessionViews.at(1));
    press("Lang_Start");
    EXPECT_EQ(g_iStartSession, 1);
}

// The highlighted session tile is reported selected, on the start preview's strip and in the grid.
TEST_F(ScreenReader, TheCurrentSessionTileIsReportedSelected) {
    press("START");
    advance(1);
    auto* preview = dynamic_cast<StartPreviewViewController*>(top());
    ASSERT_NE(preview, nullptr);
    QAccessibleInterface* first = reader(preview->m_arrSessionViews.at(0));
    EXPECT_TRUE(first->state().selectable);
    EXPECT_TRUE(first->state().selected);
    preview->m_arrSessionViews.at(0)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_FALSE(reader(preview->m_arrSessionViews.at(0))->state().selected);
    EXPECT_TRUE(reader(preview->m_arrSessionViews.at(1))->state().selected);

    navigation().pushViewController(
        std::make_shared<SessionSelectorViewController>(QStringLiteral("SessionSelectorViewController")),
        false);
    advance(1);
    auto* selector = dynamic_cast<SessionSelectorViewController*>(top());
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(reader(selector->m_arrSessionViews.at(g_iStartSession))->state().selected);
    EXPECT_FALSE(reader(selector->m_arrSessionViews.at(g_iStartSession + 1))->state().selected);
    EXPECT_TRUE(reader(selector->m_arrSessionViews.at(g_iStartSession + 1))->state().selectable);
    reader(selector->m_arrSessionViews.at(3))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    advance(1);
    EXPECT_TRUE(reader(selector->m_arrSessionViews.at(3))->state().selected);
    EXPECT_FALSE(reader(selector->m_arrSessionViews.at(g_iStartSession))->state().selected);
}

// Behind the session end, nothing of the exercise screen is reported showing; the enjoy prompt over the
// session end is a dialog named by its question.
TEST_F(ScreenReader, TheSessionEndHidesTheExerciseScreenAndTheEnjoyPromptIsADialog) {
    // Session 2: its end asks how the user enjoys the trainer.
    g_iStartSession = 1;
    press("START");
    advance(1);
    press("Lang_Start");
    advance(1);
    auto* screen = dynamic_cast<ExerciseViewController*>(top());
    ASSERT_NE(screen, nullptr);
    if (navigation().visibleViewController() != screen) {
        press("Lang_OK");
        advance(1);
    }
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(testsupport::tap(screen->next_o));
        advance(1);
    }
    auto* end = dynamic_cast<SessionEndViewController*>(navigation().visibleViewController());
    ASSERT_NE(end, nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{screen->view(), screen->next_o, screen->startT_o,
                                                      screen->exercise_name}) {
        EXPECT_TRUE(reader(w)->state().invisible) << w->objectName().toStdString();
    }
    ASSERT_NE(end->m_SessionEndHowView, nullptr);
    QAccessibleInterface* prompt = reader(end->m_SessionEndHowView);
    EXPECT_EQ(prompt->role(), QAccessible::Dialog);
    EXPECT_EQ(prompt->text(QAccessible::Name), localized("Lang_How_Are_You_Enjoying"));
}

// Each screen's title is a heading.
TEST_F(ScreenReader, ScreenTitlesAreHeadings) {
    press("START");
    advance(1);
    auto* preview = dynamic_cast<StartPreviewViewController*>(top());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(reader(preview->m_ctrlLblTitle)->role(), QAccessible::Heading);
    EXPECT_EQ(reader(preview->m_ctrlLblTitle)->text(QAccessible::Name), preview->m_ctrlLblTitle->text());
}

TEST_F(ScreenReader, TheExercisePictureSaysTheExercise) {
    g_iStartSession = 6;
    press("START");
    advance(1);
    press("Lang_Start");
    advance(1);
    auto* screen = dynamic_cast<ExerciseViewController*>(top());
    ASSERT_NE(screen, nullptr);
    QAccessibleInterface* picture = reader(screen->exercise_TransparentImage);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name),
              platform::format(localized("Lang_Access_Picture"), {screen->exercise_name->text()}));
    EXPECT_FALSE(screen->exercise_name->text().isEmpty());
}

TEST_F(ScreenReader, ThePhoneFormKeepsAReadableColumnOnAWideWindow) {
    window()->resize(1600, 900);
    QCoreApplication::sendPostedEvents();
    auto* home = dynamic_cast<RootViewController*>(top());
    EXPECT_LE(home->view()->width(), platform::Window::kReadableColumnWidth);
    EXPECT_LE(home->start_o->width(), platform::Window::kReadableColumnWidth);
    EXPECT_EQ(window()->minimumSize(), platform::Window::minimumSizeFor(platform::UserInterfaceIdiom::Phone));
}
