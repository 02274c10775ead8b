#include "Opening.h"
#include "ScreenChecks.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/RootViewController.h"
#include "workout/ScrollClipView.h"
#include "workout/SessionItemView.h"
#include "workout/SessionSelectorViewController.h"

#include "core/Database.h"
#include "core/SessionSelectorUtility.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

// The exercise labels of a session as the plan in the bundle's database lists them.
QStringList expectedExercises(bool female, int sessionNumber) {
    QStringList lines;
    db::Connection connection(platform::Bundle::main().pathForResource("Exercise.sql"),
                              db::Connection::Mode::ReadOnly);
    db::Statement plan = connection.prepare(platform::format(
        "select * from %@ where session_id=%d", {female ? "sessionf" : "session", sessionNumber}));
    if (!plan.step()) {
        return lines;
    }
    for (int position = 1; position <= 6; ++position) {
        db::Statement name = connection.prepare(
            platform::format("select name from exercise where exercise_id=%d", {plan.columnInt(position)}));
        lines << platform::format("%d) %@", {position, name.step() ? name.columnText(0) : QString()});
    }
    return lines;
}

int sessionCount() {
    db::Connection connection(platform::Bundle::main().pathForResource("Exercise.sql"),
                              db::Connection::Mode::ReadOnly);
    db::Statement count = connection.prepare("select count(*) from session");
    return count.step() ? count.columnInt(0) : 0;
}

// A copy of the shipped bundle's database, texts and information list whose plans are cut to their
// first `sessions` sessions (none at all: no database); the main bundle points at it while it lives.
class TrimmedBundle {
public:
    explicit TrimmedBundle(int sessions) {
        const QString from = platform::Bundle::main().bundlePath();
        const QString to = testsupport::homePath() + "/trimmed-bundle";
        QDir(to).removeRecursively();
        QDir().mkpath(to + "/translations");
        QFile::copy(from + "/Info.plist", to + "/Info.plist");
        QFile::copy(platform::Bundle::main().pathForResource("Localizable.qm"),
                    to + "/translations/Localizable.qm");
        if (sessions > 0) {
            QFile::copy(from + "/Exercise.sql", to + "/Exercise.sql");
            QFile::setPermissions(to + "/Exercise.sql", QFile::ReadOwner | QFile::WriteOwner);
            db::Connection connection(to + "/Exercise.sql");
            EXPECT_TRUE(
                connection.exec(platform::format("delete from session where session_id > %d", {sessions})));
            EXPECT_TRUE(
                connection.exec(platform::format("delete from sessionf where session_id > %d", {sessions})));
        }
        platform::Bundle::setMainPath(to);
    }
    ~TrimmedBundle() { platform::Bundle::setMainPath({}); }
};

int tileWidth() {
    std::unique_ptr<QWidget> tile(Utility::getViewFromXib("SessionItemView"));
    return tile ? tile->width() : 0;
}

QRect cellFrame(const SessionItemView* tile) {
    const QRectF r = tile->m_RectNormal;
    return QRect(
        QPoint(static_cast<int>(std::lround(r.left())), static_cast<int>(std::lround(r.top()))),
        QPoint(static_cast<int>(std::lround(r.right())) - 1, static_cast<int>(std::lround(r.bottom())) - 1));
}

} // namespace

class SessionSelector : public testsupport::WorkoutTest {
protected:
    // Opens the selector as the settings menu will: a new screen of its interface file, pushed.
    SessionSelectorViewController* open() {
        testsupport::openScreen<SessionSelectorViewController>(
            navigation(), QStringLiteral("SessionSelectorViewController"));
        return topAs<SessionSelectorViewController>();
    }

    SessionItemView* tile(SessionSelectorViewController* selector, int index) {
        if (index < 0 || index >= static_cast<int>(selector->m_arrSessionViews.size())) {
            return nullptr;
        }
        return selector->m_arrSessionViews[static_cast<std::size_t>(index)].data();
    }

    // Scrolls the tile into view and presses it where a finger would: on whatever the window shows there.
    void touch(SessionSelectorViewController* selector, int index) {
        SessionItemView* target = tile(selector, index);
        ASSERT_NE(target, nullptr);
        selector->m_ctrlScrollView->scrollRectToVisible(target->geometry(), false);
        const QPoint point = target->mapTo(window(), target->rect().center());
        QWidget* hit = window()->childAt(point);
        ASSERT_EQ(hit, target) << "tile " << index << " is not what shows at its place";
        QTest::mousePress(hit, Qt::LeftButton, {}, hit->mapFrom(window(), point));
        QTest::mouseRelease(hit, Qt::LeftButton, {}, hit->mapFrom(window(), point));
    }

