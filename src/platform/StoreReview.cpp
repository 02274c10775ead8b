#include "platform/StoreReview.h"

#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/StoreReviewSheet.h"
#include "platform/Window.h"

#include <QApplication>

namespace platform {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares runs of digits by their value and everything else character by character, so "9.3" comes
// before "11.0"; a text that is a beginning of the other comes first.
int compareNumerically(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            QStringView x = QStringView(a).mid(i, endA - i);
            QStringView y = QStringView(b).mid(j, endB - j);
            while (x.size() > 1 && x.front() == QLatin1Char('0')) {
                x = x.mid(1);
            }
            while (y.size() > 1 && y.front() == QLatin1Char('0')) {
                y = y.mid(1);
            }
            if (x.size() != y.size()) {
                return x.size() < y.size() ? -1 : 1;
            }
            if (const int order = x.compare(y); order != 0) {
                return order < 0 ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            return a[i] < b[j] ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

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
    std::weak_ptr<StoreReviewSheet> m_shown;
};

} // namespace

void StoreReview::request(const QUrl& rateUrl) {
    auto& service = Services::instance().storeReview;
    if (!service) {
        log(QStringLiteral("Store review: no review service"));
        return;
    }
    service->requestReview(rateUrl.isEmpty() ? rateUrlFor(Device::systemVersion()) : rateUrl);
}

QUrl StoreReview::rateUrlFor(const QString& systemVersion) {
    const bool older = compareNumerically(systemVersion, QStringLiteral("11.0")) < 0;
    return QUrl(
        localized(older ? QStringLiteral("Lang_Rate_App_url") : QStringLiteral("Lang_Rate_App_url_IOS11")));
}

std::unique_ptr<StoreReview> makeStoreReviewSheetService() {
    return std::make_unique<SheetStoreReview>();
}

} // namespace platform
