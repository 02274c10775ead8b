/*
 * Keeps one process-wide set of service slots, built on first use; reset empties them, destroying
 * whatever was installed.
 */
#include "platform/foundation/Services.h"

namespace platform {

Services& Services::instance() {
    static Services services;
    return services;
}

void Services::reset() {
    screenSaver.reset();
    urlOpener.reset();
    badge.reset();
    soundEffects.reset();
    mailComposer.reset();
    storeReview.reset();
    localNotifications.reset();
    musicPlayer.reset();
    mediaLibrary.reset();
}

} // namespace platform