    QStringList exerciseLabels(SessionSelectorViewController* selector) {
        return {selector->m_ctrlLblExer1->text(), selector->m_ctrlLblExer2->text(),
                selector->m_ctrlLblExer3->text(), selector->m_ctrlLblExer4->text(),
                selector->m_ctrlLblExer5->text(), selector->m_ctrlLblExer6->text()};
    }

    // The one tile drawn highlighted; -1 when none or more than one is.
    int highlighted(SessionSelectorViewController* selector) {
        int found = -1;
        for (int i = 0; i < static_cast<int>(selector->m_arrSessionViews.size()); ++i) {
            if (tile(selector, i)->m_bSelected) {
                if (found >= 0) {
                    return -1;
                }
                found = i;
            }
        }
        return found;
    }
};

TEST_F(SessionSelector, OpensOnTheCurrentSessionWithItsNameAndExercises) {
    platform::UserDefaults::standard().setBool("Male", true);
    g_iStartSession = 2;
    auto* selector = open();
    ASSERT_NE(selector, nullptr);

    EXPECT_EQ(selector->m_ctrlLblTitle->text(), localized("Lang_Next_Session"));
    EXPECT_NE(testsupport::findButton(localized("Lang_Select_Session"), window()), nullptr);
    EXPECT_NE(testsupport::findButton(localized("RETURN"), window()), nullptr);
    EXPECT_EQ(static_cast<int>(selector->m_arrSessionViews.size()), sessionCount());
    for (int i = 0; i < sessionCount(); ++i) {
        EXPECT_EQ(tile(selector, i)->m_ctrlText->text(), QString::number(i + 1));
    }
    EXPECT_EQ(highlighted(selector), 2);
    EXPECT_EQ(selector->m_iSelectedIndex, 2);
    EXPECT_EQ(selector->m_ctrlLblSessionNo->text(), platform::format(localized("Lang_Session_Number"), {3}));
    EXPECT_EQ(exerciseLabels(selector), expectedExercises(false, 3));
    EXPECT_FALSE(selector->m_ctrlScrollView->showsHorizontalScrollIndicator());
    EXPECT_TRUE(selector->m_ctrlScrollView->showsVerticalScrollIndicator());
    EXPECT_FALSE(selector->m_ctrlScrollView->scrollsToTop());
}

// At the smallest window the grid shows a few rows: it opens on the current session and follows the
// keyboard, so the focused tile is always in sight.
TEST_F(SessionSelector, TheGridOpensOnTheCurrentSessionAndFollowsTheKeyboard) {
    platform::UserDefaults::standard().setBool("Male", true);
    testsupport::resizeAndSettle(window(),
                                 platform::Window::minimumSizeFor(platform::Device::userInterfaceIdiom()));
    QApplication::setActiveWindow(window());
    const int last = sessionCount() - 1;
    ASSERT_GT(last, 20);
    g_iStartSession = last;
    auto* selector = open();
    ASSERT_NE(selector, nullptr);
    platform::ScrollView* grid = selector->m_ctrlScrollView;
    const auto inSight = [grid](const SessionItemView* tile) {
        return QRect(grid->contentOffset(), grid->size()).contains(cellFrame(tile));
    };
    ASSERT_LT(grid->height(), tile(selector, 0)->height() * 8) << "the grid shows every row";
    EXPECT_TRUE(inSight(tile(selector, last)));
    EXPECT_GT(grid->contentOffset().y(), 0);

    grid->setContentOffset(QPoint(0, 0), false);
    tile(selector, 2)->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                              Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        auto* focused = qobject_cast<SessionItemView*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(inSight(focused)) << "tile " << focused->m_iIndex;
    }
}

