/*
 * Runs animations on the test clock and checks their steps, their completion and the widget frames
 * they set. Each run gives a step callback the progress up to 1.0 and calls the completion once,
 * with true if it reached the end and false if it was stopped. Nothing is called from inside
 * start(); callbacks come when the clock moves or its pending work runs. The later tests cover
 * animateFrame and how animations that overlap share their frame times.
 */
#include "platform/foundation/Animation.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using platform::Animation;

namespace {

// Collects the callbacks of one animation. The lambdas keep a pointer to this object, so it must
// stay in place until the animation has ended.
struct Recording {
    std::vector<double> steps;
    std::vector<bool> completions;
    // Stays at -1 until the completion runs, then tells how many steps came before it.
    int stepsBeforeCompletion = -1;

    std::shared_ptr<Animation> start(double seconds) {
        return Animation::start(
            platform::Seconds(seconds), [this](double p) { steps.push_back(p); },
            [this](bool finished) {
                stepsBeforeCompletion = static_cast<int>(steps.size());
                completions.push_back(finished);
            });
    }
};

} // namespace

TEST(AnimationTest, StepsSixtyTimesASecondThenCompletes) {
    Recording r;
    // The returned shared pointer is dropped at once, so only the animation's own machinery can
    // keep it alive.
    std::weak_ptr<Animation> watch = r.start(0.25);
    // The run loop keeps it alive.
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(watch.lock()->isRunning());
    EXPECT_DOUBLE_EQ(watch.lock()->duration().count(), 0.25);

    testsupport::advance(0.1);
    // 0.1 s at sixty steps a second makes 6; the whole 0.25 s makes 15.
    EXPECT_EQ(r.steps.size(), 6u);
    EXPECT_TRUE(r.completions.empty());

    testsupport::advance(0.15);
    ASSERT_EQ(r.steps.size(), 15u);
    for (std::size_t i = 0; i + 1 < r.steps.size(); ++i) {
        // Progress is linear: with i = 5 the sixth step is 6/15 = 0.4. The last step is left out
        // here because it must be exactly 1.0.
        EXPECT_NEAR(r.steps[i], (i + 1) / 15.0, 1e-4) << i;
    }
    EXPECT_EQ(r.steps.back(), 1.0);
    EXPECT_EQ(r.completions, std::vector<bool>{true});
    EXPECT_EQ(r.stepsBeforeCompletion, 15);
    EXPECT_TRUE(watch.expired());

    testsupport::advance(1);
    EXPECT_EQ(r.steps.size(), 15u);
    EXPECT_EQ(r.completions.size(), 1u);
}

