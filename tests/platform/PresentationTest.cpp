/*
 * Checks how screens present and dismiss one another by having recording controllers write each
 * lifecycle call to one shared journal and comparing it with the expected order. A present or
 * dismiss makes its will-calls at once; when it is animated, the did-calls and the completion
 * follow after the slide time has passed on the test clock. The fixture's Home screen sits in a
 * navigation stack inside a window, and the last tests also cover a screen without any window.
 * Tests clear the journal after their preparation so that only the calls in question remain.
 */
#include "RecordingController.h"
#include "TestSupport.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

using platform::PresentationStyle;
using platform::ViewController;
using platform::Window;
using testsupport::Journal;
using testsupport::RecordingController;

namespace {

// Taken from ViewController itself, so the waits follow when the duration changes.
constexpr platform::Seconds kSlide = ViewController::presentationDuration();

// Adds presentation helpers to the recording stack. Both helpers work on the journal of the base
// fixture.
class PresentationFixture : public testsupport::RecordingStackFixture {
protected:
    PresentationFixture() : RecordingStackFixture(QStringLiteral("Home")) {}

    // The will-calls at once, the did-calls and the completion when the slide has ended.
    void expectSlide(const Journal& willCalls, const Journal& endCalls) {
        expectCalls(willCalls, endCalls, kSlide);
    }

    // Makes a completion that writes `line` into the journal, so its place among the lifecycle
    // calls is checked too. It holds a copy of the line but only a pointer to the fixture, so it
    // must not run after the test.
    std::function<void()> noting(const std::string& line) {
        return [this, line] { journal.push_back(line); };
    }

