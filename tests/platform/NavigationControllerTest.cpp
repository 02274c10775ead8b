/*
 * Drives a navigation stack through launch, push, pop and resize, and compares what the screens
 * report with the expected order of calls. In the first part the screens write each lifecycle call
 * into one shared journal, so a test clears it after its set-up and then checks exactly what the
 * next action adds. Time comes from the test clock: a slide moves on only when a test advances it,
 * which lets a test stop halfway and look at positions. The second part uses screens with real
 * labels and checks the pictures that stand in for them during a slide, by comparing window images
 * and by counting paint events.
 */
#include "platform/ui/NavigationController.h"
#include "RecordingController.h"
#include "TestSupport.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

using platform::NavigationController;
using platform::ViewController;
using platform::Window;
using testsupport::Journal;
using testsupport::RecordingController;

namespace {

// The tests rely on the stack being on screen with Root settled and the journal empty when they
// begin: NothingToPopLeavesTheRootAlone does nothing to show Root, yet expects it visible and no
// entries.
class NavigationFixture : public testsupport::RecordingStackFixture {
protected:
    NavigationFixture() : RecordingStackFixture(QStringLiteral("Root")) {}

    // The first list holds the calls due when the transition starts, the second those due when it
    // has ended. Stars stand on the appearance calls, whose entries differ between an animated and
    // an immediate run; "load" takes no such flag and has none.
    void expectTransition(const Journal& willCalls, const Journal& didCalls) {
        expectCalls(willCalls, didCalls, NavigationController::transitionDuration());
    }

    // Pushes without animation, so the screen is settled when this returns. Its load and
    // appearance calls are in the journal by then, which is why callers clear the journal before
    // the action they test. A caller that keeps only a weak pointer leaves the stack as the owner.
    std::shared_ptr<RecordingController> pushed(const QString& name) {
        auto vc = RecordingController::make(name, &journal);
        nav->pushViewController(vc, false);
        return vc;
    }
};

using NavigationControllerTest = testsupport::AnimatedOrNot<NavigationFixture>;

// Setting the root controller already loads the view, before the window is shown; the appearance
// calls wait for the first show.
TEST(NavigationControllerLaunch, ShowingTheWindowShowsTheRootOnce) {
    Journal journal;
    auto root = RecordingController::make("Root", &journal);
    auto nav = std::make_shared<NavigationController>(root);
    Window window;
    window.setRootViewController(nav);
    EXPECT_EQ(journal, Journal{"Root load"});
    window.show();
    // Hiding and showing again must add nothing: the journal below still has one willAppear and
    // one didAppear.
    window.hide();
    window.show();
    EXPECT_EQ(journal, (Journal{"Root load", "Root willAppear", "Root didAppear"}));
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->navigationController(), nav.get());
    EXPECT_EQ(root->view()->geometry(), window.rect());
}

// A push onto a stack that has no view yet only changes the list of controllers, so the new top is
// known while the journal stays empty.
TEST(NavigationControllerLaunch, ScreensPushedBeforeShowingLoadWhenShown) {
    Journal journal;
    auto root = RecordingController::make("Root", &journal);
    auto nav = std::make_shared<NavigationController>(root);
    auto second = RecordingController::make("Second", &journal);
    // Animation is asked for but there is nothing on screen to slide: the entries after show()
    // carry no "animated".
    nav->pushViewController(second, true);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(nav->topViewController(), second.get());

    Window window;
    window.setRootViewController(nav);
    window.show();
    EXPECT_EQ(journal, (Journal{"Second load", "Second willAppear", "Second didAppear"}));
    // Root lies under Second from the start, so its view is never needed and must not be built.
    EXPECT_FALSE(root->isViewLoaded());
}

// Runs once with animated() false and once with it true, against the same expectations.
TEST_P(NavigationControllerTest, PushCallsInPlatformOrderAndShowsOnlyTheNewTop) {
    auto second = RecordingController::make("Second", &journal);
    nav->pushViewController(second, animated());
    // The new view loads before the old top is told that it will disappear, so the incoming screen
    // is ready when the transition begins.
    expectTransition({"Second load", "Root willDisappear*", "Second willAppear*"},
                     {"Root didDisappear*", "Second didAppear*"});

    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), second.get());
    EXPECT_EQ(second->navigationController(), nav.get());
    // From here on the transition is over, since expectTransition has seen the did calls. Both the
    // controllers' own state and the widgets' visibility are checked, as the two could drift
    // apart.
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(second->view()->isVisible());
    EXPECT_FALSE(root->view()->isVisible());
    EXPECT_EQ(second->view()->geometry(), nav->view()->rect());
}

