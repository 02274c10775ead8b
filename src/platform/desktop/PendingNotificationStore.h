#pragma once

#include "platform/foundation/LocalNotificationService.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace platform {

// The pending notification requests and their categories in one file of the user's data folder, shared
// by the running trainer and its headless delivery: every change is a locked read-modify-write, written
// atomically, so a request is delivered by exactly one of them and a crash never leaves half a file.
class PendingNotificationStore {
public:
    struct Entry {
        NotificationRequest request;
        // When it was added: a request dated before that is kept but never delivered.
        QDateTime added;
        bool deliverable() const { return request.fireDate > added; }
    };
    struct Contents {
        QList<NotificationCategory> categories;
        QList<Entry> requests;
    };

    // Bounds no real use reaches (the trainer keeps ten reminders ahead), so that a hostile file cannot
    // hold up a launch: a longer file is damaged and moved aside; requests past the count are not read,
    // and a change that would leave more is refused.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr qsizetype kMaxRequests = 64;

    explicit PendingNotificationStore(QString path);
    // $XDG_DATA_HOME/org.workouttrainer.WorkoutTrainer/PendingNotifications.json
    static QString standardPath();

    QString path() const { return m_path; }

    // A missing file is empty; a damaged one is moved aside and reads empty.
    Contents read() const;
    // Runs `change` on the current contents under the lock and writes the result. False, logged, when
    // the file could not be locked, read or written; then nothing changed on disk.
    bool update(const std::function<void(Contents&)>& change);

private:
    enum class ReadResult { Ok, Damaged, Unreadable };
    ReadResult readUnlocked(Contents& contents) const;
    static QByteArray serialized(const Contents& contents);
    bool write(const QByteArray& bytes);

    QString m_path;
};

} // namespace platform
