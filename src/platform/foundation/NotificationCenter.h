#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    QVariant object;
};

// Named notifications delivered synchronously, in order of registration, on the main thread. An
// observer removed while a notification is being delivered gets no further call; one added meanwhile
// hears the next post. An observer added for an empty name hears every notification.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    void addObserver(const void* observer, const QString& name, Handler handler);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const QString& name);
    void post(const QString& name, const QVariant& object = {});
    std::size_t observerCount(const QString& name) const;
    // Forgets every observer (tests).
    void reset();

private:
    struct Entry {
        std::uint64_t id;
        const void* observer;
        QString name;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    std::uint64_t m_nextId = 1;
};

} // namespace platform
