#include "platform/DesktopNotificationService.h"

#include "platform/Application.h"
#include "platform/FileLock.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

// The run loop looks again at least this often, so a suspended machine or a changed wall clock delays a
// reminder by no more than this.
constexpr qint64 kLongestWaitMs = 60 * 1000;
// How long the headless delivery waits for the user to choose a notification it showed.
constexpr int kHeadlessActionWaitMs = 30 * 60 * 1000;
const QString kDefaultActionKey = QStringLiteral("default");

void raiseTrainerWindows() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Window*>(widget)) {
            widget->setWindowState((widget->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            widget->show();
            widget->raise();
            widget->activateWindow();
        }
    }
}

// Started by the systemd user manager, the trainer goes into a unit of its own: the delivery's unit ends
// when the delivery does, and would take the trainer with it.
void startTrainer(const QString& executable) {
    if (!qEnvironmentVariableIsEmpty("INVOCATION_ID")) {
        const QString run = QStandardPaths::findExecutable(QStringLiteral("systemd-run"));
        if (!run.isEmpty() &&
            QProcess::startDetached(run, {QStringLiteral("--user"), QStringLiteral("--collect"),
                                          QStringLiteral("--quiet"), QStringLiteral("--"), executable})) {
            return;
        }
    }
    if (!QProcess::startDetached(executable, {})) {
        log(QStringLiteral("Notifications: cannot start %1").arg(executable));
    }
}

const NotificationCategory* categoryNamed(const QList<NotificationCategory>& categories, const QString& id) {
    const auto it = std::find_if(categories.begin(), categories.end(),
                                 [&id](const NotificationCategory& c) { return c.identifier == id; });
    return it == categories.end() ? nullptr : &*it;
}

} // namespace

DesktopNotificationService::DesktopNotificationService(Mode mode)
    : DesktopNotificationService(mode, Config()) {}

DesktopNotificationService::DesktopNotificationService(Mode mode, Config config)
    : m_mode(mode), m_config(std::move(config)), m_store(m_config.storePath),
      m_timer(m_config.unitFolder,
              m_config.executable.isEmpty() ? QCoreApplication::applicationFilePath() : m_config.executable) {
    if (m_config.executable.isEmpty()) {
        m_config.executable = QCoreApplication::applicationFilePath();
    }
    if (QCoreApplication::instance()) {
        // A change made just before quitting still reaches the timer.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &m_context,
                         [this] { flushTimer(); });
    }
    if (m_mode == Mode::Running) {
        m_activate = raiseTrainerWindows;
        holdRunningLock();
        scheduleCheck();
    } else {
        const QString executable = m_config.executable;
        m_activate = [executable] { startTrainer(executable); };
    }
}

DesktopNotificationService::~DesktopNotificationService() {
    Clock::current().cancel(m_check);
    if (m_timerFlush != 0 && QCoreApplication::instance()) {
        flushTimer();
    }
    Clock::current().cancel(m_timerFlush);
}

namespace {
QString runningLockPath(const QString& storePath) {
    return QFileInfo(storePath).path() + QStringLiteral("/Reminders.running.lock");
}
} // namespace

bool DesktopNotificationService::holdRunningLock() {
    if (m_runningLock && m_runningLock->isLocked()) {
        return true;
    }
    const QString folder = QFileInfo(m_config.storePath).path();
    if (!QDir().mkpath(folder)) {
        return false;
    }
    // A kernel lock, gone with the process: nothing is written or synced at launch.
    m_runningLock = std::make_unique<FileLock>(runningLockPath(m_config.storePath));
    return m_runningLock->tryLock(0);
}

bool DesktopNotificationService::trainerDelivers() const {
    return FileLock::isHeldElsewhere(runningLockPath(m_config.storePath));
}

FreedesktopNotifications* DesktopNotificationService::notifications() {
    // Made on first use: the bus's signal subscriptions stay out of the launch.
    if (!m_notifications && QCoreApplication::instance()) {
        m_notifications = std::make_unique<FreedesktopNotifications>();
        m_notifications->onAction = [this](uint id, const QString& key) { handleAction(id, key); };
        m_notifications->onClosed = [this](uint id) {
            if (m_shown.remove(id) > 0 && m_shown.isEmpty() && m_allClosed) {
                m_allClosed();
            }
        };
    }
    return m_notifications.get();
}

void DesktopNotificationService::later(std::function<void()> fn) {
    Clock::current().schedule(Seconds(0), [alive = std::weak_ptr<int>(m_alive), fn = std::move(fn)] {
        if (alive.lock()) {
            fn();
        }
    });
}

