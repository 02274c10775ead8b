/*
 * Checks that clicks and key presses are dropped while screens slide in or out, and accepted again
 * once the slide has ended. Each screen carries a button that counts its clicks, and a helper
 * compares the totals before and after it has tried every visible button. Slides run on time that
 * the tests move forward by hand, so input can be tried at the start, halfway and after the end.
 * The block belongs to one window and has to be released even when a slide is cut short by the
 * next.
 */
#include "TestSupport.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using platform::NavigationController;
using platform::PresentationStyle;
using platform::ViewController;

namespace {

// A screen with one button that counts its clicks.
class ButtonScreen : public ViewController {
public:
    int clicks = 0;
    // Null until loadView has run, so ask isViewLoaded before using it.
    QPushButton* button = nullptr;

protected:
    QWidget* loadView() override {
        auto* view = new QWidget;
        auto* layout = new QVBoxLayout(view);
        // The button is a child of the returned view and is deleted with it.
        button = new QPushButton(QStringLiteral("Go"), view);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        return view;
    }
};

class TransitionInput : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::make_shared<ButtonScreen>();
        nav = std::make_shared<NavigationController>(home);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(nav);
        window->show();
    }

    // Clicks and presses space on every screen's button; true when any of them took it.
    static bool anyTaken(const std::vector<ButtonScreen*>& screens) {
        // Clicks from earlier calls stay in the counters, so only the difference between the two
        // sums tells whether input got through.
        int before = 0;
        for (auto* s : screens) {
            before += s->clicks;
        }
        for (auto* s : screens) {
            // The order of the tests matters: the button pointer is null until the view is loaded.
            // Screens out of sight are skipped, and if none is visible the answer is false.
            if (s->isViewLoaded() && s->button->isVisible()) {
                QTest::mouseClick(s->button, Qt::LeftButton);
                // Qt delivers a double click as an event type of its own, which a block that drops
                // only plain presses would let through.
                QTest::mouseDClick(s->button, Qt::LeftButton);
                // Key events are meant for the focused widget, so the button takes focus before
                // space is pressed.
                s->button->setFocus();
                QTest::keyClick(s->button, Qt::Key_Space);
            }
        }
        int after = 0;
        for (auto* s : screens) {
            after += s->clicks;
        }
        return after != before;
    }

    std::shared_ptr<ButtonScreen> home;
    std::shared_ptr<NavigationController> nav;
    std::unique_ptr<platform::Window> window;
};

TEST_F(TransitionInput, TapsAndKeysDuringEverySlideAreDropped) {
    auto second = std::make_shared<ButtonScreen>();
    auto cover = std::make_shared<ButtonScreen>();
    auto card = std::make_shared<ButtonScreen>();
    card->setModalPresentationStyle(PresentationStyle::OverFullScreen);
    // The cases depend on each other and run in this order: each pop or dismiss undoes the slide
    // before it, so home is in front again for the next pair.
    struct Case {
        const char* name;
        std::function<void()> start;
        platform::Seconds duration;
        std::vector<ButtonScreen*> screens;
    } cases[] = {
        {"push",
         [&] { nav->pushViewController(second, true); },
         NavigationController::transitionDuration(),
         {home.get(), second.get()}},
        {"pop",
         [&] { nav->popViewController(true); },
         NavigationController::transitionDuration(),
         {home.get(), second.get()}},
        {"present",
         [&] { home->presentViewController(cover, true); },
         ViewController::presentationDuration(),
         {home.get(), cover.get()}},
        {"dismiss",
         [&] { cover->dismissViewController(true); },
         ViewController::presentationDuration(),
         {home.get(), cover.get()}},
        {"present over",
         [&] { home->presentViewController(card, true); },
         ViewController::presentationDuration(),
         {home.get(), card.get()}},
        {"dismiss over",
         [&] { card->dismissViewController(true); },
         ViewController::presentationDuration(),
         {home.get(), card.get()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        // The block is asked for through home's view even when another screen is the one moving.
        EXPECT_TRUE(platform::InputBlocker::isBlocked(home->view()));
        EXPECT_FALSE(anyTaken(c.screens));
        // Half a duration here and a whole one below add up to one and a half, well past the end
        // of the slide.
        testsupport::advance(c.duration / 2);
        EXPECT_FALSE(anyTaken(c.screens));
        testsupport::advance(c.duration);
        EXPECT_FALSE(platform::InputBlocker::isBlocked(home->view()));
        // Once it has settled, the screen in front takes input again.
        EXPECT_TRUE(anyTaken(c.screens));
    }
}

TEST_F(TransitionInput, ASlideInAnotherWindowLeavesThisOneLive) {
    auto otherRoot = std::make_shared<ButtonScreen>();
    auto otherNav = std::make_shared<NavigationController>(otherRoot);
    platform::Window other;
    other.setRootViewController(otherNav);
    other.show();
    otherNav->pushViewController(std::make_shared<ButtonScreen>(), true);
    // The other window is in the middle of its push, so a block shared by all windows would make
    // this fail.
    EXPECT_TRUE(anyTaken({home.get()}));
    testsupport::advance(1);
}

TEST_F(TransitionInput, ASlideFinishedEarlyByTheNextOneReleasesItsBlock) {
    auto second = std::make_shared<ButtonScreen>();
    nav->pushViewController(second, true);
    // No time passes between the three calls, so each cuts short the slide before it. If one of
    // them kept its block, the window would still be blocked after the last slide has ended.
    nav->popViewController(true);
    nav->pushViewController(second, true);
    // The small addition carries the clock just past the end of the slide.
    testsupport::advance(NavigationController::transitionDuration() + platform::Seconds(0.01));
    EXPECT_FALSE(platform::InputBlocker::isBlocked(home->view()));
    EXPECT_TRUE(anyTaken({second.get()}));
}

} // namespace
