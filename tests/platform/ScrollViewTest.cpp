/*
 * Drives a paged scroll view with made-up mouse, touch, wheel and key input, then checks where the
 * content offset settles and what the delegate hears. The fixture shows a 200 x 100 view on 600 x
 * 100 content, so offsets 0, 200 and 400 are its three pages. Input starts a movement, advance()
 * lets the time pass that it needs to finish, and the shared listener's counters tell a user's
 * scroll coming to rest from a program's move arriving.
 */
#include "platform/ui/ScrollView.h"
#include "TestSupport.h"
#include "platform/ui/ScrollIndicator.h"

#include <QApplication>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using platform::ScrollView;
using testsupport::advance;

namespace {

// Counts what the strip tells, as a screen would.
struct Listener : platform::ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }
    // Keeps the offset at the moment of the call, which shows that rest is reported on the final
    // page and not on the way there.
    void scrollViewDidEndDecelerating(ScrollView* view) override {
        ++rested;
        restedAt = view->contentOffset();
    }
    void scrollViewDidEndScrollingAnimation(ScrollView*) override { ++arrived; }
    int scrolled = 0;
    int rested = 0;
    int arrived = 0;
    QPoint restedAt;
};

// Three pages of 200 x 100, shown in a window.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        view = new ScrollView(window.get());
        view->setGeometry(50, 50, 200, 100);
        view->setContentSize(QSize(600, 100));
        view->setPagingEnabled(true);
        view->setDelegate(&listener);
        for (int i = 0; i < 3; ++i) {
            // The geometry is in content coordinates: the pages start at x = 0, 200 and 400
            // without gaps.
            auto* page = new QWidget;
            page->setGeometry(200 * i, 0, 200, 100);
            view->addSubview(page);
        }
        window->show();
    }

    // A finger or mouse dragged by `dx` over `steps` moves, `secondsPerStep` apart.
    void drag(int dx, int steps, double secondsPerStep) {
        // Each move is worked out from the start point, so rounding does not add up: dx = -80 in 4
        // steps gives -20, -40, -60 and -80. Time passes before each move, so secondsPerStep sets
        // the speed.
        const QPoint start(150, 50);
        QTest::mousePress(view, Qt::LeftButton, {}, start);
        for (int i = 1; i <= steps; ++i) {
            advance(secondsPerStep);
            QTest::mouseMove(view, start + QPoint(dx * i / steps, 0));
        }
        // No time passes between the last move and the release, so a quick drag is still quick
        // when let go.
        QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }

    // The angle is in eighths of a degree, so 120 is one notch of an ordinary wheel; a negative
    // angle goes on to later pages.
    void wheel(int angle) {
        const QPointF at(100, 50);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }

    std::unique_ptr<QWidget> window;
    // Owned by window through Qt's parent link, so it must not be deleted on its own.
    ScrollView* view = nullptr;
    Listener listener;
};

// The first two drags run at 200 pixels a second and are decided by distance: 120 is past half of
// a 200 pixel page, 80 is not. The third runs at 1000 pixels a second and turns the page after
// only 40 pixels. The last pulls towards a page before the first, so it ends at 0.
TEST_F(ScrollViewTest, LettingGoSettlesOnAWholePageThenReportsRest) {
    struct Case {
        const char* what;
        int dx;
        int steps;
        double secondsPerStep;
        int page;
    } cases[] = {
        {"slow drag past half a page", -120, 6, 0.1, 1},
        {"slow drag short of half a page", -80, 4, 0.1, 0},
        {"quick flick of a few pixels", -40, 4, 0.01, 1},
        {"quick flick the other way at the first page", 60, 3, 0.01, 0},
    };
    for (const Case& c : cases) {
        view->setContentOffset(QPoint(0, 0));
        // Cleared after the jump to page 0, so that nothing the jump reports counts for this case.
        listener = {};
        drag(c.dx, c.steps, c.secondsPerStep);
        EXPECT_EQ(listener.rested, 0) << c.what;
        EXPECT_TRUE(view->isDecelerating() || view->contentOffset().x() == 200 * c.page) << c.what;
        advance(ScrollView::pageDuration());
        EXPECT_EQ(view->contentOffset(), QPoint(200 * c.page, 0)) << c.what;
        EXPECT_EQ(listener.rested, 1) << c.what;
        EXPECT_EQ(listener.restedAt, QPoint(200 * c.page, 0)) << c.what;
        EXPECT_FALSE(view->isDecelerating()) << c.what;
        EXPECT_GT(listener.scrolled, 0) << c.what;
    }
}

