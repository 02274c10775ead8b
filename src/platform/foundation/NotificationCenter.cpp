#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, const QString& name, Handler handler) {
    if (!handler) {
        return;
    }
    m_entries.push_back(Entry{m_nextId++, observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* observer) {
    std::erase_if(m_entries, [observer](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const QString& name) {
    std::erase_if(m_entries,
                  [observer, &name](const Entry& e) { return e.observer == observer && e.name == name; });
}

void NotificationCenter::post(const QString& name, const QVariant& object) {
    // Who is called is fixed when the post starts; an observer removed meanwhile is skipped, one added
    // meanwhile waits for the next post. An observer registered with an empty name hears every post.
    std::vector<std::uint64_t> ids;
    for (const Entry& e : m_entries) {
        if (e.name == name || e.name.isEmpty()) {
            ids.push_back(e.id);
        }
    }
    const Notification notification{name, object};
    for (std::uint64_t id : ids) {
        auto it =
            std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it == m_entries.end()) {
            continue;
        }
        // A copy: the handler may remove its own entry while it runs.
        Handler handler = it->handler;
        handler(notification);
    }
}

std::size_t NotificationCenter::observerCount(const QString& name) const {
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                  [&name](const Entry& e) { return e.name == name; }));
}

void NotificationCenter::reset() {
    // Handlers may hold objects whose destruction touches the centre again.
    std::vector<Entry> entries = std::move(m_entries);
    m_entries.clear();
}

} // namespace platform
