#pragma once

#include "PrivateSessionBus.h"
#include "TestSupport.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/PendingNotificationStore.h"
#include "platform/desktop/SystemdUserTimer.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// The desktop notification service's tests on a private session bus that the program starts for all its
// tests (any program that compiles DesktopNotificationsFixture.cpp): nothing reaches the user's real bus.

using platform::DesktopNotificationService;
using platform::NotificationAction;
using platform::NotificationAuthorization;
using platform::NotificationCategory;
using platform::NotificationRequest;
using platform::PendingNotificationStore;
using platform::PresentationOptions;
using platform::SystemdUserTimer;

// The program's private bus while its tests run.
extern PrivateSessionBus* g_bus;

constexpr int kBusWaitMs = 10000;
extern const NotificationCategory kCategory;

NotificationRequest reminder(const QString& id, const QDateTime& fireDate);
QString readAll(const QString& path);

class DesktopNotifications : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(g_bus, nullptr); }

    std::unique_ptr<DesktopNotificationService> makeService();
    std::unique_ptr<RecordingNotificationServer> makeServer();
    QString unitPath(const QString& name) const {
        return SystemdUserTimer::standardUnitFolder() + '/' + name;
    }

    QDateTime now() const { return testsupport::clock().currentTime(); }
    int activations = 0;
};
