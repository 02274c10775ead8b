#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// A client of the desktop's notification service (org.freedesktop.Notifications on the session bus):
// shows notifications with actions and reports which one the user chose.
class FreedesktopNotifications : public QObject {
    Q_OBJECT
public:
    struct Message {
        QString summary;
        QString body;
        // (key, label) pairs; "default" is the notification itself.
        QList<QPair<QString, QString>> actions;
        bool sound = true;
    };

    explicit FreedesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus());
    ~FreedesktopNotifications() override;

    // Whether a notification service owns its name, starting one where the bus can; answers later.
    void checkService(std::function<void(bool available)> completion);
    // completion(id), nullopt when the service refused or is missing.
    void notify(const Message& message, std::function<void(std::optional<uint> id)> completion);
    // Blocking variant for the headless delivery.
    std::optional<uint> notifyNow(const Message& message);

    std::function<void(uint id, const QString& actionKey)> onAction;
    std::function<void(uint id)> onClosed;

private slots:
    void handleActionInvoked(uint id, const QString& actionKey);
    void handleNotificationClosed(uint id, uint reason);

private:
    QDBusMessage notifyMessage(const Message& message) const;

    QDBusConnection m_bus;
};

} // namespace platform
