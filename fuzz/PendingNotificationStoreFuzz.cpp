// libFuzzer target: a pending-notification store file of any content is read and takes a change, never
// crashing; the file is either read or moved aside, and never holds more requests than its bound.
#include "FuzzInput.h"
#include "platform/desktop/PendingNotificationStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = writeInputFile(QStringLiteral("PendingNotifications.json"), data, size);
    if (path.isEmpty()) {
        return 0;
    }
    platform::PendingNotificationStore store(path);
    const platform::PendingNotificationStore::Contents contents = store.read();
    for (const platform::PendingNotificationStore::Entry& entry : contents.requests) {
        entry.deliverable();
    }
    store.update([](platform::PendingNotificationStore::Contents& c) {
        platform::NotificationRequest request;
        request.identifier = QStringLiteral("Alarm_fuzz");
        request.fireDate = QDateTime::currentDateTime().addDays(1);
        c.requests.append({request, QDateTime::currentDateTime()});
    });
    if (store.read().requests.size() > platform::PendingNotificationStore::kMaxRequests) {
        std::abort();
    }
    return 0;
}
