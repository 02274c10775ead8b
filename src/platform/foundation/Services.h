#pragma once

#include "platform/foundation/LocalNotificationService.h"
#include "platform/foundation/MailComposer.h"
#include "platform/foundation/MediaLibrary.h"
#include "platform/foundation/MusicPlayer.h"
#include "platform/foundation/SoundEffectService.h"
#include "platform/foundation/StoreReview.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace platform {

// Keeps the screen from dimming while the flag is set.
class ScreenSaverInhibitor {
public:
    virtual ~ScreenSaverInhibitor() = default;
    virtual void setInhibited(bool inhibited) = 0;
};

// Opens links in the desktop's handler; completion(success) on a later turn of the run loop.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url, std::function<void(bool)> completion) = 0;
};

// Shows the application's badge number where the desktop supports one.
class BadgeDisplay {
public:
    virtual ~BadgeDisplay() = default;
    virtual void setBadge(int number) = 0;
};

// The platform services in use; the program installs the real ones, tests recording fakes.
struct Services {
    static Services& instance();

    std::unique_ptr<ScreenSaverInhibitor> screenSaver;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<BadgeDisplay> badge;
    std::unique_ptr<SoundEffectService> soundEffects;
    std::unique_ptr<MailComposer> mailComposer;
    std::unique_ptr<StoreReview> storeReview;
    std::unique_ptr<LocalNotificationService> localNotifications;
    std::unique_ptr<MediaLibrary> mediaLibrary;
    std::unique_ptr<MusicPlayer> musicPlayer;

    // Fills every empty slot with the real implementation. Defined beside the desktop's services, the one
    // place that knows every real one; the program calls it before its run loop starts.
    void installDefaults();
    void reset();
};

// Real implementations.
std::unique_ptr<ScreenSaverInhibitor> makeDbusScreenSaverInhibitor();
// `program` is the desktop's opener, given the link as its one argument; exit status 0 is opened.
std::unique_ptr<UrlOpener> makeDesktopUrlOpener(const QString& program = QStringLiteral("xdg-open"));
std::unique_ptr<BadgeDisplay> makeLauncherBadgeDisplay();

} // namespace platform
