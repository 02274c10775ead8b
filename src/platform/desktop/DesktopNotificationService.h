#pragma once

#include "platform/desktop/PendingNotificationStore.h"
#include "platform/desktop/SystemdUserTimer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalNotificationService.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {

class FileLock;
class FreedesktopNotifications;

// Local notifications on a Linux desktop. Pending requests live in a file of the user's data folder;
// while the trainer runs its run loop delivers them as desktop notifications, and a systemd user timer
// starts the headless delivery while it does not. Choosing a notification or its foreground action
// raises the trainer, or starts it when it no longer runs.
class DesktopNotificationService final : public LocalNotificationService {
public:
    enum class Mode { Running, Headless };
    struct Config {
        QString storePath = PendingNotificationStore::standardPath();
        QString unitFolder = SystemdUserTimer::standardUnitFolder();
        // The trainer that the timer runs and a chosen notification starts; empty: this program.
        QString executable;
    };

    explicit DesktopNotificationService(Mode mode = Mode::Running);
    DesktopNotificationService(Mode mode, Config config);
    ~DesktopNotificationService() override;

    void setDelegate(LocalNotificationDelegate* delegate) override { m_delegate = delegate; }
    LocalNotificationDelegate* delegate() const override { return m_delegate; }
    void requestAuthorization(std::function<void(bool)> completion) override;
    void getAuthorizationStatus(std::function<void(NotificationAuthorization)> completion) override;
    void setCategories(const QList<NotificationCategory>& categories) override;
    QList<NotificationCategory> categories() const override;
    void add(const NotificationRequest& request, std::function<void(const QString&)> completion) override;
    QList<NotificationRequest> pendingRequests() const override;
    void removeAllPendingRequests() override;

    // Sends what is due now: the latest due request, for which the older ones are dropped, once the
    // notification service took it; else it stays pending and is tried again a minute later. Returns how
    // many were sent by the time it returns (the running trainer's answers come later).
    int deliverDue();
    // Writes the timer units for the pending set now rather than on the next turn of the run loop.
    void flushTimer();
    // What a chosen notification does; raising the trainer's window by default.
    void setActivationHandler(std::function<void()> handler) { m_activate = std::move(handler); }
    // Called once every notification this process showed has been closed.
    void setAllClosedHandler(std::function<void()> handler) { m_allClosed = std::move(handler); }
    // Notifications shown by this process and not yet closed.
    int shownCount() const { return static_cast<int>(m_shown.size()); }
    // Whether a running trainer delivers (the headless delivery then leaves it to that one).
    bool trainerDelivers() const;

protected:
    void beginChanges() override { ++m_batches; }
    void commitChanges() override;

private:
    // Stores `change` now, or with the open batch; `stored(ok)` follows on a later turn.
    void change(std::function<void(PendingNotificationStore::Contents&)> change,
                std::function<void(bool stored)> stored = {});
    void pendingChanged();
    void scheduleCheck();
    void send(const PendingNotificationStore::Entry& entry, const QList<NotificationCategory>& categories,
              bool inFront, std::function<void(bool accepted)> done);
    void present(const NotificationRequest& request, const QList<NotificationCategory>& categories,
                 PresentationOptions options, std::function<void(bool accepted)> done);
    // Takes the sent request and the older ones it stood for off the pending list.
    void delivered(const PendingNotificationStore::Entry& entry, const QStringList& handled);
    void handleAction(uint id, const QString& actionKey);
    void later(std::function<void()> fn);
    FreedesktopNotifications* notifications();
    bool holdRunningLock();

    Mode m_mode;
    Config m_config;
    PendingNotificationStore m_store;
    SystemdUserTimer m_timer;
    std::unique_ptr<FreedesktopNotifications> m_notifications;
    std::unique_ptr<FileLock> m_runningLock;
    LocalNotificationDelegate* m_delegate = nullptr;
    std::function<void()> m_activate;
    std::function<void()> m_allClosed;
    // Notification id -> the request's category, for the chosen action.
    QHash<uint, QString> m_shown;
    // Open batches and the changes they hold, in order, with what to tell once they are stored.
    int m_batches = 0;
    QList<std::function<void(PendingNotificationStore::Contents&)>> m_batchChanges;
    QList<std::function<void(bool)>> m_batchStored;
    Clock::TaskId m_check = 0;
    // A send is on its way; the next waits for its answer.
    bool m_sending = false;
    // After a failed send, when to try again.
    QDateTime m_retryAt;
    Clock::TaskId m_timerFlush = 0;
    Clock::TaskId m_launchFlush = 0;
    // Answers on later turns of the run loop hold this weakly and are dropped once the service is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // Ends the aboutToQuit connection with the service.
    QObject m_context;
};

// The headless delivery mode: sends what is due, waits a while for the user to choose a notification
// (then starts the trainer) and returns the exit code. Needs a QCoreApplication. Does nothing when a
// running trainer delivers.
int runHeadlessNotificationDelivery();

} // namespace platform