void DesktopNotificationService::requestAuthorization(std::function<void(bool)> completion) {
    getAuthorizationStatus([completion = std::move(completion)](NotificationAuthorization status) {
        completion(status == NotificationAuthorization::Authorized);
    });
}

void DesktopNotificationService::getAuthorizationStatus(
    std::function<void(NotificationAuthorization)> completion) {
    FreedesktopNotifications* client = notifications();
    if (!client) {
        later([completion = std::move(completion)] { completion(NotificationAuthorization::Denied); });
        return;
    }
    client->checkService([this, completion = std::move(completion)](bool available) {
        // The bus may answer inside the call; answers always come on a later turn.
        later([completion, available] {
            completion(available ? NotificationAuthorization::Authorized : NotificationAuthorization::Denied);
        });
    });
}

void DesktopNotificationService::setCategories(const QList<NotificationCategory>& categories) {
    m_store.update(
        [&categories](PendingNotificationStore::Contents& contents) { contents.categories = categories; });
}

QList<NotificationCategory> DesktopNotificationService::categories() const {
    return m_store.read().categories;
}

void DesktopNotificationService::add(const NotificationRequest& request,
                                     std::function<void(const QString&)> completion) {
    QString error;
    if (request.identifier.isEmpty() || !request.fireDate.isValid()) {
        error = QStringLiteral("A request needs an identifier and a valid date");
    } else {
        const QDateTime added = Clock::now();
        const bool stored = m_store.update([&request, &added](PendingNotificationStore::Contents& contents) {
            contents.requests.removeIf([&request](const PendingNotificationStore::Entry& entry) {
                return entry.request.identifier == request.identifier;
            });
            contents.requests.append({request, added});
        });
        if (stored) {
            pendingChanged();
        } else {
            error = QStringLiteral("The pending notifications could not be stored");
        }
    }
    if (completion) {
        later([completion = std::move(completion), error] { completion(error); });
    }
}

QList<NotificationRequest> DesktopNotificationService::pendingRequests() const {
    QList<NotificationRequest> requests;
    for (const PendingNotificationStore::Entry& entry : m_store.read().requests) {
        requests.append(entry.request);
    }
    return requests;
}

void DesktopNotificationService::removeAllPendingRequests() {
    if (m_store.update([](PendingNotificationStore::Contents& contents) { contents.requests.clear(); })) {
        pendingChanged();
    }
}

void DesktopNotificationService::pendingChanged() {
    if (m_mode == Mode::Running) {
        scheduleCheck();
    }
    // One rewrite of the units for a batch of changes.
    if (m_timerFlush == 0) {
        m_timerFlush = Clock::current().schedule(Seconds(0), [this] {
            m_timerFlush = 0;
            flushTimer();
        });
    }
}

void DesktopNotificationService::flushTimer() {
    Clock::current().cancel(m_timerFlush);
    m_timerFlush = 0;
    QList<QDateTime> dates;
    for (const PendingNotificationStore::Entry& entry : m_store.read().requests) {
        if (entry.deliverable()) {
            dates.append(entry.request.fireDate);
        }
    }
    m_timer.update(dates);
}

void DesktopNotificationService::scheduleCheck() {
    Clock::current().cancel(m_check);
    m_check = 0;
    const QDateTime now = Clock::now();
    qint64 waitMs = -1;
    for (const PendingNotificationStore::Entry& entry : m_store.read().requests) {
        if (entry.deliverable()) {
            const qint64 ms = std::max<qint64>(0, now.msecsTo(entry.request.fireDate));
            waitMs = waitMs < 0 ? ms : std::min(waitMs, ms);
        }
    }
    if (waitMs < 0) {
        return;
    }
    m_check = Clock::current().schedule(Seconds(std::min(waitMs, kLongestWaitMs) / 1000.0), [this] {
        m_check = 0;
        holdRunningLock();
        deliverDue();
        scheduleCheck();
    });
}

int DesktopNotificationService::deliverDue() {
    const QDateTime now = Clock::now();
    auto isDue = [&now](const PendingNotificationStore::Entry& entry) {
        return entry.deliverable() && entry.request.fireDate <= now;
    };
    // The run loop looks every minute; only a due request costs a locked rewrite of the file.
    const QList<PendingNotificationStore::Entry> all = m_store.read().requests;
    if (std::none_of(all.begin(), all.end(), isDue)) {
        return 0;
    }
    QList<PendingNotificationStore::Entry> due;
    QList<NotificationCategory> categories;
    // Taken off the list under the lock before sending, so no other process sends them too.
    const bool taken = m_store.update([&](PendingNotificationStore::Contents& contents) {
        categories = contents.categories;
        contents.requests.removeIf([&](const PendingNotificationStore::Entry& entry) {
            if (!isDue(entry)) {
                return false;
            }
            due.append(entry);
            return true;
        });
    });
    if (!taken || due.isEmpty()) {
        return 0;
    }
    const Application* application = m_mode == Mode::Running ? Application::shared() : nullptr;
    const bool inFront = application && application->state() == Application::State::Active;
    for (const PendingNotificationStore::Entry& entry : due) {
        send(entry, categories, inFront);
    }
    pendingChanged();
    return static_cast<int>(due.size());
}