TEST_F(SessionSelector, TouchingATileHighlightsItAndShowsItsSession) {
    auto* selector = open();
    ASSERT_NE(selector, nullptr);
    touch(selector, 4);
    advance(SessionSelectorViewController::highlightDuration());

    EXPECT_EQ(selector->m_iSelectedIndex, 4);
    EXPECT_EQ(highlighted(selector), 4);
    EXPECT_EQ(selector->m_ctrlLblSessionNo->text(), platform::format(localized("Lang_Session_Number"), {5}));
    EXPECT_EQ(exerciseLabels(selector), expectedExercises(false, 5));
    SessionItemView* fifth = tile(selector, 4);
    SessionItemView* first = tile(selector, 0);
    EXPECT_EQ(fifth->containerColor(), SessionSelectorUtility::getSelectedBgColor());
    EXPECT_EQ(first->containerColor(), SessionSelectorUtility::getUnSelectedBgColor());
    EXPECT_TRUE(fifth->m_ctrlText->font().bold());
    EXPECT_FALSE(first->m_ctrlText->font().bold());
    EXPECT_EQ(first->geometry(), cellFrame(first));
    // 8 larger than its cell each way, centred on it, and above its neighbours.
    EXPECT_EQ(fifth->geometry(), cellFrame(fifth).adjusted(-4, -4, 4, 4));
    EXPECT_EQ(fifth->parentWidget()->children().last(), fifth);

    // Touching the highlighted tile again changes nothing.
    touch(selector, 4);
    advance(SessionSelectorViewController::highlightDuration());
    EXPECT_EQ(selector->m_iSelectedIndex, 4);
    EXPECT_EQ(highlighted(selector), 4);
    EXPECT_EQ(fifth->geometry(), cellFrame(fifth).adjusted(-4, -4, 4, 4));
}

TEST_F(SessionSelector, HighlightMovesOverHalfASecondOfTheClock) {
    auto* selector = open();
    ASSERT_NE(selector, nullptr);
    SessionItemView* first = tile(selector, 0);
    SessionItemView* second = tile(selector, 1);
    const QRect firstBig = first->geometry();
    touch(selector, 1);

    // Texts and fonts change at once; frames and colours start where they were.
    EXPECT_EQ(selector->m_ctrlLblSessionNo->text(), platform::format(localized("Lang_Session_Number"), {2}));
    EXPECT_TRUE(second->m_ctrlText->font().bold());
    EXPECT_EQ(second->geometry(), cellFrame(second));
    EXPECT_EQ(first->geometry(), firstBig);
    EXPECT_EQ(platform::ViewAnimation::running("animateViewChange").size(), 1u);

    advance(0.25);
    EXPECT_GT(second->width(), cellFrame(second).width());
    EXPECT_LT(second->width(), cellFrame(second).width() + 8);
    EXPECT_NE(second->containerColor(), SessionSelectorUtility::getSelectedBgColor());
    EXPECT_NE(second->containerColor(), SessionSelectorUtility::getUnSelectedBgColor());

    advance(0.25);
    EXPECT_TRUE(platform::ViewAnimation::running("animateViewChange").empty());
    EXPECT_EQ(second->geometry(), cellFrame(second).adjusted(-4, -4, 4, 4));
    EXPECT_EQ(first->geometry(), cellFrame(first));
    EXPECT_EQ(second->containerColor(), SessionSelectorUtility::getSelectedBgColor());
    EXPECT_EQ(first->containerColor(), SessionSelectorUtility::getUnSelectedBgColor());
    EXPECT_EQ(second->m_ctrlContainer->geometry(), second->rect().adjusted(2, 2, -2, -2));

    // A touch while the highlight still moves turns it round from where it shows.
    touch(selector, 2);
    advance(0.1);
    SessionItemView* third = tile(selector, 2);
    const QRect halfway = third->geometry();
    touch(selector, 3);
    EXPECT_EQ(third->geometry(), halfway);
    advance(0.1);
    EXPECT_LT(third->width(), halfway.width() + 1);
    advance(SessionSelectorViewController::highlightDuration());
    EXPECT_TRUE(platform::ViewAnimation::running("animateViewChange").empty());
    EXPECT_EQ(highlighted(selector), 3);
    for (int i : {1, 2}) {
        EXPECT_EQ(tile(selector, i)->geometry(), cellFrame(tile(selector, i))) << i;
        EXPECT_EQ(tile(selector, i)->containerColor(), SessionSelectorUtility::getUnSelectedBgColor()) << i;
    }
    EXPECT_EQ(tile(selector, 3)->geometry(), cellFrame(tile(selector, 3)).adjusted(-4, -4, 4, 4));
    EXPECT_EQ(tile(selector, 3)->containerColor(), SessionSelectorUtility::getSelectedBgColor());
}