TEST_P(NavigationControllerTest, PopMirrorsPushAndReleasesThePoppedScreenOnTheNextTurn) {
    // The shared pointer returned by pushed() dies at the end of this statement, so from here the
    // stack alone keeps the screen alive.
    std::weak_ptr<ViewController> watch = pushed("Second");
    journal.clear();

    std::shared_ptr<ViewController> popped = nav->popViewController(animated());
    ASSERT_FALSE(popped == nullptr);
    EXPECT_EQ(popped.get(), watch.lock().get());
    // The returned pointer is an owner too; unless it is dropped here, the screen could not expire
    // further down, whatever the stack does.
    popped.reset();
    // Outlives the call that popped it.
    EXPECT_FALSE(watch.expired());
    expectTransition({"Second willDisappear*", "Root willAppear*"},
                     {"Second didDisappear*", "Root didAppear*"});

    // The stack lets go of the popped screen in work queued on the clock, not inside the pop, so a
    // screen can pop itself from one of its own methods and still return into a live object.
    testsupport::clock().runPending();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_TRUE(root->view()->isVisible());
    EXPECT_EQ(root->view()->geometry(), nav->view()->rect());
}

// Second lies between the top and the root and is on screen neither before nor after, so it gets
// no calls, though it is popped and released like Third.
TEST_P(NavigationControllerTest, PopToRootCallsOnlyTheTopAndTheRoot) {
    std::weak_ptr<ViewController> second = pushed("Second");
    std::weak_ptr<ViewController> third = pushed("Third");
    journal.clear();

    auto popped = nav->popToRootViewController(animated());
    ASSERT_EQ(popped.size(), 2u);
    // The popped screens come in stack order, lowest first: Second at index 0, the former top at
    // index 1.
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

    // The target itself stays. From Root, Second, Third, Fourth the last two are popped, which
    // leaves two, and only Fourth and Second get calls.
    auto popped = nav->popToViewController(second.get(), animated());
    EXPECT_EQ(popped.size(), 2u);
    expectTransition({"Fourth willDisappear*", "Second willAppear*"},
                     {"Fourth didDisappear*", "Second didAppear*"});
    EXPECT_EQ(nav->topViewController(), second.get());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// Bool() yields false and true, so each TEST_P above runs twice, and the last argument names the
// two runs.
INSTANTIATE_TEST_SUITE_P(AnimatedAndNot, NavigationControllerTest, ::testing::Bool(),
                         testsupport::animatedOrImmediate);

using NavigationControllerEdgeTest = NavigationFixture;

TEST_F(NavigationControllerEdgeTest, ANewTransitionFinishesTheRunningOneFirst) {
    auto second = RecordingController::make("Second", &journal);
    auto third = RecordingController::make("Third", &journal);
    nav->pushViewController(second, true);
    // No clock time passes between the two pushes, so the did calls of the first can come only
    // from this one ending it early. They must stand before "Third load": each screen's calls stay
    // paired, and Second has fully appeared before it is told to disappear.
    nav->pushViewController(third, true);
    EXPECT_EQ(journal, (Journal{"Second load", "Root willDisappear animated", "Second willAppear animated",
                                "Root didDisappear animated", "Second didAppear animated", "Third load",
                                "Second willDisappear animated", "Third willAppear animated"}));
    journal.clear();

    // The same in the other direction: the pop first completes the push of Third, then starts its
    // own slide.
    nav->popViewController(true);
    EXPECT_EQ(journal, (Journal{"Second didDisappear animated", "Third didAppear animated",
                                "Third willDisappear animated", "Second willAppear animated"}));
    // One duration is enough, because the earlier slides were completed when they were interrupted
    // and only the pop still runs.
    testsupport::advance(NavigationController::transitionDuration());
    EXPECT_EQ(nav->topViewController(), second.get());
    EXPECT_FALSE(third->view()->isVisible());
    // The local pointer keeps Third alive after the pop, so it can be asked: a popped screen no
    // longer points to its old stack.
    EXPECT_EQ(third->navigationController(), nullptr);
}

TEST_F(NavigationControllerEdgeTest, PushSlidesInFromTheRightAndPopSlidesOutToTheRight) {
    const int width = nav->view()->width();
    auto second = RecordingController::make("Second", &journal);
    nav->pushViewController(second, true);
    // The first frame after the tap already shows the new screen coming.
    EXPECT_LT(second->view()->x(), width);
    // The slide has moved already at time zero, but by less than a twentieth of the width: with a
    // width of 400, x must lie between 380 and 400.
    EXPECT_GT(second->view()->x(), width * 0.95);
    testsupport::advance(NavigationController::transitionDuration() / 2);
    EXPECT_GT(second->view()->x(), 0);
    EXPECT_LT(second->view()->x(), width);
    // The old top moves left beneath the incoming one and stays visible until the slide ends, as
    // part of it is still uncovered.
    EXPECT_LT(root->view()->x(), 0);
    EXPECT_TRUE(root->view()->isVisible());
    // Together with the half above this makes one and a half durations, well past the end.
    testsupport::advance(NavigationController::transitionDuration());
    EXPECT_EQ(second->view()->x(), 0);
    EXPECT_FALSE(root->view()->isVisible());

    nav->popViewController(true);
    testsupport::advance(NavigationController::transitionDuration() / 2);
    // Halfway through a pop the signs are those of a push: Second is on its way out to the right,
    // Root on its way back from the left.
    EXPECT_GT(second->view()->x(), 0);
    EXPECT_LT(root->view()->x(), 0);
    testsupport::advance(NavigationController::transitionDuration());
    EXPECT_EQ(root->view()->geometry(), nav->view()->rect());
    EXPECT_FALSE(second->view()->isVisible());
}

TEST_F(NavigationControllerEdgeTest, NothingToPopLeavesTheRootAlone) {
    // The root can't be popped. Both calls report that nothing was removed, with null and with an
    // empty list, and no screen is told of a transition that does not happen.
    EXPECT_EQ(nav->popViewController(true), nullptr);
    EXPECT_TRUE(nav->popToRootViewController(true).empty());
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(root->isVisible());
}

TEST_F(NavigationControllerEdgeTest, PushingAScreenTwiceIsRefused) {
    auto second = pushed("Second");
    journal.clear();
    // Neither a screen already on the stack nor a null one is added. Each refusal writes one log
    // line, hence the two lines expected below, and the stack keeps Root and Second.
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
            // The base records the call first; otherwise the entries of the pop would stand before
            // "Brief didAppear animated".
            RecordingController::viewDidAppear(animated);
            // Not animated, so the whole pop, did calls included, runs inside this callback, while
            // the push that called it has not yet returned.
            navigationController()->popViewController(false);
        }
    };
    std::weak_ptr<ViewController> watch;
    {
        // The block ends this local owner's life, so the stack alone holds the screen when it pops
        // itself.
        auto screen = std::make_shared<PopsWhenShown>("Brief", &journal);
        watch = screen;
        nav->pushViewController(screen, true);
    }
    testsupport::advance(NavigationController::transitionDuration());
    // Compares only the part from Brief's didAppear on. Were that entry missing, find would give
    // the end and the empty journal would fail the comparison.
    EXPECT_EQ(Journal(std::find(journal.begin(), journal.end(), "Brief didAppear animated"), journal.end()),
              (Journal{"Brief didAppear animated", "Brief willDisappear", "Root willAppear",
                       "Brief didDisappear", "Root didAppear"}));
    EXPECT_EQ(nav->topViewController(), root.get());
    testsupport::clock().runPending();
    EXPECT_TRUE(watch.expired());
}