void DesktopNotificationService::send(const PendingNotificationStore::Entry& entry,
                                      const QList<NotificationCategory>& categories, bool inFront) {
    log(QStringLiteral("Local notification delivered '%1'").arg(entry.request.identifier));
    if (!inFront) {
        present(entry.request, categories, PresentationOptions{true, true, true});
        return;
    }
    if (!m_delegate) {
        return;
    }
    m_delegate->willPresentNotification(entry.request,
                                        [this, alive = std::weak_ptr<int>(m_alive), request = entry.request,
                                         categories](PresentationOptions options) {
                                            if (alive.lock()) {
                                                present(request, categories, options);
                                            }
                                        });
}

void DesktopNotificationService::present(const NotificationRequest& request,
                                         const QList<NotificationCategory>& categories,
                                         PresentationOptions options) {
    if (options.badge && request.badge >= 0) {
        if (Application* application = Application::shared()) {
            application->setApplicationIconBadgeNumber(request.badge);
        } else if (auto& badge = Services::instance().badge) {
            badge->setBadge(request.badge);
        }
    }
    FreedesktopNotifications* client = options.alert ? notifications() : nullptr;
    if (!client) {
        return;
    }
    FreedesktopNotifications::Message message;
    message.summary = request.title;
    message.body = request.body;
    message.sound = options.sound && request.defaultSound;
    const NotificationCategory* category = categoryNamed(categories, request.categoryIdentifier);
    // Choosing the notification itself opens the trainer, as its foreground action does.
    message.actions.append({kDefaultActionKey, category && !category->actions.isEmpty()
                                                   ? category->actions.constFirst().title
                                                   : QString()});
    if (category) {
        for (const NotificationAction& action : category->actions) {
            message.actions.append({action.identifier, action.title});
        }
    }
    const QString categoryId = request.categoryIdentifier;
    if (m_mode == Mode::Headless) {
        if (const std::optional<uint> id = client->notifyNow(message)) {
            m_shown.insert(*id, categoryId);
        }
        return;
    }
    client->notify(message, [this, alive = std::weak_ptr<int>(m_alive), categoryId](std::optional<uint> id) {
        if (alive.lock() && id) {
            m_shown.insert(*id, categoryId);
        }
    });
}

void DesktopNotificationService::handleAction(uint id, const QString& actionKey) {
    const auto it = m_shown.constFind(id);
    if (it == m_shown.constEnd()) {
        return; // another application's notification
    }
    bool opens = actionKey == kDefaultActionKey;
    if (!opens) {
        const QList<NotificationCategory> all = categories();
        if (const NotificationCategory* category = categoryNamed(all, it.value())) {
            opens = std::any_of(category->actions.begin(), category->actions.end(),
                                [&actionKey](const NotificationAction& action) {
                                    return action.identifier == actionKey && action.foreground;
                                });
        }
    }
    log(QStringLiteral("Notification action '%1' chosen").arg(actionKey));
    if (opens && m_activate) {
        m_activate();
    }
}

std::unique_ptr<LocalNotificationService> makeDesktopNotificationService() {
    return std::make_unique<DesktopNotificationService>();
}

int runHeadlessNotificationDelivery() {
    DesktopNotificationService service(DesktopNotificationService::Mode::Headless);
    if (service.trainerDelivers()) {
        log(QStringLiteral("Reminders: the running trainer delivers them"));
        return 0;
    }
    const int sent = service.deliverDue();
    service.flushTimer();
    log(QStringLiteral("Reminders: %1 delivered").arg(sent));
    if (service.shownCount() == 0) {
        return 0;
    }
    bool chosen = false;
    const QString executable = QCoreApplication::applicationFilePath();
    service.setActivationHandler([&chosen] {
        chosen = true;
        QCoreApplication::quit();
    });
    service.setAllClosedHandler([] { QCoreApplication::quit(); });
    QTimer::singleShot(kHeadlessActionWaitMs, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    if (chosen) {
        startTrainer(executable);
    }
    return 0;
}

} // namespace platform
