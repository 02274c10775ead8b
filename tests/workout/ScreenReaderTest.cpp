#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/RootViewController.h"
#include "workout/SessionItemView.h"
#include "workout/SessionSelectorViewController.h"
#include "workout/StartPreviewDayView.h"
#include "workout/StartPreviewViewController.h"

#include "core/SessionSelectorUtility.h"
#include "core/WorkoutState.h"

#include "platform/Bundle.h"
#include "platform/Format.h"
#include "platform/ImageView.h"
#include "platform/PickerView.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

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
