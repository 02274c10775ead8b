#include "RecordingController.h"
#include "TestSupport.h"
#include "platform/Window.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using platform::ViewController;
using platform::Window;
using testsupport::Journal;
using testsupport::RecordingController;

namespace {

// A container as screens write one: its own overrides call the base, and it shows its child's view.
class Container : public RecordingController {
public:
    using RecordingController::RecordingController;
    void viewWillAppear(bool animated) override {
        RecordingController::viewWillAppear(animated);
        ViewController::viewWillAppear(animated);
    }
    void viewDidAppear(bool animated) override {
        ViewController::viewDidAppear(animated);
        RecordingController::viewDidAppear(animated);
    }
    void embed(const std::shared_ptr<ViewController>& child) {
        addChildViewController(child);
        child->view()->setParent(view());
    }
};

class LayoutCounter : public ViewController {
public:
    void viewDidLayoutSubviews() override { ++layouts; }
    int layouts = 0;
};

TEST(ViewControllerTest, BuildsItsViewOnceOnFirstUseAndDeletesItWhenGone) {
    Journal journal;
    auto screen = RecordingController::make("Screen", &journal);
    EXPECT_FALSE(screen->isViewLoaded());
    QPointer<QWidget> view = screen->view();
    EXPECT_EQ(screen->view(), view.data());
    EXPECT_EQ(journal, Journal{"Screen load"});
    screen.reset();
    EXPECT_TRUE(view.isNull());
}

TEST(ViewControllerTest, ShowingAndResizingTheViewReportLayouts) {
    auto screen = std::make_shared<LayoutCounter>();
    Window window;
    window.setRootViewController(screen);
    window.show();
    const int shown = screen->layouts;
    EXPECT_GE(shown, 1);
    window.resize(500, 600);
    EXPECT_EQ(screen->layouts, shown + 1);
}

TEST(ViewControllerTest, ShownChildrenGetEachCallOnceAfterTheirContainer) {
    Journal journal;
    auto container = std::make_shared<Container>("Container", &journal);
    auto shown = RecordingController::make("Shown", &journal);
    auto hidden = RecordingController::make("Hidden", &journal);
    container->embed(shown);
    container->embed(hidden);
    hidden->view()->hide();
    EXPECT_EQ(shown->parentViewController(), container.get());
    journal.clear();

    Window window;
    window.setRootViewController(container);
    window.show();
    EXPECT_EQ(journal, (Journal{"Container willAppear", "Shown willAppear", "Container didAppear",
                                "Shown didAppear"}));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());
}

TEST(ViewControllerTest, AContainerSwapsAChildInWithExplicitTransitions) {
    Journal journal;
    auto container = std::make_shared<Container>("Container", &journal);
    Window window;
    window.setRootViewController(container);
    window.show();
    journal.clear();

    auto pane = RecordingController::make("Pane", &journal);
    container->embed(pane);
    pane->beginAppearanceTransition(true, false);
    pane->beginAppearanceTransition(true, false);
    pane->endAppearanceTransition();
    pane->endAppearanceTransition();
    EXPECT_EQ(journal, (Journal{"Pane load", "Pane willAppear", "Pane didAppear"}));
}

TEST(ViewControllerTest, ARemovedChildLivesUntilTheNextTurn) {
    Journal journal;
    auto container = std::make_shared<Container>("Container", &journal);
    std::weak_ptr<ViewController> watch;
    {
        auto child = RecordingController::make("Child", &journal);
        watch = child;
        container->embed(child);
    }
    watch.lock()->removeFromParentViewController();
    EXPECT_TRUE(container->childViewControllers().empty());
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(watch.lock()->parentViewController(), nullptr);
    testsupport::clock().runPending();
    EXPECT_TRUE(watch.expired());
}

} // namespace