TEST_F(SessionSelector, SelectMakesTheSessionCurrentAndBackLeavesItAlone) {
    struct Case {
        const char* button;
        int expected;
    } cases[] = {{"Lang_Select_Session", 4}, {"RETURN", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        g_iStartSession = 1;
        auto* selector = open();
        ASSERT_NE(selector, nullptr);
        touch(selector, 4);
        ASSERT_TRUE(tap(localized(c.button), window()));
        EXPECT_EQ(g_iStartSession, c.expected);
        advance(1);
        EXPECT_NE(topAs<RootViewController>(), nullptr);
        EXPECT_EQ(navigation().viewControllers().size(), 1u);
    }
}

TEST_F(SessionSelector, UnknownGenderTakesTheStoredChoice) {
    struct Case {
        int gender;
        const char* male; // stored "Male": "yes", "no" or nothing
        bool femalePlan;
    } cases[] = {{0, "no", true}, {0, "yes", false}, {0, nullptr, false}, {2, "yes", true}, {1, "no", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gender << " " << (c.male ? c.male : "absent"));
        auto& defaults = platform::UserDefaults::standard();
        defaults.removeObject("Male");
        if (c.male) {
            defaults.setBool("Male", QString(c.male) == "yes");
        }
        g_iGender = c.gender;
        // Session 5 differs between the two plans.
        g_iStartSession = 4;
        auto* selector = open();
        ASSERT_NE(selector, nullptr);
        ASSERT_NE(expectedExercises(true, 5), expectedExercises(false, 5));
        EXPECT_EQ(exerciseLabels(selector), expectedExercises(c.femalePlan, 5));
        EXPECT_EQ(g_iGender, c.gender);
        navigation().popToRootViewController(false);
        advance(1);
    }
}

TEST_F(SessionSelector, CurrentSessionPastThePlanStartsOverAtTheFirst) {
    const int count = sessionCount();
    struct Case {
        int current;
        int expected;
    } cases[] = {{count - 1, count - 1}, {count, 0}, {count + 20, 0}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        g_iStartSession = c.current;
        auto* selector = open();
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(g_iStartSession, c.expected);
        EXPECT_EQ(highlighted(selector), c.expected);
        // Back keeps the reset.
        ASSERT_TRUE(tap(localized("RETURN"), window()));
        advance(1);
        EXPECT_EQ(g_iStartSession, c.expected);
    }
}

TEST_F(SessionSelector, CompletedSessionsCarryTheMark) {
    Utility::saveInDefault("COMPLETED_SESSION_2", QStringLiteral("YES"));
    Utility::saveInDefault("COMPLETED_SESSION_7", QStringLiteral("YES"));
    Utility::saveInDefault("COMPLETED_SESSION_4", QStringLiteral("yes"));
    auto* selector = open();
    ASSERT_NE(selector, nullptr);
    for (int i = 0; i < static_cast<int>(selector->m_arrSessionViews.size()); ++i) {
        SessionItemView* t = tile(selector, i);
        const bool marked = i == 1 || i == 6;
        EXPECT_EQ(t->m_bCompleted, marked) << i;
        EXPECT_EQ(t->m_ctrlCircle->isVisibleTo(t), marked) << i;
    }
    SessionItemView* marked = tile(selector, 1);
    const QRect circle = marked->m_ctrlCircle->geometry();
    EXPECT_EQ(circle.right(), marked->m_ctrlContainer->width() - 2 - 1);
    EXPECT_EQ(circle.top(), 2);
    EXPECT_EQ(circle.width(), circle.height());
}

TEST_F(SessionSelector, GridColumnsFollowTheTileWidth) {
    const int t = tileWidth();
    ASSERT_GT(t, 0);
    // The width around the grid, from a first opening in a portrait window.
    window()->resize(390, 844);
    advance(1);
    auto* probe = open();
    ASSERT_NE(probe, nullptr);
    const int around = window()->width() - probe->m_ctrlScrollView->width();
    navigation().popToRootViewController(false);
    advance(1);

    struct Case {
        int sessions;
        double tileWidths; // usable width U in tile widths
        int columns;
        int rows;
        int lastRow;
    } cases[] = {{30, 4.5, 4, 8, 2}, {36, 3.9, 3, 12, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tileWidths);
        TrimmedBundle bundle(c.sessions);
        const int usable = static_cast<int>(c.tileWidths * t);
        window()->resize(usable + 4 + around, 900);
        advance(1);
        auto* selector = open();
        ASSERT_NE(selector, nullptr);
        ASSERT_EQ(selector->m_ctrlScrollView->width(), usable + 4);
        ASSERT_EQ(static_cast<int>(selector->m_arrSessionViews.size()), c.sessions);
        const double side = static_cast<double>(usable) / c.columns;
        EXPECT_GT(side, t);
        for (int i = 0; i < c.sessions; ++i) {
            const QRectF expected(2 + (i % c.columns) * side, 2 + (i / c.columns) * side, side, side);
            EXPECT_NEAR(tile(selector, i)->m_RectNormal.x(), expected.x(), 1e-9) << i;
            EXPECT_NEAR(tile(selector, i)->m_RectNormal.y(), expected.y(), 1e-9) << i;
            EXPECT_NEAR(tile(selector, i)->m_RectNormal.width(), side, 1e-9) << i;
        }
        int inLastRow = 0;
        for (int i = 0; i < c.sessions; ++i) {
            inLastRow +=
                std::abs(tile(selector, i)->m_RectNormal.y() - (2 + (c.rows - 1) * side)) < 1e-9 ? 1 : 0;
        }
        EXPECT_EQ(inLastRow, c.lastRow);
        EXPECT_EQ(selector->m_ctrlScrollView->contentSize(),
                  QSize(usable + 4, static_cast<int>(std::lround(c.rows * side + 4))));
        // Neighbouring tiles touch.
        EXPECT_EQ(tile(selector, 1)->geometry().right() + 1, tile(selector, 2)->geometry().left());

        // Laid out once: a later size change leaves the grid as it is.
        const QRect before = tile(selector, 1)->geometry();
        window()->resize(window()->width() + 120, 900);
        advance(1);
        EXPECT_EQ(tile(selector, 1)->geometry(), before);
        navigation().popToRootViewController(false);
        advance(1);
    }
}

TEST_F(SessionSelector, UnreadableDatabaseGivesAnEmptyGrid) {
    TrimmedBundle bundle(0);
    g_iStartSession = 5;
    auto* selector = open();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->m_arrSessionViews.empty());
    // Nothing is known of the plan, so the stored session stays.
    EXPECT_EQ(g_iStartSession, 5);
    EXPECT_EQ(selector->m_ctrlLblSessionNo->text(), QString());
    EXPECT_EQ(exerciseLabels(selector), QStringList(6, QString()));
    // One empty row: S + 4.
    const double usable = selector->m_ctrlScrollView->width() - 4;
    const double side = usable / std::max(1, static_cast<int>(usable / tileWidth()));
    EXPECT_EQ(selector->m_ctrlScrollView->contentSize().height(), static_cast<int>(std::lround(side + 4)));
    // Select is not offered.
    EXPECT_EQ(testsupport::findButton(localized("Lang_Select_Session"), window()), nullptr);
    EXPECT_EQ(g_iStartSession, 5);
}

