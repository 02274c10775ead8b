/*
 * Runs named geometry and opacity animations on real widgets and checks what can be seen before,
 * during and after each one. The fixture gives every test a shown parent with two child widgets
 * and a recorder that puts completions into one list, so both their order and their finished flag
 * can be checked. Each test commits an animation, moves time on with testsupport::advance, then
 * reads the widget and the list.
 */
#include "platform/ui/ViewAnimation.h"
#include "TestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::ViewAnimation;

namespace {

struct Stop {
    QString name;
    bool finished;
};

class ViewAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(400, 800);
        view = new QWidget(&parent);
        // Starts one full height below the parent's visible area, so a slide to y = 0 covers 800
        // pixels.
        view->setGeometry(0, 800, 400, 800);
        other = new QWidget(&parent);
        other->setGeometry(0, 0, 100, 100);
        parent.show();
    }

    ViewAnimation::DidStop recorder() {
        // Captures the fixture itself, so the callback must not outlive the test. Several
        // animations may share it: the list then holds their ends in the order they came.
        return [this](const QString& name, bool finished) { stops.push_back({name, finished}); };
    }

    // Owns view and other through Qt's parent link, so neither is deleted here. A test may delete
    // one early, because a dying QWidget takes itself off its parent's list.
    QWidget parent;
    QWidget* view = nullptr;
    QWidget* other = nullptr;
    std::vector<Stop> stops;
};

} // namespace

TEST_F(ViewAnimationTest, NamedFrameAnimationEasesToItsFrameThenReportsItsName) {
    ViewAnimation slide("animateDestination", platform::Seconds(0.5));
    slide.setFrame(view, QRect(0, 0, 400, 800));
    slide.commit(recorder());
    EXPECT_EQ(ViewAnimation::running("animateDestination").size(), 1u);
    EXPECT_TRUE(ViewAnimation::running("somethingElse").empty());
    // Where it is going, while it still shows where it was.
    EXPECT_EQ(ViewAnimation::targetFrame(view), QRect(0, 0, 400, 800));
    EXPECT_EQ(view->y(), 800);

    testsupport::advance(0.1);
    const int early = view->y();
    testsupport::advance(0.15);
    // Eased: slow at the start, half way at half time.
    EXPECT_LT(800 - early, 800 - 400);
    // 0.1 + 0.15 is half of 0.5 seconds, and half way from 800 to 0 is 400.
    EXPECT_NEAR(view->y(), 400, 10);
    EXPECT_TRUE(stops.empty());

    testsupport::advance(0.25);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 800));
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].name, "animateDestination");
    EXPECT_TRUE(stops[0].finished);
    EXPECT_TRUE(ViewAnimation::running("animateDestination").empty());
    // With nothing running, the target is simply the frame the view has.
    EXPECT_EQ(ViewAnimation::targetFrame(view), view->geometry());
}

TEST_F(ViewAnimationTest, ALaterAnimationTakesThePropertyOver) {
    ViewAnimation up("up", platform::Seconds(0.5));
    up.setFrame(view, QRect(0, 0, 400, 800));
    up.setFrame(other, QRect(50, 50, 100, 100));
    up.commit(recorder());
    ViewAnimation shrink("shrink", platform::Seconds(0.5));
    shrink.setFrame(other, QRect(0, 0, 10, 10));
    shrink.commit(recorder());
    testsupport::advance(0.25);
    const int halfway = view->y();

    // "shrink" took one of its two frames, so "up" goes on. Taking its last one ends it at once, unfinished;
    // it moves nothing any more.
    ViewAnimation down("down", platform::Seconds(0.5));
    down.setFrame(view, QRect(0, 800, 400, 800));
    down.commit(recorder());
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].name, "up");
    EXPECT_FALSE(stops[0].finished);
    // Committing moves nothing by itself: "down" sets out from where the view stands, so there is
    // no jump.
    EXPECT_EQ(view->y(), halfway);

    // "shrink" runs from 0 to 0.5 seconds and "down" from 0.25 to 0.75, so each of the two steps
    // left ends exactly one animation.
    testsupport::advance(0.25);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1].name, "shrink");
    EXPECT_TRUE(stops[1].finished);
    EXPECT_EQ(other->geometry(), QRect(0, 0, 10, 10));
    EXPECT_GT(view->y(), halfway);

    testsupport::advance(0.25);
    EXPECT_EQ(view->geometry(), QRect(0, 800, 400, 800));
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[2].name, "down");
    EXPECT_TRUE(stops[2].finished);
}

TEST_F(ViewAnimationTest, AlphaFadesThroughAnOpacityEffect) {
    // The effect is gone only at full opacity, and touches are refused only at zero: 0.4 keeps the
    // effect and still takes them.
    struct Case {
        double from;
        double to;
        bool effectAtEnd;
        bool takesTouches;
    } cases[] = {
        {1.0, 0.0, true, false},
        {0.0, 1.0, false, true},
        {1.0, 0.4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        platform::setAlpha(view, c.from);
        bool done = false;
        platform::animateAlpha(view, c.to, platform::Seconds(2.3),
                               [&done](bool finished) { done = finished; });
        EXPECT_DOUBLE_EQ(ViewAnimation::targetAlpha(view), c.to);
        testsupport::advance(1.15);
        // 1.15 is half of 2.3 seconds, so the midpoint is due: 0.7 on the way from 1.0 to 0.4.
        EXPECT_NEAR(platform::alphaOf(view), (c.from + c.to) / 2, 0.02);
        EXPECT_FALSE(done);
        testsupport::advance(1.15);
        EXPECT_TRUE(done);
        EXPECT_DOUBLE_EQ(platform::alphaOf(view), c.to);
        EXPECT_EQ(qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect()) != nullptr, c.effectAtEnd);
        // A view faded out takes no touches, as on the phone.
        EXPECT_EQ(view->testAttribute(Qt::WA_TransparentForMouseEvents), !c.takesTouches);
    }
}

TEST_F(ViewAnimationTest, WidgetDestroyedOnTheWayStillGetsItsCompletion) {
    ViewAnimation slide("gone", platform::Seconds(0.5));
    slide.setFrame(view, QRect(0, 0, 400, 800));
    slide.setAlpha(view, 0.0);
    slide.commit(recorder());
    testsupport::advance(0.2);
    delete view;
    view = nullptr;
    // 0.2 + 0.5 goes past the 0.5 second duration. Two properties were animated, yet one stop is
    // reported, and as finished, unlike an animation whose properties were taken over.
    testsupport::advance(0.5);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_TRUE(stops[0].finished);
}