TEST_F(NavigationControllerEdgeTest, ResizingTheWindowKeepsTheTopFilling) {
    auto second = pushed("Second");
    // The clock is not advanced: the top's view has to follow the window at once.
    window->resize(500, 700);
    EXPECT_EQ(second->view()->geometry(), QRect(0, 0, 500, 700));
}

TEST_F(NavigationControllerEdgeTest, VisibleScreenIsTheTopOrWhatItPresents) {
    auto second = pushed("Second");
    EXPECT_EQ(nav->visibleViewController(), second.get());
    auto cover = RecordingController::make("Cover", &journal);
    // What a screen presents is not on the stack, so the answer has to come from the top's
    // presented screen.
    second->presentViewController(cover, false);
    EXPECT_EQ(nav->visibleViewController(), cover.get());

    nav->setNavigationBarHidden(true, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

} // namespace

namespace {

// A screen of a few labels on a background of its own.
class LabelledScreen : public ViewController {
public:
    explicit LabelledScreen(QString color) : m_color(std::move(color)) {}
    QLabel* label = nullptr;
    // Run from viewDidLoad, so it must be set before the push that loads the view. It may stay
    // empty.
    std::function<void()> didLoad;

    void viewDidLoad() override {
        if (didLoad) {
            didLoad();
        }
    }

protected:
    QWidget* loadView() override {
        auto* view = new QWidget;
        // Without this Qt would not fill a child widget with its palette colour, and the two
        // screens would look alike in the window images.
        view->setAutoFillBackground(true);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Window, QColor(m_color));
        view->setPalette(palette);
        auto* layout = new QVBoxLayout(view);
        for (int i = 0; i < 6; ++i) {
            auto* line = new QLabel(QStringLiteral("Line %1 of %2").arg(i).arg(m_color), view);
            layout->addWidget(line);
            label = line;
        }
        return view;
    }

private:
    QString m_color;
};

// Counts the paint events each widget gets.
class PaintCounter : public QObject {
public:
    // A filter on the application sees the events of all widgets, so nothing has to be hooked up
    // per screen. Counting starts here, so tests paint their set-up first and make the counter
    // just before the transition.
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Gives the highest count of a single widget among the given one and its descendants, not
    // their sum: a view painted twice with labels painted once gives 2.
    int most(const QWidget* within) const {
        int top = 0;
        for (const auto& [object, count] : counts) {
            // Gone widgets (a slide's pictures) are left out.
            const auto* widget = qobject_cast<const QWidget*>(count.first.data());
            if (widget && (widget == within || within->isAncestorOf(widget))) {
                top = std::max(top, count.second);
            }
        }
        return top;
    }
    // Keyed by address, which a later object may get again; the QPointer turns null when the first
    // one is destroyed and so tells the two apart.
    std::map<const QObject*, std::pair<QPointer<QObject>, int>> counts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto& count = counts[watched];
            // True for a new entry, whose pointer is null, and for an address used again after its
            // first object went. In both cases the count starts at 0 and the line below makes it
            // 1.
            if (count.first != watched) {
                count = {watched, 0};
            }
            ++count.second;
        }
        // The event goes on to its widget; it is only counted.
        return false;
    }
};

class SlidePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::make_shared<LabelledScreen>(QStringLiteral("#e0f0ff"));
        nav = std::make_shared<NavigationController>(root);
        window = std::make_unique<Window>();
        window->setRootViewController(nav);
        window->resize(320, 480);
        window->show();
        // Gets the first painting of the window out of the way, so that it does not count towards
        // a slide.
        paint();
    }
    // Paints what has changed on screen, as the run loop does between frames.
    void paint() {
        // Posted layout and update events go first, so that the repaint draws their results.
        QCoreApplication::processEvents();
        window->repaint();
    }
    // The window as it shows now.
    QImage shown() { return window->grab().toImage(); }
    // The window as its screens paint it where they stand, without the slide's pictures.
    QImage painted() {
        // Null when no slide is using pictures; the image is then simply that of the window.
        QWidget* pictures = nav->view()->findChild<QWidget*>(QStringLiteral("slidePictures"));
        if (pictures) {
            pictures->hide();
        }
        QImage image = window->grab().toImage();
        if (pictures) {
            // Shown again, so that the slide under test goes on as before and a later shown() sees
            // the pictures.
            pictures->show();
        }
        return image;
    }

    std::shared_ptr<LabelledScreen> root;
    std::shared_ptr<NavigationController> nav;
    std::unique_ptr<Window> window;
};

} // namespace

TEST_F(SlidePicturesTest, EachScreenIsDrawnOnceWhileItSlides) {
    // Both passes share one window and stack, so each must leave Root alone on the stack for the
    // next.
    for (bool push : {true, false}) {
        SCOPED_TRACE(push ? "push" : "pop");
        auto second = std::make_shared<LabelledScreen>(QStringLiteral("#fff0e0"));
        if (!push) {
            // The screen to be popped must be in place and painted before counting starts.
            nav->pushViewController(second, false);
            paint();
        }
        PaintCounter paints;
        if (push) {
            nav->pushViewController(second, true);
        } else {
            nav->popViewController(true);
        }
        // 18 frames of a sixtieth make 0.3 seconds, less than the slide takes. The assertion below
        // makes sure of that, as frames after the end would prove nothing.
        for (int frame = 0; frame < 18; ++frame) {
            paint();
            testsupport::advance(1.0 / 60);
        }
        ASSERT_TRUE(testsupport::sliding());
        // Drawn into its picture at the start, and again at most once, after a delayed call of the
        // window that ran meanwhile: not at every frame.
        EXPECT_LE(paints.most(root->view()), 2);
        EXPECT_LE(paints.most(second->view()), 2);
        testsupport::advance(NavigationController::transitionDuration());
        if (push) {
            nav->popViewController(false);
        }
    }
}