TEST(AnimationTest, FinishAndStopEndAtOnce) {
    struct Case {
        const char* name;
        bool finish;
        std::vector<bool> completions;
        bool lastStepIsEnd;
    };
    const Case cases[] = {
        {"finish", true, {true}, true},
        {"stop", false, {false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording r;
        auto animation = r.start(1.0);
        testsupport::advance(0.5);
        const std::size_t stepsSoFar = r.steps.size();
        EXPECT_EQ(stepsSoFar, 30u);
        // Both end the run synchronously, so the checks below need no advance. finish() first adds
        // a step at 1.0, making 31; stop() leaves the 30 already taken.
        c.finish ? animation->finish() : animation->stop();
        EXPECT_FALSE(animation->isRunning());
        EXPECT_EQ(r.completions, c.completions);
        EXPECT_EQ(!r.steps.empty() && r.steps.back() == 1.0, c.lastStepIsEnd);
        // Ending twice or advancing further changes nothing.
        animation->finish();
        animation->stop();
        testsupport::advance(2);
        EXPECT_EQ(r.completions, c.completions);
        EXPECT_EQ(r.steps.size(), stepsSoFar + (c.lastStepIsEnd ? 1 : 0));
    }
}

TEST(AnimationTest, StopFromAStepAndZeroDuration) {
    std::vector<double> steps;
    std::vector<bool> completions;
    // Declared before start() so that the step can reach the animation; it is filled by the time
    // the first step runs.
    std::shared_ptr<Animation> self;
    self = Animation::start(
        platform::Seconds(1),
        [&](double p) {
            steps.push_back(p);
            if (steps.size() == 3) {
                self->stop();
            }
        },
        [&](bool finished) { completions.push_back(finished); });
    testsupport::advance(1);
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_EQ(completions, std::vector<bool>{false});
    self.reset();

    Recording instant;
    instant.start(0);
    EXPECT_TRUE(instant.completions.empty()); // ends at the next turn, not inside start()
    testsupport::clock().runPending();
    EXPECT_EQ(instant.steps, std::vector<double>{1.0});
    EXPECT_EQ(instant.completions, std::vector<bool>{true});
}

TEST(AnimateFrameTest, MovesTheWidgetToItsNewFrame) {
    QWidget widget;
    widget.setGeometry(0, 0, 100, 50);
    const QRect to(200, 100, 50, 250);
    std::vector<bool> completions;
    std::vector<QRect> frames;
    platform::animateFrame(&widget, to, platform::Seconds(0.3), [&](bool finished) {
        completions.push_back(finished);
        frames.push_back(widget.geometry());
    });
    // The call itself leaves the widget alone; the first change comes with the first frame.
    EXPECT_EQ(widget.geometry(), QRect(0, 0, 100, 50));

    testsupport::advance(0.05);
    const QRect early = widget.geometry();
    EXPECT_GT(early.x(), 0);
    // Linear motion would be at 200 * 0.05 / 0.3 = 33.3 by now.
    EXPECT_LT(early.x(), 33); // easing in: slower than linear at first

    testsupport::advance(0.1);
    // After 0.15 of 0.3 s each value is midway: x 0 to 200 gives 100, y 0 to 100 gives 50, width
    // 100 to 50 gives 75, height 50 to 250 gives 150.
    EXPECT_EQ(widget.geometry(), QRect(100, 50, 75, 150)); // half way in time is half way in space

    testsupport::advance(0.15);
    EXPECT_EQ(widget.geometry(), to);
    EXPECT_EQ(completions, std::vector<bool>{true});
    // Recorded inside the completion, so this proves that the final frame is set before the
    // completion is called.
    EXPECT_EQ(frames, std::vector<QRect>{to});
}

TEST(AnimateFrameTest, WidgetDestroyedOnTheWay) {
    auto* widget = new QWidget;
    widget->setGeometry(0, 0, 10, 10);
    std::vector<bool> completions;
    platform::animateFrame(widget, QRect(100, 100, 10, 10), platform::Seconds(0.5),
                           [&](bool finished) { completions.push_back(finished); });
    testsupport::advance(0.2);
    delete widget;
    testsupport::advance(0.5);
    // Losing the widget does not stop the animation: it runs out its time and reports true. A null
    // widget is treated alike below.
    EXPECT_EQ(completions, std::vector<bool>{true});

    platform::animateFrame(nullptr, QRect(), platform::Seconds(0.1),
                           [&](bool finished) { completions.push_back(finished); });
    testsupport::advance(0.1);
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
}

TEST(AnimationTest, AnimationsRunningTogetherStepOnTheSameFrames) {
    std::vector<double> firstAt;
    std::vector<double> laterAt;
    auto now = [] { return platform::Clock::current().uptime().count(); };
    auto first = Animation::start(platform::Seconds(0.3), [&](double) { firstAt.push_back(now()); });
    testsupport::advance(0.005);
    bool laterEnded = false;
    auto later = Animation::start(
        platform::Seconds(0.35), [&](double) { laterAt.push_back(now()); }, [&](bool) { laterEnded = true; });
    const double laterStart = now();
    testsupport::advance(0.29);
    // Keeps the loop below from passing with hardly any steps to compare.
    ASSERT_GT(laterAt.size(), 10u);
    for (double at : laterAt) {
        if (at < firstAt.back()) {
            // The times are compared exactly, since steps of one frame read the same clock value.
            // The second animation began 5 ms later and would miss these times if it counted
            // frames from its own start.
            EXPECT_NE(std::find(firstAt.begin(), firstAt.end(), at), firstAt.end()) << at;
        }
    }
    // Each still ends exactly its duration after its start.
    testsupport::advance(laterStart + 0.35 - now() - 1e-4);
    EXPECT_FALSE(laterEnded);
    testsupport::advance(2e-4);
    EXPECT_TRUE(laterEnded);
}
