/*
 * Checks how view controllers load, parent, show and retire their views. The recording controllers
 * write a line for each call into a Journal, which the tests compare as a whole, so the order
 * between controllers counts as much as the calls themselves. Journals are declared ahead of the
 * controllers that write to them, so they outlive them. Tests usually clear the journal after
 * their setup, leaving only the lines of the step under test.
 */
#include "RecordingController.h"
#include "TestSupport.h"
#include "platform/ui/Window.h"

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
    // Records before calling ViewController's version, so the container's line is in the journal
    // before anything that call may pass on to children.
    void viewWillAppear(bool animated) override {
        RecordingController::viewWillAppear(animated);
        ViewController::viewWillAppear(animated);
    }
    void viewDidAppear(bool animated) override {
        // The base goes first here, yet the expected journals put the container's line ahead of
        // its child's. The child's didAppear therefore cannot come from inside this call.
        ViewController::viewDidAppear(animated);
        RecordingController::viewDidAppear(animated);
    }
    // Links the controllers and moves the child's view, loading it if need be, but starts no
    // transition. Qt shows such a child when its parent is next shown; under a parent already
    // visible it stays hidden until shown itself.
    void embed(const std::shared_ptr<ViewController>& child) {
        addChildViewController(child);
        child->view()->setParent(view());
    }
};

// A shell with a pane beside its menu, as the tablet menu shell has.
class PaneContainer : public Container {
public:
    using Container::Container;
    QWidget* pane() {
        // Built on the first call only, since a widget takes just one layout. Calling view() also
        // loads the container's view, which writes its load line at that moment.
        if (!m_pane) {
            auto* layout = new QVBoxLayout(view());
            layout->setContentsMargins(100, 10, 10, 10);
            m_pane = new QWidget;
            layout->addWidget(m_pane);
        }
        return m_pane;
    }

private:
    // Belongs to the container's view through the layout, so it is not deleted here.
    QWidget* m_pane = nullptr;
};

class MovingController : public RecordingController {
public:
    using RecordingController::RecordingController;
    // Keeps the parents in call order, for comparing addresses only; they are not owned.
    void didMoveToParentViewController(ViewController* parent) override { moves.push_back(parent); }
    std::vector<ViewController*> moves;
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
    // A QPointer turns null when its widget is deleted, so the end of the view can be checked
    // without touching freed memory.
    QPointer<QWidget> view = screen->view();
    EXPECT_EQ(screen->view(), view.data());
    EXPECT_EQ(journal, Journal{"Screen load"});
    // Drops the last owner. The view must go at once, as no pending work is run before the check.
    screen.reset();
    EXPECT_TRUE(view.isNull());
}

TEST(ViewControllerTest, ShowingAndResizingTheViewReportLayouts) {
    auto screen = std::make_shared<LayoutCounter>();
    Window window;
    window.setRootViewController(screen);
    window.show();
    // How many layouts the first showing takes is left open, at least one; the resize must then
    // add exactly one.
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
    // An explicitly hidden widget stays hidden when its parent is shown, so this child must get no
    // appearance calls.
    hidden->view()->hide();
    EXPECT_EQ(shown->parentViewController(), container.get());
    journal.clear();

    Window window;
    window.setRootViewController(container);
    window.show();
    // The will calls go through container and child before the first did call comes.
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
    // Begin and end are both doubled, and the journal still holds one willAppear and one
    // didAppear: repeated calls add nothing.
    pane->beginAppearanceTransition(true, false);
    pane->beginAppearanceTransition(true, false);
    pane->endAppearanceTransition();
    pane->endAppearanceTransition();
    EXPECT_EQ(journal, (Journal{"Pane load", "Pane willAppear", "Pane didAppear"}));
}

TEST(ViewControllerTest, AChildAddedToAScreenInViewAppearsAndOneTakenOutDisappears) {
    Journal journal;
    auto container = std::make_shared<PaneContainer>("Container", &journal);
    QWidget* pane = container->pane();
    Window window;
    window.setRootViewController(container);
    window.show();
    journal.clear();

    // Watches the child without keeping it alive. Once the block ends, the container is its only
    // lasting owner.
    std::weak_ptr<ViewController> watch;
    {
        auto child = std::make_shared<MovingController>("Child", &journal);
        watch = child;
        container->addChildView(child, pane);
        EXPECT_EQ(journal, (Journal{"Child load", "Child willAppear", "Child didAppear"}));
        EXPECT_EQ(child->moves, std::vector<ViewController*>{container.get()});
        EXPECT_TRUE(child->isVisible());
        EXPECT_TRUE(child->view()->isVisible());
        EXPECT_EQ(child->view()->parentWidget(), pane);
    }
    ASSERT_EQ(container->childViewControllers().size(), 1u);
    journal.clear();

    container->removeChildView(watch.lock().get());
    EXPECT_EQ(journal, (Journal{"Child willDisappear", "Child didDisappear"}));
    EXPECT_TRUE(container->childViewControllers().empty());
    EXPECT_TRUE(pane->findChildren<QWidget*>().isEmpty());
    // A removed controller can be held until the next turn, so pending work runs before its end is
    // checked. Its view has already left the pane by then.
    testsupport::clock().runPending();
    EXPECT_TRUE(watch.expired());
}

