#pragma once

#include <QString>
#include <QUrl>

#include <memory>

namespace platform {

// The store review request: asks the user for a rating of the trainer over the current screen. Whether
// anything shows is the service's decision, and the caller learns nothing of the answer.
class StoreReview {
public:
    virtual ~StoreReview() = default;

    // One request shows at most one rating sheet; rateUrl is the link a submitted rating opens.
    virtual void requestReview(const QUrl& rateUrl) = 0;

    // Asks the installed service.
    static void request(const QUrl& rateUrl);
};

// Shows the trainer's own rating sheet over the window's top screen; while one is up, a further request
// shows nothing.
std::unique_ptr<StoreReview> makeStoreReviewSheetService();

} // namespace platform
