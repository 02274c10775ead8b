#include "platform/NavigationController.h"
#include "RecordingController.h"
#include "TestSupport.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using platform::NavigationController;
using platform::ViewController;
using platform::Window;
using testsupport::Journal;
using testsupport::RecordingController;

namespace {

class NavigationFixture : public testsupport::RecordingStackFixture {
protected:
    NavigationFixture() : RecordingStackFixture(QStringLiteral("Root")) {}

    void expectTransition(const Journal& willCalls, const Journal& didCalls) {
        expectCalls(willCalls, didCalls, NavigationController::transitionDuration());
    }

    std::shared_ptr<RecordingController> pushed(const QString& name) {
        auto vc = RecordingController::make(name, &journal);
        nav->pushViewController(vc, false);
        return vc;
    }
};

using NavigationControllerTest = testsupport::AnimatedOrNot<NavigationFixture>;

TEST(NavigationControllerLaunch, ShowingTheWindowShowsTheRootOnce) {
    Journal journal;
    auto root = RecordingController::make("Root", &journal);
    auto nav = std::make_shared<NavigationController>(root);
    Window window;
    window.setRootViewController(nav);
    EXPECT_EQ(journal, Journal{"Root load"});
    window.show();
    window.hide();
    window.show();
    EXPECT_EQ(journal, (Journal{"Root load", "Root willAppear", "Root didAppear"}));
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->navigationController(), nav.get());
    EXPECT_EQ(root->view()->geometry(), window.rect());
}

TEST(NavigationControllerLaunch, ScreensPushedBeforeShowingLoadWhenShown) {
    Journal journal;
    auto root = RecordingController::make("Root", &journal);
    auto nav = std::make_shared<NavigationController>(root);
    auto second = RecordingController::make("Second", &journal);
    nav->pushViewController(second, true);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(nav->topViewController(), second.get());

    Window window;
    window.setRootViewController(nav);
    window.show();
    EXPECT_EQ(journal, (Journal{"Second load", "Second willAppear", "Second didAppear"}));
    EXPECT_FALSE(root->isViewLoaded());
}

TEST_P(NavigationControllerTest, PushCallsInPlatformOrderAndShowsOnlyTheNewTop) {
    auto second = RecordingController::make("Second", &journal);
    nav->pushViewController(second, animated());
    expectTransition({"Second load", "Root willDisappear*", "Second willAppear*"},
                     {"Root didDisappear*", "Second didAppear*"});

    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), second.get());
    EXPECT_EQ(second->navigationController(), nav.get());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(second->view()->isVisible());
    EXPECT_FALSE(root->view()->isVisible());
    EXPECT_EQ(second->view()->geometry(), nav->view()->rect());
}

TEST_P(NavigationControllerTest, PopMirrorsPushAndReleasesThePoppedScreenOnTheNextTurn) {
    std::weak_ptr<ViewController> watch = pushed("Second");
    journal.clear();

    std::shared_ptr<ViewController> popped = nav->popViewController(animated());
    ASSERT_FALSE(popped == nullptr);
    EXPECT_EQ(popped.get(), watch.lock().get());
    popped.reset();
    // Outlives the call that popped it.
    EXPECT_FALSE(watch.expired());
    expectTransition({"Second willDisappear*", "Root willAppear*"},
                     {"Second didDisappear*", "Root didAppear*"});

    testsupport::clock().runPending();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_TRUE(root->view()->isVisible());
    EXPECT_EQ(root->view()->geometry(), nav->view()->rect());
}

