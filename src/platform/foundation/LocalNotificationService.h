#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

struct NotificationAction {
    QString identifier;
    QString title;
    // Choosing the action brings the application to the front.
    bool foreground = false;

    bool operator==(const NotificationAction&) const = default;
};

struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> actions;

    bool operator==(const NotificationCategory&) const = default;
};

// One dated, one-shot request.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    // The application's badge number once delivered; negative leaves the badge alone.
    int badge = -1;
    bool defaultSound = false;
    QString categoryIdentifier;
    QDateTime fireDate;

    bool operator==(const NotificationRequest&) const = default;
};

enum class NotificationAuthorization { NotDetermined, Denied, Authorized };

// How a request that falls due while the application is in front is shown.
struct PresentationOptions {
    bool badge = false;
    bool sound = false;
    bool alert = false;
};

class LocalNotificationDelegate {
public:
    virtual ~LocalNotificationDelegate() = default;
    // Answers with how to present a request that arrives while the application is in front; without a
    // delegate it is not shown.
    virtual void willPresentNotification(const NotificationRequest& request,
                                         std::function<void(PresentationOptions)> completion) = 0;
};

// Dated local notifications that are kept across launches and delivered at their time, whether or not
// the application runs. Answers come on a later turn of the run loop, never inside the call.
class LocalNotificationService {
public:
    virtual ~LocalNotificationService() = default;

    // Not owned; nullptr for none.
    virtual void setDelegate(LocalNotificationDelegate* delegate) = 0;
    virtual LocalNotificationDelegate* delegate() const = 0;

    virtual void requestAuthorization(std::function<void(bool granted)> completion) = 0;
    virtual void getAuthorizationStatus(std::function<void(NotificationAuthorization)> completion) = 0;

    // Replaces the whole set of categories.
    virtual void setCategories(const QList<NotificationCategory>& categories) = 0;
    virtual QList<NotificationCategory> categories() const = 0;

    // completion(error): an empty text when the request is pending. A request of the same identifier is
    // replaced. A request whose date has passed is kept but never delivered.
    virtual void add(const NotificationRequest& request,
                     std::function<void(const QString& error)> completion) = 0;
    virtual QList<NotificationRequest> pendingRequests() const = 0;
    virtual void removeAllPendingRequests() = 0;

    // While one lives, the changes above are kept and stored together when the outermost ends: one change
    // of the pending set, so a kill leaves the old set or the new one, never a part. Additions answer
    // once stored.
    class Batch {
    public:
        explicit Batch(LocalNotificationService& service) : m_service(service) { m_service.beginChanges(); }
        ~Batch() { m_service.commitChanges(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        LocalNotificationService& m_service;
    };

protected:
    virtual void beginChanges() = 0;
    virtual void commitChanges() = 0;
};

// The desktop's local notifications (DesktopNotificationService), delivering from this run loop.
std::unique_ptr<LocalNotificationService> makeDesktopNotificationService();

} // namespace platform
