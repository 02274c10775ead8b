#include "Fakes.h"

#include "platform/Clock.h"
#include "platform/Timer.h"

namespace testsupport {

void FakeUrlOpener::open(const QUrl& url, std::function<void(bool)> completion) {
    opened.append(url);
    if (completion) {
        const bool result = nextResult;
        platform::performAfterDelay(this, platform::Seconds(0), [completion, result] { completion(result); });
    }
}

void FakeLocalNotifications::later(std::function<void()> fn) {
    platform::Clock::current().schedule(platform::Seconds(0),
                                        [alive = std::weak_ptr<int>(m_alive), fn = std::move(fn)] {
                                            if (alive.lock()) {
                                                fn();
                                            }
                                        });
}

void FakeLocalNotifications::requestAuthorization(std::function<void(bool)> completion) {
    ++authorizationRequests;
    const bool granted = authorization == platform::NotificationAuthorization::Authorized;
    later([completion = std::move(completion), granted] { completion(granted); });
}

void FakeLocalNotifications::getAuthorizationStatus(
    std::function<void(platform::NotificationAuthorization)> completion) {
    ++statusQueries;
    const auto status = authorization;
    later([completion = std::move(completion), status] { completion(status); });
}

void FakeLocalNotifications::setCategories(const QList<platform::NotificationCategory>& categories) {
    ++categorySets;
    m_categories = categories;
}

void FakeLocalNotifications::add(const platform::NotificationRequest& request,
                                 std::function<void(const QString&)> completion) {
    const QString error = nextAddError;
    if (error.isEmpty()) {
        pending.removeIf([&request](const platform::NotificationRequest& r) {
            return r.identifier == request.identifier;
        });
        pending.append(request);
    }
    if (completion) {
        later([completion = std::move(completion), error] { completion(error); });
    }
}

void FakeLocalNotifications::removeAllPendingRequests() {
    ++removals;
    pending.clear();
}

std::optional<platform::PresentationOptions>
FakeLocalNotifications::presentInFront(const platform::NotificationRequest& request) {
    if (!m_delegate) {
        return std::nullopt;
    }
    auto answer = std::make_shared<std::optional<platform::PresentationOptions>>();
    m_delegate->willPresentNotification(
        request, [answer](platform::PresentationOptions options) { *answer = options; });
    return *answer;
}

namespace {
template <typename T, typename Base> T& installed(std::unique_ptr<Base>& slot) {
    auto* fake = dynamic_cast<T*>(slot.get());
    if (!fake) {
        slot = std::make_unique<T>();
        fake = static_cast<T*>(slot.get());
    }
    return *fake;
}
} // namespace

FakeScreenSaver& screenSaver() {
    return installed<FakeScreenSaver>(platform::Services::instance().screenSaver);
}
FakeUrlOpener& urlOpener() {
    return installed<FakeUrlOpener>(platform::Services::instance().urlOpener);
}
FakeBadge& badge() {
    return installed<FakeBadge>(platform::Services::instance().badge);
}
FakeSoundEffects& soundEffects() {
    return installed<FakeSoundEffects>(platform::Services::instance().soundEffects);
}
FakeMailComposer& mailComposer() {
    return installed<FakeMailComposer>(platform::Services::instance().mailComposer);
}
FakeLocalNotifications& localNotifications() {
    return installed<FakeLocalNotifications>(platform::Services::instance().localNotifications);
}
FakeStoreReview& storeReview() {
    return installed<FakeStoreReview>(platform::Services::instance().storeReview);
}

} // namespace testsupport
