/*
 * Answers a review request by presenting a rating sheet from a window's root screen.
 * StoreReview::request passes the link to the service held in Services, and the service made here
 * shows the sheet unless one is still up. When a step cannot go on, it logs the reason and returns
 * without telling the caller.
 */
#include "platform/foundation/StoreReview.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Services.h"
#include "platform/ui/StoreReviewSheet.h"
#include "platform/ui/Window.h"

#include <QApplication>

namespace platform {

namespace {

// A visible window with a root screen wins at once; otherwise the first hidden one found serves,
// and nullptr means no window has a root.
ViewController* windowRootScreen() {
    Window* fallback = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->rootViewController()) {
            if (window->isVisible()) {
                return window->rootViewController();
            }
            fallback = fallback ? fallback : window;
        }
    }
    return fallback ? fallback->rootViewController() : nullptr;
}

class SheetStoreReview final : public StoreReview {
public:
    void requestReview(const QUrl& rateUrl) override {
        // The sheet object may outlive its dismissal for a moment, so being alive is not enough:
        // it must still have a presenter to block a new request.
        if (auto shown = m_shown.lock(); shown && shown->presentingViewController()) {
            log(QStringLiteral("Store review: a rating sheet is already shown"));
            return;
        }
        // Presenting from the root puts the sheet over whatever is presented on top of it.
        ViewController* root = windowRootScreen();
        if (!root) {
            log(QStringLiteral("Store review: no window to show the rating sheet in"));
            return;
        }
        auto sheet = std::make_shared<StoreReviewSheet>(rateUrl);
        m_shown = sheet;
        root->presentViewController(sheet, true);
    }

private:
    // Weak, so that remembering the sheet does not keep it alive.
    std::weak_ptr<StoreReviewSheet> m_shown;
};

} // namespace

void StoreReview::request(const QUrl& rateUrl) {
    auto& service = Services::instance().storeReview;
    if (!service) {
        log(QStringLiteral("Store review: no review service"));
        return;
    }
    service->requestReview(rateUrl);
}

std::unique_ptr<StoreReview> makeStoreReviewSheetService() {
    return std::make_unique<SheetStoreReview>();
}

} // namespace platform
