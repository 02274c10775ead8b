/*
 * Defers a screen's load by polling the shared delegate every 0.05 seconds. The first check is
 * made directly; after that each delayed call books the next one, carrying the load along. The
 * chain ends by loading or by finding the screen gone or hidden.
 */
#include "core/IndexWait.h"

#include "core/ExercisesAppDelegate.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/BusyOverlay.h"
#include "platform/ui/ViewController.h"

#include <QWidget>

#include <memory>

namespace {

// How often a waiting screen asks again.
constexpr platform::Seconds kPoll = platform::Seconds(0.05);

// With no delegate or no index builder nothing is pending, so the load runs at once.
bool pending(AchievementIndexBuilder::Reads reads) {
    const auto* delegate = ExercisesAppDelegate::shared();
    return delegate && delegate->indexPending(reads);
}

void poll(std::weak_ptr<platform::ViewController> screen, AchievementIndexBuilder::Reads reads,
          std::function<void()> load) {
    const std::shared_ptr<platform::ViewController> alive = screen.lock();
    if (!alive || !alive->isViewLoaded() || !alive->view()->isVisible()) {
        platform::BusyOverlay::dismiss();
        return;
    }
    if (pending(reads)) {
        platform::performAfterDelay(alive.get(), kPoll,
                                    [screen, reads, load]() { poll(screen, reads, load); });
        return;
    }
    // Dismissed before the load, so an overlay the load itself shows stays up.
    platform::BusyOverlay::dismiss();
    load();
}

} // namespace

bool loadWhenIndexed(platform::ViewController& screen, AchievementIndexBuilder::Reads reads,
                     std::function<void()> load) {
    if (!pending(reads)) {
        load();
        return false;
    }
    platform::BusyOverlay::showWithStatus(QString());
    // The screen must be owned by a shared_ptr: otherwise this is empty and the first poll gives
    // up without loading.
    std::weak_ptr<platform::ViewController> weak = screen.weak_from_this();
    platform::performAfterDelay(&screen, kPoll, [weak, reads, load]() { poll(weak, reads, load); });
    return true;
}