TEST_F(ScrollViewTest, AFlickTurnsOnePageAtMost) {
    view->setContentSize(QSize(1000, 100));
    // The content was widened first because 600 pixels would stop the view at 400 anyway. The fast
    // drag covers 290 pixels, more than a page, yet ends just one page on from 200.
    view->setContentOffset(QPoint(200, 0));
    drag(-290, 5, 0.005);
    advance(ScrollView::pageDuration());
    EXPECT_EQ(view->contentOffset(), QPoint(400, 0));
    EXPECT_EQ(listener.rested, 1);
}

TEST_F(ScrollViewTest, ContentPulledPastAnEndFollowsAtHalfSpeedAndSpringsBack) {
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
    advance(0.1);
    QTest::mouseMove(view, QPoint(150, 50));
    EXPECT_TRUE(view->isDragging());
    // The finger moved 100 pixels right from offset 0, and half of that gives -50. While dragging,
    // the offset may thus lie outside the content.
    EXPECT_EQ(view->contentOffset(), QPoint(-50, 0));
    advance(0.1);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(150, 50));
    advance(ScrollView::pageDuration());
    EXPECT_EQ(view->contentOffset(), QPoint(0, 0));
    EXPECT_EQ(listener.rested, 1);
}

TEST_F(ScrollViewTest, ATapIsNoDrag) {
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 50));
    // The wait gives a movement started by mistake time to show; without it the zero counts would
    // prove little.
    advance(1);
    EXPECT_EQ(view->contentOffset(), QPoint(0, 0));
    EXPECT_EQ(listener.rested, 0);
    EXPECT_EQ(listener.scrolled, 0);
}

TEST_F(ScrollViewTest, AFingerPagesItToo) {
    std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    // Each touch sequence is a temporary that sends its event when the statement ends, so every
    // phase goes out before time moves on.
    QTest::touchEvent(view, screen.get()).press(0, QPoint(150, 50));
    for (int x = 130; x >= 30; x -= 20) {
        advance(0.05);
        QTest::touchEvent(view, screen.get()).move(0, QPoint(x, 50));
    }
    advance(0.05);
    QTest::touchEvent(view, screen.get()).release(0, QPoint(30, 50));
    advance(ScrollView::pageDuration());
    EXPECT_EQ(view->contentOffset(), QPoint(200, 0));
    EXPECT_EQ(listener.rested, 1);
}

TEST_F(ScrollViewTest, EachWheelNotchTurnsOnePageAndReportsRest) {
    wheel(-120);
    advance(ScrollView::pageDuration());
    EXPECT_EQ(view->contentOffset(), QPoint(200, 0));
    EXPECT_EQ(listener.rested, 1);

    // Two notches before the first page has arrived go two pages on; past the end nothing moves.
    wheel(-120);
    advance(0.05);
    wheel(-120);
    wheel(-120);
    advance(ScrollView::pageDuration());
    // The view stood at 200, so the first of these three notches already aims at the last page.
    // The others add nothing, and the whole run brings one more rest.
    EXPECT_EQ(view->contentOffset(), QPoint(400, 0));
    EXPECT_EQ(listener.rested, 2);

    // Half notches add up.
    wheel(60);
    // Half a notch alone moves nothing, even after a second. The remainder is kept, so the next 60
    // makes 120 and turns one page back, from 400 to 200.
    advance(1);
    EXPECT_EQ(view->contentOffset(), QPoint(400, 0));
    wheel(60);
    advance(ScrollView::pageDuration());
    EXPECT_EQ(view->contentOffset(), QPoint(200, 0));
    EXPECT_EQ(listener.rested, 3);
}

TEST_F(ScrollViewTest, ScrollingToARectangleMovesAsLittleAsNeeded) {
    struct Case {
        QPoint from;
        QRect rect;
        QPoint to;
    } cases[] = {
        {{0, 0}, {20, 0, 100, 100}, {0, 0}},    // shows already
        {{0, 0}, {400, 0, 200, 100}, {400, 0}}, // a whole page
        {{0, 0}, {250, 0, 50, 100}, {100, 0}},  // its right edge comes into view
        {{400, 0}, {210, 0, 50, 50}, {210, 0}}, // its left edge comes into view
        {{0, 0}, {590, 0, 300, 100}, {400, 0}}, // held within the content
    };
    // A rectangle off to the right is brought in by its right edge: 250 + 50 - 200 = 100. The last
    // one would need 690, so it stops at 600 - 200 = 400. Targets such as 100 and 210 are not
    // rounded to a page, although paging is on.
    for (const Case& c : cases) {
        view->setContentOffset(c.from);
        view->scrollRectToVisible(c.rect, false);
        EXPECT_EQ(view->contentOffset(), c.to);
    }
    EXPECT_EQ(listener.rested, 0);
    EXPECT_EQ(listener.arrived, 0);
}