TEST_P(NavigationControllerTest, PopToRootCallsOnlyTheTopAndTheRoot) {
    std::weak_ptr<ViewController> second = pushed("Second");
    std::weak_ptr<ViewController> third = pushed("Third");
    journal.clear();

    auto popped = nav->popToRootViewController(animated());
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(popped[0].get(), second.lock().get());
    EXPECT_EQ(popped[1].get(), third.lock().get());
    popped.clear();
    expectTransition({"Third willDisappear*", "Root willAppear*"},
                     {"Third didDisappear*", "Root didAppear*"});

    testsupport::clock().runPending();
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(third.expired());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_P(NavigationControllerTest, PopToAMiddleScreenKeepsTheScreensBelowIt) {
    auto second = pushed("Second");
    pushed("Third");
    pushed("Fourth");
    journal.clear();

    auto popped = nav->popToViewController(second.get(), animated());
    EXPECT_EQ(popped.size(), 2u);
    expectTransition({"Fourth willDisappear*", "Second willAppear*"},
                     {"Fourth didDisappear*", "Second didAppear*"});
    EXPECT_EQ(nav->topViewController(), second.get());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(AnimatedAndNot, NavigationControllerTest, ::testing::Bool(),
                         testsupport::animatedOrImmediate);

using NavigationControllerEdgeTest = NavigationFixture;

TEST_F(NavigationControllerEdgeTest, ANewTransitionFinishesTheRunningOneFirst) {
    auto second = RecordingController::make("Second", &journal);
    auto third = RecordingController::make("Third", &journal);
    nav->pushViewController(second, true);
    nav->pushViewController(third, true);
    EXPECT_EQ(journal, (Journal{"Second load", "Root willDisappear animated", "Second willAppear animated",
                                "Root didDisappear animated", "Second didAppear animated", "Third load",
                                "Second willDisappear animated", "Third willAppear animated"}));
    journal.clear();

    nav->popViewController(true);
    EXPECT_EQ(journal, (Journal{"Second didDisappear animated", "Third didAppear animated",
                                "Third willDisappear animated", "Second willAppear animated"}));
    testsupport::advance(NavigationController::transitionDuration());
    EXPECT_EQ(nav->topViewController(), second.get());
    EXPECT_FALSE(third->view()->isVisible());
    EXPECT_EQ(third->navigationController(), nullptr);
}

TEST_F(NavigationControllerEdgeTest, PushSlidesInFromTheRightAndPopSlidesOutToTheRight) {
    const int width = nav->view()->width();
    auto second = RecordingController::make("Second", &journal);
    nav->pushViewController(second, true);
    EXPECT_EQ(second->view()->x(), width);
    testsupport::advance(NavigationController::transitionDuration() / 2);
    EXPECT_GT(second->view()->x(), 0);
    EXPECT_LT(second->view()->x(), width);
    EXPECT_LT(root->view()->x(), 0);
    EXPECT_TRUE(root->view()->isVisible());
    testsupport::advance(NavigationController::transitionDuration());
    EXPECT_EQ(second->view()->x(), 0);
    EXPECT_FALSE(root->view()->isVisible());

    nav->popViewController(true);
    testsupport::advance(NavigationController::transitionDuration() / 2);
    EXPECT_GT(second->view()->x(), 0);
    EXPECT_LT(root->view()->x(), 0);
    testsupport::advance(NavigationController::transitionDuration());
    EXPECT_EQ(root->view()->geometry(), nav->view()->rect());
    EXPECT_FALSE(second->view()->isVisible());
}

TEST_F(NavigationControllerEdgeTest, NothingToPopLeavesTheRootAlone) {
    EXPECT_EQ(nav->popViewController(true), nullptr);
    EXPECT_TRUE(nav->popToRootViewController(true).empty());
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(root->isVisible());
}

TEST_F(NavigationControllerEdgeTest, PushingAScreenTwiceIsRefused) {
    auto second = pushed("Second");
    journal.clear();
    nav->pushViewController(second, false);
    nav->pushViewController(nullptr, false);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(testsupport::logLines().size(), 2);
}

TEST_F(NavigationControllerEdgeTest, AScreenMayPopItselfWhenItHasAppeared) {
    class PopsWhenShown : public RecordingController {
    public:
        using RecordingController::RecordingController;
        void viewDidAppear(bool animated) override {
            RecordingController::viewDidAppear(animated);
            navigationController()->popViewController(false);
        }
    };
    std::weak_ptr<ViewController> watch;
    {
        auto screen = std::make_shared<PopsWhenShown>("Brief", &journal);
        watch = screen;
        nav->pushViewController(screen, true);
    }
    testsupport::advance(NavigationController::transitionDuration());
    EXPECT_EQ(Journal(std::find(journal.begin(), journal.end(), "Brief didAppear animated"), journal.end()),
              (Journal{"Brief didAppear animated", "Brief willDisappear", "Root willAppear",
                       "Brief didDisappear", "Root didAppear"}));
    EXPECT_EQ(nav->topViewController(), root.get());
    testsupport::clock().runPending();
    EXPECT_TRUE(watch.expired());
}

TEST_F(NavigationControllerEdgeTest, ResizingTheWindowKeepsTheTopFilling) {
    auto second = pushed("Second");
    window->resize(500, 700);
    EXPECT_EQ(second->view()->geometry(), QRect(0, 0, 500, 700));
}

TEST_F(NavigationControllerEdgeTest, VisibleScreenIsTheTopOrWhatItPresents) {
    auto second = pushed("Second");
    EXPECT_EQ(nav->visibleViewController(), second.get());
    auto cover = RecordingController::make("Cover", &journal);
    second->presentViewController(cover, false);
    EXPECT_EQ(nav->visibleViewController(), cover.get());

    nav->setNavigationBarHidden(true, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

} // namespace
