#include "platform/desktop/DesktopNotificationService.h"

#include "platform/desktop/FreedesktopNotifications.h"
#include "platform/foundation/Application.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Services.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// The run loop looks again at least this often, so a suspended machine or a changed wall clock delays a
// reminder by no more than this.
constexpr qint64 kLongestWaitMs = 60 * 1000;
// How long the headless delivery waits for the user to choose a notification it showed: a oneshot unit
// that stays running holds back the timer's later runs.
constexpr int kHeadlessActionWaitMs = 60 * 1000;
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
        // Units that a kill left behind the pending set are put right soon after the launch; unchanged
        // ones are only read.
        m_launchFlush = Clock::current().schedule(Seconds(1), [this] {
            m_launchFlush = 0;
            flushTimer();
        });
    } else {
        const QString executable = m_config.executable;
        m_activate = [executable] { startTrainer(executable); };
    }
}

DesktopNotificationService::~DesktopNotificationService() {
    Clock::current().cancel(m_check);
    Clock::current().cancel(m_launchFlush);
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

void DesktopNotificationService::change(std::function<void(PendingNotificationStore::Contents&)> change,
                                        std::function<void(bool)> stored) {
    m_batchChanges.append(std::move(change));
    if (stored) {
        m_batchStored.append(std::move(stored));
    }
    if (m_batches == 0) {
        commitChanges();
    }
}

void DesktopNotificationService::commitChanges() {
    if (m_batches > 0 && --m_batches > 0) {
        return;
    }
    const auto changes = std::exchange(m_batchChanges, {});
    const auto told = std::exchange(m_batchStored, {});
    if (changes.isEmpty()) {
        return;
    }
    const bool stored = m_store.update([&changes](PendingNotificationStore::Contents& contents) {
        for (const auto& each : changes) {
            each(contents);
        }
    });
    if (stored) {
        pendingChanged();
    }
    for (const auto& tell : told) {
        tell(stored);
    }
}

void DesktopNotificationService::setCategories(const QList<NotificationCategory>& categories) {
    change([categories](PendingNotificationStore::Contents& contents) { contents.categories = categories; });
}

QList<NotificationCategory> DesktopNotificationService::categories() const {
    return m_store.read().categories;
}

void DesktopNotificationService::add(const NotificationRequest& request,
                                     std::function<void(const QString&)> completion) {
    if (request.identifier.isEmpty() || !request.fireDate.isValid()) {
        if (completion) {
            later([completion = std::move(completion)] {
                completion(QStringLiteral("A request needs an identifier and a valid date"));
            });
        }
        return;
    }
    const QDateTime added = Clock::now();
    change(
        [request, added](PendingNotificationStore::Contents& contents) {
            contents.requests.removeIf([&request](const PendingNotificationStore::Entry& entry) {
                return entry.request.identifier == request.identifier;
            });
            contents.requests.append({request, added});
        },
        [this, completion = std::move(completion)](bool stored) {
            if (completion) {
                later([completion, stored] {
                    completion(stored ? QString()
                                      : QStringLiteral("The pending notifications could not be stored"));
                });
            }
        });
}

QList<NotificationRequest> DesktopNotificationService::pendingRequests() const {
    QList<NotificationRequest> requests;
    for (const PendingNotificationStore::Entry& entry : m_store.read().requests) {
        requests.append(entry.request);
    }
    return requests;
}

void DesktopNotificationService::removeAllPendingRequests() {
    change([](PendingNotificationStore::Contents& contents) { contents.requests.clear(); });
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
    if (m_runningLock && m_runningLock->isLocked()) {
        m_timer.removeStaleTemporaries();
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
            qint64 ms = std::max<qint64>(0, now.msecsTo(entry.request.fireDate));
            // A reminder that could not be sent waits for the next try.
            if (m_retryAt.isValid()) {
                ms = std::max<qint64>(ms, now.msecsTo(m_retryAt));
            }
            waitMs = waitMs < 0 ? ms : std::min(waitMs, ms);
        }
    }
    if (waitMs < 0 || m_sending) {
        return;
    }
    m_check = Clock::current().schedule(Seconds(std::min(waitMs, kLongestWaitMs) / 1000.0), [this] {
        m_check = 0;
        deliverDue();
        scheduleCheck();
    });
}

namespace {

// In front is the trainer's own window being the one the user works in; behind others, minimised or
// hidden, a reminder comes with its sound and badge.
bool trainerInFront() {
    const Application* application = Application::shared();
    if (!application || application->state() != Application::State::Active ||
        !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return false;
    }
    const QWidget* active = QApplication::activeWindow();
    return qobject_cast<const Window*>(active) && active->isVisible() && !active->isMinimized();
}

} // namespace