TEST_F(ScrollViewTest, AnAnimatedMoveArrivesWithoutReportingRest) {
    view->scrollRectToVisible(QRect(400, 0, 200, 100), true);
    // The target is known at once, while the offset itself is still on its way and lies strictly
    // between 0 and 400 at half time.
    EXPECT_EQ(view->targetContentOffset(), QPoint(400, 0));
    advance(ScrollView::pageDuration() / 2);
    EXPECT_GT(view->contentOffset().x(), 0);
    EXPECT_LT(view->contentOffset().x(), 400);
    advance(ScrollView::pageDuration());
    EXPECT_EQ(view->contentOffset(), QPoint(400, 0));
    EXPECT_EQ(listener.arrived, 1);
    EXPECT_EQ(listener.rested, 0);
}

TEST_F(ScrollViewTest, SubviewsMoveWithTheOffset) {
    const QList<QWidget*> pages = view->subviews();
    ASSERT_EQ(pages.size(), 3);
    view->setContentOffset(QPoint(200, 0));
    // Page 1 starts at content x = 200, so an offset of 200 puts it at the view's left edge.
    EXPECT_EQ(pages[1]->mapTo(view, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(pages[2]->mapTo(view, QPoint(0, 0)), QPoint(200, 0));
}

TEST_F(ScrollViewTest, IndicatorsShowOnlyWhenAskedForAndWhileMoving) {
    auto horizontalShown = [this] {
        for (auto* indicator : view->findChildren<platform::ScrollIndicator*>()) {
            // The horizontal indicator is known by its shape: wider than it is high.
            if (indicator->isVisible() && indicator->width() > indicator->height()) {
                return true;
            }
        }
        return false;
    };
    wheel(-120);
    advance(0.1);
    EXPECT_TRUE(horizontalShown());
    // The wait covers both the page turn and the time the indicator lingers.
    advance(ScrollView::pageDuration() + platform::ScrollIndicator::lingerSeconds());
    EXPECT_FALSE(horizontalShown());

    view->setShowsHorizontalScrollIndicator(false);
    wheel(-120);
    advance(0.1);
    EXPECT_FALSE(horizontalShown());
}

TEST_F(ScrollViewTest, AGoneDelegateHearsNothing) {
    struct ObjectListener : QObject, Listener {};
    auto* gone = new ObjectListener;
    view->setDelegate(gone);
    // The delegate goes without being detached first; the view then returns null for it and still
    // turns the page.
    delete gone;
    EXPECT_EQ(view->delegate(), nullptr);
    wheel(-120);
    advance(ScrollView::pageDuration());
    EXPECT_EQ(view->contentOffset(), QPoint(200, 0));
}

TEST_F(ScrollViewTest, ScrollToTopFollowsItsFlag) {
    // Content 300 high in a view 100 high leaves 200 to scroll, so 150 is a valid offset.
    view->setContentSize(QSize(200, 300));
    view->setContentOffset(QPoint(0, 150));
    view->setScrollsToTop(false);
    EXPECT_FALSE(view->scrollToTop());
    EXPECT_EQ(view->contentOffset(), QPoint(0, 150));
    view->setScrollsToTop(true);
    EXPECT_TRUE(view->scrollToTop());
    advance(ScrollView::pageDuration());
    EXPECT_EQ(view->contentOffset(), QPoint(0, 0));
}

} // namespace

TEST_F(ScrollViewTest, KeysMoveItOnlyWhenAskedAndAPageAtATimeWhenPaging) {
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    advance(1);
    // Keyboard scrolling is off by default: the key is sent straight to the view and still moves
    // nothing.
    EXPECT_EQ(view->contentOffset(), QPoint(0, 0));
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);

    view->setScrollsByKeyboard(true);
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    advance(1);
    EXPECT_EQ(view->contentOffset(), QPoint(200, 0));
    QTest::keyClick(view, Qt::Key_End);
    advance(1);
    EXPECT_EQ(view->contentOffset(), QPoint(400, 0));
    QTest::keyClick(view, Qt::Key_Right);
    advance(1);
    EXPECT_EQ(view->contentOffset(), QPoint(400, 0));

    view->setPagingEnabled(false);
    QTest::keyClick(view, Qt::Key_Left);
    advance(1);
    EXPECT_EQ(view->contentOffset(), QPoint(400 - ScrollView::keyboardStep(), 0));
    QTest::keyClick(view, Qt::Key_PageUp);
    advance(1);
    // Page Up moves by the view's width of 200. The expected offset holds only while
    // keyboardStep() is at most 200, as it would be negative otherwise.
    EXPECT_EQ(view->contentOffset(), QPoint(200 - ScrollView::keyboardStep(), 0));
    QTest::keyClick(view, Qt::Key_Home);
    advance(1);
    EXPECT_EQ(view->contentOffset(), QPoint(0, 0));
}