TEST_F(SessionSelector, TabletHasNoBackButton) {
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    auto* selector = open();
    ASSERT_NE(selector, nullptr);
    EXPECT_FALSE(selector->backButton->isVisible());
    EXPECT_EQ(testsupport::findButton(localized("RETURN"), window()), nullptr);
    EXPECT_NE(testsupport::findButton(localized("Lang_Select_Session"), window()), nullptr);
}

TEST_F(SessionSelector, OnlyItsOwnTilesMoveTheHighlight) {
    auto* selector = open();
    ASSERT_NE(selector, nullptr);
    auto stranger = std::make_unique<SessionItemView>();
    stranger->m_iIndex = 6;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post("EVENT_SESSION_ITEM_TAPPED", QVariant::fromValue<QObject*>(stranger.get()));
    center.post("EVENT_SESSION_ITEM_TAPPED", QVariant::fromValue<QObject*>(selector));
    center.post("EVENT_SESSION_ITEM_TAPPED");
    advance(1);
    EXPECT_EQ(selector->m_iSelectedIndex, 0);
    EXPECT_EQ(highlighted(selector), 0);

    // Closing the screen stops its listening.
    navigation().popViewController(false);
    advance(1);
    EXPECT_EQ(center.observerCount("EVENT_SESSION_ITEM_TAPPED"), 0u);
}