    // The screen at the bottom of the stack, under the name the presentation tests give it.
    const std::shared_ptr<RecordingController>& home = root;
};

using PresentationTest = testsupport::AnimatedOrNot<PresentationFixture>;

TEST_P(PresentationTest, FullScreenCoversTheWindowAndDisappearsThePresenter) {
    auto cover = RecordingController::make("Cover", &journal);
    home->presentViewController(cover, animated(), noting("completion"));
    expectSlide({"Cover load", "Cover willAppear*", "Home willDisappear*"},
                {"Cover didAppear*", "Home didDisappear*", "completion"});

    EXPECT_EQ(cover->view()->geometry(), window->rect());
    EXPECT_EQ(cover->view()->parentWidget(), window.get());
    EXPECT_TRUE(cover->view()->isVisible());
    EXPECT_FALSE(home->view()->isVisible());
    // Home asked for the presentation, but the navigation stack that holds it becomes the
    // presenter.
    EXPECT_EQ(cover->presentingViewController(), nav.get());
    EXPECT_EQ(nav->presentedViewController(), cover.get());

    // The cover has to follow the window when it is resized, not only fit when it is first shown.
    window->resize(500, 900);
    EXPECT_EQ(cover->view()->geometry(), QRect(0, 0, 500, 900));
    // Wider, the phone form keeps its screens in a readable column.
    window->resize(1200, 900);
    EXPECT_EQ(cover->view()->geometry(), window->contentRect());
    EXPECT_EQ(cover->view()->width(), platform::Window::kReadableColumnWidth);
}

TEST_P(PresentationTest, DismissMirrorsPresentAndReleasesOnTheNextTurn) {
    // Watches the cover without keeping it alive. After the inner block the test owns no
    // reference, so only the presentation holds the screen.
    std::weak_ptr<ViewController> watch;
    {
        auto cover = RecordingController::make("Cover", &journal);
        watch = cover;
        home->presentViewController(cover, false);
    }
    journal.clear();

    // Dismissed from the presented screen itself, as a close button does.
    bool aliveAtCompletion = false;
    // The flag is set inside the completion, because by the time the later checks run the screen
    // may be on its way out.
    watch.lock()->dismissViewController(animated(), [&] {
        aliveAtCompletion = !watch.expired();
        journal.push_back("completion");
    });
    expectSlide({"Cover willDisappear*", "Home willAppear*"},
                {"Cover didDisappear*", "Home didAppear*", "completion"});

    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_TRUE(home->view()->isVisible());
    EXPECT_TRUE(aliveAtCompletion);
    // The last reference goes with a task on the clock. The screen is therefore still alive in its
    // completion and gone once the pending tasks have run.
    testsupport::clock().runPending();
    EXPECT_TRUE(watch.expired());
}

TEST_P(PresentationTest, OverFullScreenLeavesThePresenterShowing) {
    auto sheet = RecordingController::make("Sheet", &journal);
    // The style is chosen before presenting. With it, Home gets neither disappear nor appear
    // calls, as the expected lists show.
    sheet->setModalPresentationStyle(PresentationStyle::OverFullScreen);
    home->presentViewController(sheet, animated(), noting("shown"));
    expectSlide({"Sheet load", "Sheet willAppear*"}, {"Sheet didAppear*", "shown"});
    // The presenter stays on screen, shown as a picture beneath the sheet that nothing can reach.
    EXPECT_TRUE(home->isVisible());
    EXPECT_TRUE(platform::ModalLayer::isCovered(home->view()));

    // Dismissed through the presenter this time. The call works from either side of a
    // presentation.
    nav->dismissViewController(animated(), noting("gone"));
    expectSlide({"Sheet willDisappear*"}, {"Sheet didDisappear*", "gone"});
    EXPECT_TRUE(home->isVisible());
    EXPECT_TRUE(home->view()->isVisible());
}

// Runs each PresentationTest twice, once with false and once with true.
INSTANTIATE_TEST_SUITE_P(AnimatedAndNot, PresentationTest, ::testing::Bool(),
                         testsupport::animatedOrImmediate);

using PresentationEdgeTest = PresentationFixture;

TEST_F(PresentationEdgeTest, FullScreenSlidesUpFromTheBottom) {
    auto cover = RecordingController::make("Cover", &journal);
    home->presentViewController(cover, true);
    // The first frame already shows it coming from the bottom edge, where it is due when that frame shows.
    EXPECT_LT(cover->view()->y(), window->height());
    // Within the first quarter of the way up: above the bottom edge, so the slide has begun, but
    // not yet far along.
    EXPECT_GT(cover->view()->y(), window->height() * 3 / 4);
    testsupport::advance(kSlide / 2);
    EXPECT_GT(cover->view()->y(), 0);
    EXPECT_LT(cover->view()->y(), window->height());
    EXPECT_TRUE(home->view()->isVisible());
    // Half a slide has already passed, so a whole one more is certain to reach the end.
    testsupport::advance(kSlide);
    EXPECT_EQ(cover->view()->y(), 0);

    cover->dismissViewController(true);
    testsupport::advance(kSlide / 2);
    EXPECT_GT(cover->view()->y(), 0);
    // The screen beneath is visible while the cover is still sliding away, not only after it has
    // gone.
    EXPECT_TRUE(home->view()->isVisible());
}

TEST_F(PresentationEdgeTest, AScreenInsideTheStackPresentsFromTheStack) {
    auto detail = RecordingController::make("Detail", &journal);
    nav->pushViewController(detail, false);
    journal.clear();

    auto cover = RecordingController::make("Cover", &journal);
    detail->presentViewController(cover, false);
    EXPECT_EQ(journal, (Journal{"Cover load", "Cover willAppear", "Detail willDisappear", "Cover didAppear",
                                "Detail didDisappear"}));
    EXPECT_EQ(cover->presentingViewController(), nav.get());
    // The presentation belongs to the stack, so the screen that asked for it reports none of its
    // own.
    EXPECT_EQ(detail->presentedViewController(), nullptr);
    EXPECT_EQ(nav->visibleViewController(), cover.get());

    journal.clear();
    // Detail presents nothing itself, so the dismissal goes to the stack's presentation.
    detail->dismissViewController(false);
    EXPECT_EQ(journal, (Journal{"Cover willDisappear", "Detail willAppear", "Cover didDisappear",
                                "Detail didAppear"}));
}

TEST_F(PresentationEdgeTest, PresentingOverAPresentationUsesTheTopmostOne) {
    auto first = RecordingController::make("First", &journal);
    auto second = RecordingController::make("Second", &journal);
    home->presentViewController(first, false);
    journal.clear();
    home->presentViewController(second, false);
    // The stack already presents First, so Second goes on top of that one although Home was asked.
    EXPECT_EQ(second->presentingViewController(), first.get());
    EXPECT_EQ(journal, (Journal{"Second load", "Second willAppear", "First willDisappear", "Second didAppear",
                                "First didDisappear"}));

    // Dismissing the lower one takes the upper one away at once; the one between never reappears.
    journal.clear();
    nav->dismissViewController(false, noting("completion"));
    // Second makes both of its calls before Home makes any. First is missing because it had
    // already disappeared when Second covered it.
    EXPECT_EQ(journal, (Journal{"Second willDisappear", "Second didDisappear", "Home willAppear",
                                "Home didAppear", "completion"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_FALSE(first->view()->isVisible());
    EXPECT_FALSE(second->view()->isVisible());
}

TEST_F(PresentationEdgeTest, PresentingDuringASlideFinishesTheSlideFirst) {
    auto first = RecordingController::make("First", &journal);
    auto second = RecordingController::make("Second", &journal);
    home->presentViewController(first, true, noting("first shown"));
    // No time has passed since the first call, so that slide is ended early: its did-calls and
    // completion come before Second even loads.
    home->presentViewController(second, true, noting("second shown"));
    EXPECT_EQ(journal,
              (Journal{"First load", "First willAppear animated", "Home willDisappear animated",
                       "First didAppear animated", "Home didDisappear animated", "first shown", "Second load",
                       "Second willAppear animated", "First willDisappear animated"}));
    testsupport::advance(kSlide);
    // The first nine entries were compared above, so this starts at the tenth.
    EXPECT_EQ(Journal(journal.begin() + 9, journal.end()),
              (Journal{"Second didAppear animated", "First didDisappear animated", "second shown"}));
    EXPECT_EQ(second->presentingViewController(), first.get());
}

TEST(PresentationReappearing, TheScreenBeneathMayPresentAsItReappears) {
    class PresentsOnReturn : public RecordingController {
    public:
        using RecordingController::RecordingController;
        // Presents from inside the appear call. std::exchange empties `next` before the
        // presentation starts, so a later appearance does not present it again.
        void viewDidAppear(bool animated) override {
            RecordingController::viewDidAppear(animated);
            if (next) {
                presentViewController(std::exchange(next, nullptr), false);
            }
        }
        std::shared_ptr<ViewController> next;
    };
    Journal journal;
    auto home = std::make_shared<PresentsOnReturn>("Home", &journal);
    Window window;
    window.setRootViewController(home);
    window.show();
    auto cover = RecordingController::make("Cover", &journal);
    home->presentViewController(cover, false);
    auto next = RecordingController::make("Next", &journal);
    // Set only now, because Home has already appeared once when the window was shown and would
    // have presented it then.
    home->next = next;

    cover->dismissViewController(true);
    testsupport::advance(kSlide);
    EXPECT_EQ(next->presentingViewController(), home.get());
    // Ending the dismissal must not wipe out the presentation that was started while it was
    // ending.
    EXPECT_EQ(home->presentedViewController(), next.get());
    EXPECT_TRUE(next->isVisible());
}

TEST_F(PresentationEdgeTest, DismissingWithNothingPresentedOnlyCompletes) {
    home->dismissViewController(true, noting("completion"));
    // The completion comes without any time passing, though animation was asked for, as there is
    // nothing to slide.
    EXPECT_EQ(journal, Journal{"completion"});
}

TEST_F(PresentationEdgeTest, AScreenShownElsewhereIsNotPresented) {
    auto cover = RecordingController::make("Cover", &journal);
    home->presentViewController(cover, false);
    journal.clear();
    home->presentViewController(cover, false);
    home->presentViewController(nullptr, false);
    EXPECT_TRUE(journal.empty());
    // One line for the screen that is already presented and one for the null screen. Neither call
    // touches the journal.
    EXPECT_EQ(testsupport::logLines().size(), 2);
}

TEST(PresentationWithoutWindow, ThePresentationGetsItsOwnWindow) {
    Journal journal;
    auto noting = [&journal](const std::string& line) {
        return [&journal, line] { journal.push_back(line); };
    };
    auto bare = RecordingController::make("Bare", &journal);
    auto cover = RecordingController::make("Cover", &journal);
    bare->presentViewController(cover, true, noting("completion"));
    // With no window to cover, the view becomes a top-level window of its own.
    EXPECT_TRUE(cover->view()->isWindow());
    EXPECT_TRUE(cover->view()->isVisible());
    // No slide runs here: the completion is in the journal at once, although animation was asked
    // for.
    EXPECT_EQ(journal.back(), "completion");
    bare->dismissViewController(true);
    EXPECT_FALSE(cover->view()->isVisible());
}

} // namespace