TEST_F(SlidePicturesTest, TheSlideShowsWhatTheScreensPaintAlsoWhenOneChanges) {
    auto second = std::make_shared<LabelledScreen>(QStringLiteral("#fff0e0"));
    nav->pushViewController(second, true);
    testsupport::advance(0.1);
    EXPECT_EQ(shown(), painted());

    // Falls due within the 0.05 seconds advanced next, so the label changes in mid-slide. The
    // pictures taken at the start are then out of date and must have been renewed for the images
    // to match.
    platform::performAfterDelay(this, platform::Seconds(0.02), [&] { second->label->setText("Loaded"); });
    testsupport::advance(0.05);
    EXPECT_EQ(shown(), painted());

    testsupport::advance(NavigationController::transitionDuration());
    EXPECT_EQ(nav->view()->findChild<QWidget*>(QStringLiteral("slidePictures")), nullptr);
    nav->popViewController(true);
    testsupport::advance(0.2);
    EXPECT_EQ(shown(), painted());
}

TEST_F(SlidePicturesTest, AnAlertOverAScreenSlidingInCoversItOnceItHasComeToRest) {
    auto second = std::make_shared<LabelledScreen>(QStringLiteral("#fff0e0"));
    // As the exercise screen shows its first tip: as its view loads, before it slides in.
    second->didLoad = [screen = second.get()] {
        auto alert = platform::AlertController::create(QString(), QStringLiteral("Press Start"));
        alert->addAction(QStringLiteral("OK"), platform::AlertController::ActionStyle::Default, [] {});
        screen->presentViewController(alert, true);
    };
    nav->pushViewController(second, true);
    testsupport::advance(NavigationController::transitionDuration() / 2);
    // Still sliding: what lies beneath is not yet taken into the alert's picture.
    EXPECT_TRUE(nav->view()->isVisible());
    testsupport::advance(NavigationController::transitionDuration());
    EXPECT_TRUE(platform::ModalLayer::isCovered(second->label));
    // At rest the alert covers the screen and the stack's view is hidden beneath it; its geometry
    // must still be right for when it shows again.
    EXPECT_FALSE(nav->view()->isVisible());
    EXPECT_EQ(second->view()->geometry(), nav->view()->rect());
    EXPECT_EQ(shown(), painted());
}

TEST_F(SlidePicturesTest, TheScreensTakeOverFromTheirPicturesWithoutPaintingAgain) {
    for (bool push : {true, false}) {
        SCOPED_TRACE(push ? "push" : "pop");
        auto second = std::make_shared<LabelledScreen>(QStringLiteral("#fff0e0"));
        if (!push) {
            nav->pushViewController(second, false);
            paint();
        }
        // The screen on top after the transition: the new one for a push, the root for a pop.
        const std::shared_ptr<LabelledScreen> staying = push ? second : root;
        PaintCounter paints;
        if (push) {
            nav->pushViewController(second, true);
        } else {
            nav->popViewController(true);
        }
        // Frames as the run loop paints them, only what changed, with what the loop does after each.
        auto pictures = [this] { return nav->view()->findChild<QWidget*>(QStringLiteral("slidePictures")); };
        // Stops as soon as the pictures are gone, which should happen while the slide still runs.
        // The limit of 30 frames, half a second, keeps the loop finite if they never go.
        for (int frame = 0; frame < 30 && pictures() && testsupport::sliding(); ++frame) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            // The events just handled may have removed the pictures. Advancing once more could
            // then run past the end of the slide and spoil the check below that it is still going
            // on.
            if (pictures()) {
                testsupport::advance(1.0 / 60);
            }
        }
        // The last frame of the slide shows the screens where they stay: they take over before its end,
        // drawn into their picture (again after the window's delayed call) and not again.
        EXPECT_EQ(pictures(), nullptr);
        EXPECT_TRUE(testsupport::sliding());
        EXPECT_EQ(staying->view()->geometry(), nav->view()->rect());
        // Taken before the slide ends, so that the comparison after it shows whether the end
        // itself caused another paint.
        const int drawn = paints.most(staying->view());
        EXPECT_LE(drawn, 2);
        testsupport::advance(NavigationController::transitionDuration());
        QCoreApplication::processEvents();
        EXPECT_FALSE(testsupport::sliding());
        EXPECT_EQ(nav->topViewController(), staying.get());
        EXPECT_EQ(paints.most(staying->view()), drawn);
        EXPECT_EQ(shown(), painted());
        if (push) {
            nav->popViewController(false);
            paint();
        }
    }
}