TEST_F(SessionSelector, TileTellsOfATouchAtTouchDown) {
    SessionItemView item;
    int heard = 0;
    QObject* object = nullptr;
    platform::NotificationCenter::defaultCenter().addObserver(this, "EVENT_SESSION_ITEM_TAPPED",
                                                              [&](const platform::Notification& n) {
                                                                  ++heard;
                                                                  object = qvariant_cast<QObject*>(n.object);
                                                              });
    QTest::mousePress(&item, Qt::LeftButton, {}, item.rect().center());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(object, &item);
    QTest::mouseRelease(&item, Qt::LeftButton, {}, item.rect().center());
    QTest::mousePress(&item, Qt::RightButton, {}, item.rect().center());
    EXPECT_EQ(heard, 1);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SessionSelector, DragsFromATileOrTheFrameScrollTheGrid) {
    auto* selector = open();
    ASSERT_NE(selector, nullptr);
    platform::ScrollView* grid = selector->m_ctrlScrollView;
    ASSERT_GT(grid->contentSize().height(), grid->height());
    auto* clip = qobject_cast<ScrollClipView*>(grid->parentWidget());
    ASSERT_NE(clip, nullptr);

    // The frame hands its own area to the grid; what lies on the grid answers for itself.
    const QPoint rim(clip->width() / 2, 2);
    EXPECT_EQ(clip->childAt(rim), nullptr);
    EXPECT_EQ(clip->hitTest(rim), grid);
    const QPoint onTile = tile(selector, 0)->mapTo(clip, tile(selector, 0)->rect().center());
    EXPECT_EQ(clip->hitTest(onTile), tile(selector, 0));
    EXPECT_EQ(clip->hitTest(QPoint(-1, -1)), nullptr);
    ScrollClipView empty;
    empty.resize(50, 50);
    EXPECT_EQ(empty.hitTest(QPoint(10, 10)), &empty);

    struct Case {
        const char* from;
        QWidget* widget;
        QPoint start;
    } cases[] = {{"frame", clip, rim}, {"tile", tile(selector, 5), tile(selector, 5)->rect().center()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        grid->setContentOffset(QPoint(0, 0));
        const QPoint global = c.widget->mapToGlobal(c.start);
        auto send = [&](QEvent::Type type, QPoint to, Qt::MouseButtons buttons) {
            QMouseEvent event(type, c.widget->mapFromGlobal(to), to, Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(c.widget, &event);
        };
        send(QEvent::MouseButtonPress, global, Qt::LeftButton);
        for (int dy = 20; dy <= 120; dy += 20) {
            send(QEvent::MouseMove, global - QPoint(0, dy), Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, global - QPoint(0, 120), Qt::NoButton);
        advance(1);
        EXPECT_EQ(grid->contentOffset(), QPoint(0, 120));
    }
    // The drag that began on tile 6 also touched it.
    EXPECT_EQ(highlighted(selector), 5);
}

TEST_F(SessionSelector, AFingerScrollsTheGridFromATileOrTheFrame) {
    auto* selector = open();
    ASSERT_NE(selector, nullptr);
    platform::ScrollView* grid = selector->m_ctrlScrollView;
    auto* clip = qobject_cast<ScrollClipView*>(grid->parentWidget());
    ASSERT_NE(clip, nullptr);
    int posts = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, "EVENT_SESSION_ITEM_TAPPED", [&posts](const platform::Notification&) { ++posts; });
    static QPointingDevice* screen = QTest::createTouchDevice();

    struct Case {
        const char* from;
        QPoint start; // in the window
        int taps;
    } cases[] = {{"tile", tile(selector, 6)->mapTo(window(), tile(selector, 6)->rect().center()), 1},
                 {"frame", clip->mapTo(window(), QPoint(clip->width() / 2, 2)), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        grid->setContentOffset(QPoint(0, 0));
        posts = 0;
        QTest::touchEvent(window(), screen).press(0, c.start, window());
        EXPECT_EQ(posts, c.taps);
        for (int dy = 20; dy <= 100; dy += 20) {
            QTest::touchEvent(window(), screen).move(0, c.start - QPoint(0, dy), window());
        }
        QTest::touchEvent(window(), screen).release(0, c.start - QPoint(0, 100), window());
        advance(1);
        EXPECT_EQ(grid->contentOffset(), QPoint(0, 100));
        EXPECT_EQ(posts, c.taps);
    }
    EXPECT_EQ(highlighted(selector), 6);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}
