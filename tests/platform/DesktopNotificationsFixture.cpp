/*
 * Starts one private session bus for the whole test program and builds the services, servers and
 * requests that the tests use. The real bus address is replaced during static initialization; the
 * environment then starts the private bus before the first test and publishes it through `g_bus`.
 */
#include "DesktopNotificationsFixture.h"

#include <QFile>

namespace {

// Until the private bus is up, the session bus leads nowhere: nothing may reach the user's real one.
const bool kNoRealBus = [] {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wt-tests-have-no-session-bus");
    return true;
}();

class PrivateBusEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_bus = std::make_unique<PrivateSessionBus>();
        // A failure returns here and leaves `g_bus` null, which the fixture's SetUp then reports
        // for each test.
        ASSERT_TRUE(m_bus->start()) << "dbus-daemon did not start";
        g_bus = m_bus.get();
    }
    void TearDown() override {
        // Cleared first, so that the pointer never refers to a destroyed bus.
        g_bus = nullptr;
        m_bus.reset();
    }

private:
    std::unique_ptr<PrivateSessionBus> m_bus;
};
// GoogleTest takes ownership of the environment and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PrivateBusEnvironment);

// The space in the path puts the quoting in the service unit to the test.
const QString kTrainer = QStringLiteral("/opt/Workout Trainer/bin/workout-trainer");

} // namespace

PrivateSessionBus* g_bus = nullptr;

const NotificationCategory kCategory{
    QStringLiteral("OPEN_CATEGORY"),
    {NotificationAction{QStringLiteral("OPEN_ACTION"), QStringLiteral("Open the trainer"), true}}};

NotificationRequest reminder(const QString& id, const QDateTime& fireDate) {
    NotificationRequest request;
    request.identifier = id;
    request.title = QStringLiteral("Workout Trainer");
    request.body = QStringLiteral("Time for your exercises!");
    request.badge = 1;
    request.defaultSound = true;
    request.categoryIdentifier = kCategory.identifier;
    request.fireDate = fireDate;
    return request;
}

// A file that cannot be opened reads as empty text.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::unique_ptr<DesktopNotificationService> DesktopNotifications::makeService() {
    DesktopNotificationService::Config config;
    config.executable = kTrainer;
    auto service =
        std::make_unique<DesktopNotificationService>(DesktopNotificationService::Mode::Running, config);
    // The handler holds `this`, so a service must not outlive its fixture.
    service->setActivationHandler([this] { ++activations; });
    return service;
}

std::unique_ptr<RecordingNotificationServer> DesktopNotifications::makeServer() {
    auto server = std::make_unique<RecordingNotificationServer>(g_bus->connect(QStringLiteral("server")));
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(server->registered());
    return server;
}