int DesktopNotificationService::deliverDue() {
    if (m_sending) {
        return 0;
    }
    const QDateTime now = Clock::now();
    const PendingNotificationStore::Contents contents = m_store.read();
    QList<PendingNotificationStore::Entry> due;
    for (const PendingNotificationStore::Entry& entry : contents.requests) {
        if (entry.deliverable() && entry.request.fireDate <= now) {
            due.append(entry);
        }
    }
    if (due.isEmpty()) {
        return 0;
    }
    // The trainer and its headless delivery hold the same lock while they deliver, so a reminder is
    // sent by one of them only.
    if (!holdRunningLock()) {
        return 0;
    }
    // Reminders missed while nothing delivered (the trainer and the desktop off, a suspend) come as one:
    // the latest stands for the older ones.
    const auto latest = std::max_element(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.request.fireDate < b.request.fireDate;
    });
    const PendingNotificationStore::Entry entry = *latest;
    QStringList handled;
    for (const PendingNotificationStore::Entry& each : due) {
        handled.append(each.request.identifier);
    }
    m_sending = true;
    const auto sent = std::make_shared<int>(0);
    send(entry, contents.categories, m_mode == Mode::Running && trainerInFront(),
         [this, alive = std::weak_ptr<int>(m_alive), entry, handled, sent](bool accepted) {
             if (!alive.lock()) {
                 return;
             }
             m_sending = false;
             if (accepted) {
                 *sent = 1;
                 delivered(entry, handled);
             } else {
                 log(QStringLiteral("Reminders: '%1' was not delivered and stays pending; the next delivery "
                                    "tries again")
                         .arg(entry.request.identifier));
                 m_retryAt = Clock::now().addMSecs(kLongestWaitMs);
             }
             if (m_mode == Mode::Running) {
                 scheduleCheck();
             }
         });
    // The headless delivery's answers come inside the call; the running trainer's later.
    return *sent;
}

void DesktopNotificationService::delivered(const PendingNotificationStore::Entry& entry,
                                           const QStringList& handled) {
    log(QStringLiteral("Local notification delivered '%1'").arg(entry.request.identifier));
    const bool removed = m_store.update([&handled](PendingNotificationStore::Contents& contents) {
        contents.requests.removeIf([&handled](const PendingNotificationStore::Entry& each) {
            return handled.contains(each.request.identifier);
        });
    });
    if (handled.size() > 1) {
        log(QStringLiteral("Reminders: %1 older missed reminders dropped; '%2' stands for them")
                .arg(handled.size() - 1)
                .arg(entry.request.identifier));
    }
    if (!removed) {
        log(QStringLiteral("Reminders: '%1' was delivered but could not be taken off the pending list")
                .arg(entry.request.identifier));
    }
    m_retryAt = {};
    pendingChanged();
}

void DesktopNotificationService::send(const PendingNotificationStore::Entry& entry,
                                      const QList<NotificationCategory>& categories, bool inFront,
                                      std::function<void(bool accepted)> done) {
    if (!inFront) {
        present(entry.request, categories, PresentationOptions{true, true, true}, std::move(done));
        return;
    }
    if (!m_delegate) {
        // In front without a delegate a reminder is not shown: handled all the same.
        done(true);
        return;
    }
    m_delegate->willPresentNotification(
        entry.request, [this, alive = std::weak_ptr<int>(m_alive), request = entry.request, categories,
                        done = std::move(done)](PresentationOptions options) mutable {
            if (alive.lock()) {
                present(request, categories, options, std::move(done));
            }
        });
}

void DesktopNotificationService::present(const NotificationRequest& request,
                                         const QList<NotificationCategory>& categories,
                                         PresentationOptions options, std::function<void(bool)> done) {
    const bool badge = options.badge && request.badge >= 0;
    auto setBadge = [badge, number = request.badge] {
        if (!badge) {
            return;
        }
        if (Application* application = Application::shared()) {
            application->setApplicationIconBadgeNumber(number);
        } else if (auto& display = Services::instance().badge) {
            display->setBadge(number);
        }
    };
    if (!options.alert) {
        setBadge();
        done(true);
        return;
    }
    FreedesktopNotifications* client = notifications();
    if (!client) {
        log(QStringLiteral("Notifications: no application to send from"));
        done(false);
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
    auto accepted = [this, categoryId, setBadge, done = std::move(done)](std::optional<uint> id) {
        if (id) {
            m_shown.insert(*id, categoryId);
            setBadge();
        }
        done(id.has_value());
    };
    if (m_mode == Mode::Headless) {
        accepted(client->notifyNow(message));
        return;
    }
    client->notify(message, [alive = std::weak_ptr<int>(m_alive), accepted](std::optional<uint> id) {
        if (alive.lock()) {
            accepted(id);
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
    // The launcher's badge, as the running trainer sets it.
    if (!Services::instance().badge) {
        Services::instance().badge = makeLauncherBadgeDisplay();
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
    QTimer::singleShot(kHeadlessActionWaitMs, QCoreApplication::instance(), [] {
        log(QStringLiteral("Reminders: no choice within a minute; a chosen reminder opens the trainer "
                           "through the desktop from now on"));
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    if (chosen) {
        startTrainer(executable);
    }
    return 0;
}

} // namespace platform