TEST(ViewControllerTest, AChildAddedBeforeItsContainerShowsAppearsWithIt) {
    Journal journal;
    auto container = std::make_shared<PaneContainer>("Container", &journal);
    auto child = RecordingController::make("Child", &journal);
    // The pane() argument is evaluated before the call, so the container's view loads ahead of the
    // child's.
    container->addChildView(child, container->pane());
    EXPECT_EQ(journal, (Journal{"Container load", "Child load"}));
    journal.clear();

    Window window;
    window.setRootViewController(container);
    window.show();
    EXPECT_EQ(journal, (Journal{"Container willAppear", "Child willAppear", "Container didAppear",
                                "Child didAppear"}));
    journal.clear();
    // The container is still in the window here, so taking the child out does send the
    // disappearance calls.
    container->removeChildView(child.get());
    EXPECT_EQ(journal, (Journal{"Child willDisappear", "Child didDisappear"}));

    // A child whose container has left the window hears nothing more when taken out.
    auto hidden = RecordingController::make("Hidden", &journal);
    container->addChildView(hidden, container->pane());
    journal.clear();
    window.setRootViewController(RecordingController::make("Other", &journal));
    // Drops the lines written while the root was replaced, so any line found below would come from
    // the removal alone. The local pointer keeps the container alive although the window has let
    // it go.
    journal.clear();
    container->removeChildView(hidden.get());
    EXPECT_TRUE(journal.empty());
}

TEST(ViewControllerTest, AHostedChildFillsItsPaneAndFollowsItsSize) {
    Journal journal;
    auto container = std::make_shared<PaneContainer>("Container", &journal);
    QWidget* pane = container->pane();
    Window window;
    window.setRootViewController(container);
    window.resize(800, 600);
    window.show();
    auto child = RecordingController::make("Child", &journal);
    container->addChildView(child, pane);
    // The child is fitted as it is added, without waiting for a resize. The width check below
    // rules out two empty rectangles matching.
    EXPECT_EQ(child->view()->geometry(), pane->rect());
    EXPECT_GT(pane->width(), 0);

    const QSize before = pane->size();
    window.resize(1024, 900);
    // Proves that the resize reached the pane; otherwise the next check could pass with nothing
    // having moved.
    EXPECT_NE(pane->size(), before);
    EXPECT_EQ(child->view()->geometry(), pane->rect());
}

TEST(ViewControllerTest, AHostedChildLeavesAndComesBackWithItsContainerOnTheStack) {
    Journal journal;
    auto container = std::make_shared<PaneContainer>("Container", &journal);
    QWidget* pane = container->pane();
    auto home = RecordingController::make("Home", &journal);
    auto nav = std::make_shared<platform::NavigationController>(home);
    Window window;
    window.setRootViewController(nav);
    window.show();
    nav->pushViewController(container, false);
    auto child = RecordingController::make("Child", &journal);
    container->addChildView(child, pane);
    journal.clear();

    nav->pushViewController(RecordingController::make("Over", &journal), false);
    // The outgoing side goes first in both rounds, will and then did, and the hosted child comes
    // right after its container each time. The child gets no calls of its own from the test.
    EXPECT_EQ(journal,
              (Journal{"Over load", "Container willDisappear", "Child willDisappear", "Over willAppear",
                       "Container didDisappear", "Child didDisappear", "Over didAppear"}));
    journal.clear();
    nav->popViewController(false);
    EXPECT_EQ(journal, (Journal{"Over willDisappear", "Container willAppear", "Child willAppear",
                                "Over didDisappear", "Container didAppear", "Child didAppear"}));
    journal.clear();
    // Popping takes the container off the stack, but the test's own pointer keeps it and its child
    // alive through the calls.
    nav->popViewController(false);
    EXPECT_EQ(journal, (Journal{"Container willDisappear", "Child willDisappear", "Home willAppear",
                                "Container didDisappear", "Child didDisappear", "Home didAppear"}));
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
    // The child leaves the list and loses its parent at once, but the object stays until pending
    // work runs. A child can thus finish a method in which it takes itself out.
    watch.lock()->removeFromParentViewController();
    EXPECT_TRUE(container->childViewControllers().empty());
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(watch.lock()->parentViewController(), nullptr);
    testsupport::clock().runPending();
    EXPECT_TRUE(watch.expired());
}

} // namespace
