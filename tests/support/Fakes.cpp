#include "Fakes.h"

#include "platform/Timer.h"

namespace testsupport {

void FakeUrlOpener::open(const QUrl& url, std::function<void(bool)> completion) {
    opened.append(url);
    if (completion) {
        const bool result = nextResult;
        platform::performAfterDelay(this, platform::Seconds(0), [completion, result] { completion(result); });
    }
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
FakeStoreReview& storeReview() {
    return installed<FakeStoreReview>(platform::Services::instance().storeReview);
}

} // namespace testsupport
