/*
 * Shows and dismisses the busy overlay over a real window holding one button, and checks its size,
 * its place in the stack and that taps pass through it. The overlay is reached through static
 * calls and there is one at a time, so each test has to end with it dismissed: the fixture does so
 * in TearDown, the test without a window by itself.
 */
#include "platform/ui/BusyOverlay.h"
#include "RecordingController.h"
#include "TestSupport.h"
#include "platform/ui/Window.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using platform::BusyOverlay;
using platform::Window;

namespace {

class BusyOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::RecordingController::make("Home", &journal);
        window = std::make_unique<Window>();
        window->resize(390, 844);
        window->setRootViewController(home);
        button = new QPushButton("Go", home->view());
        button->setGeometry(100, 400, 190, 60);
        button->show();
        window->show();
    }
    void TearDown() override { BusyOverlay::dismiss(); }

    testsupport::Journal journal;
    std::shared_ptr<testsupport::RecordingController> home;
    std::unique_ptr<Window> window;
    QPushButton* button = nullptr;
};

TEST_F(BusyOverlayTest, CoversTheWholeWindowUntilDismissed) {
    EXPECT_FALSE(BusyOverlay::isShowing());
    BusyOverlay::showWithStatus();
    ASSERT_TRUE(BusyOverlay::isShowing());
    BusyOverlay* overlay = BusyOverlay::current();
    EXPECT_EQ(overlay->parentWidget(), window.get());
    EXPECT_EQ(overlay->geometry(), window->rect());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->status(), QString());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_GT(overlay->grab().toImage().pixelColor(overlay->rect().center()).alpha(), 0);
    // Taps go through to what lies beneath, so a busy screen can still be left.
    EXPECT_EQ(window->childAt(button->geometry().center()), button);

    window->resize(1024, 768);
    EXPECT_EQ(overlay->geometry(), window->rect());

    BusyOverlay::dismiss();
    EXPECT_FALSE(BusyOverlay::isShowing());
    // Checked with no turn of the event loop in between, so a plain deleteLater() would not be
    // enough: the overlay would still be a child.
    EXPECT_TRUE(window->findChildren<BusyOverlay*>().isEmpty());
    // Dismissing again does nothing.
    BusyOverlay::dismiss();
}

TEST_F(BusyOverlayTest, ThereIsOnlyOneAndShowingAgainChangesItsText) {
    BusyOverlay::showWithStatus("Loading");
    BusyOverlay* first = BusyOverlay::current();
    BusyOverlay::showWithStatus("Almost there");
    EXPECT_EQ(BusyOverlay::current(), first);
    EXPECT_EQ(first->status(), "Almost there");
    EXPECT_EQ(window->findChildren<BusyOverlay*>().size(), 1);
}

TEST_F(BusyOverlayTest, StaysOverAScreenPresentedMeanwhile) {
    BusyOverlay::showWithStatus();
    auto sheet = testsupport::RecordingController::make("Sheet", &journal);
    home->presentViewController(sheet, false);
    testsupport::advance(0);
    const QObjectList layers = window->children();
    // Qt keeps child widgets in stacking order with the topmost last, so the last index means
    // above the sheet as well.
    EXPECT_EQ(layers.indexOf(BusyOverlay::current()), layers.size() - 1);
}

TEST(BusyOverlayWithoutWindowTest, WithNothingToCoverItStillShowsAndDismisses) {
    BusyOverlay::showWithStatus();
    EXPECT_TRUE(BusyOverlay::isShowing());
    EXPECT_EQ(testsupport::logCount("BusyOverlay: no window to cover"), 1);
    BusyOverlay::dismiss();
    EXPECT_FALSE(BusyOverlay::isShowing());
}

} // namespace
