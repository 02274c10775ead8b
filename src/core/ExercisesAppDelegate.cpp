#include "core/ExercisesAppDelegate.h"

#include "core/AchievementIndex.h"
#include "core/AchievementTotal.h"
#include "core/Database.h"
#include "core/ExerciseTargets.h"
#include "core/ImproveDisplayChecker.h"
#include "core/SettingKeys.h"
#include "core/UserSchema.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileRecovery.h"
#include "platform/foundation/LocalTime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace {

enum class Schema { Ready, NoTable, NotADatabase, Unknown };

Schema probeSchema(db::Connection& connection) {
    db::Statement probe = connection.prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='Achievement'"));
    if (!probe.isValid()) {
        const int code = sqlite3_errcode(connection.handle()) & 0xff;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? Schema::NotADatabase : Schema::Unknown;
    }
    if (!probe.step()) {
        return Schema::Unknown;
    }
    return probe.columnInt(0) > 0 ? Schema::Ready : Schema::NoTable;
}

// A kill during the first launch leaves an empty file, and outside hands leave worse; every later save
// would then fail. A file that is no database is kept aside, a missing table is created. True when it
// made the table (with its index) now.
bool repairUserDatabase(const QString& path) {
    bool existed = QFileInfo::exists(path);
    Schema schema = Schema::NoTable;
    if (existed) {
        db::Connection connection(path);
        schema = connection.isOpen() ? probeSchema(connection) : Schema::Unknown;
    }
    if (schema == Schema::NotADatabase) {
        const QString aside = platform::FileRecovery::moveAside(path);
        if (aside.isEmpty()) {
            platform::log(
                QStringLiteral("User database is damaged and could not be moved aside: %1").arg(path));
            return false;
        }
        platform::log(QStringLiteral("User database was damaged; moved to %1").arg(aside));
        existed = false;
        schema = Schema::NoTable;
    }
    if (schema != Schema::NoTable) {
        return false;
    }
    // Table, indexes and the calories' kept total in one transaction: one commit, and never a table without
    // its index. Half made (the connection rolls it back on close), the index builder adds the index later.
    db::Connection connection(path);
    const UserSchema::Made made = UserSchema::create(connection);
    // No rows to count yet: the calories read the kept total from the start.
    const bool whole = made == UserSchema::Made::Whole && AchievementTotal::verify(connection.handle());
    if (!whole && made != UserSchema::Made::TableOnly) {
        platform::log(
            QStringLiteral("User database cannot be created at %1: %2").arg(path, connection.errorMessage()));
        return false;
    }
    if (existed) {
        platform::log(QStringLiteral("User database had no Achievement table; created it"));
    }
    return whole;
}

} // namespace

ExercisesAppDelegate::ExercisesAppDelegate(RootFactory makeRoot)
    : window(std::make_unique<platform::Window>()),
      navigationController(std::make_shared<platform::NavigationController>(makeRoot())) {}

ExercisesAppDelegate::~ExercisesAppDelegate() {
    m_indexBuilder.reset();
    platform::cancelPreviousPerformRequests(&m_delayedPlays);
    if (auto& center = platform::Services::instance().localNotifications;
        center && center->delegate() == this) {
        center->setDelegate(nullptr);
    }
    selectedSongs.clear();
    navigationController.reset();
    window.reset();
}

ExercisesAppDelegate* ExercisesAppDelegate::shared() {
    auto* application = platform::Application::shared();
    return application ? application->delegateAs<ExercisesAppDelegate>() : nullptr;
}

void ExercisesAppDelegate::applicationDidFinishLaunching(platform::Application& application) {
    // Counted again by this launch's builder.
    AchievementTotal::forgetCounts();
    const bool created = checkAndCreateDatabase();
    Utility::checkAndAddCalorieInUserDatabase();
    {
        // The first-run settings and the launch count in one write, one disk sync, made in the background
        // so the home screen does not wait for the disk; the store's next write waits for it.
        const keys::Batch launchSettings(platform::UserDefaults::Batch::Write::InBackground);
        setInitialBodyWeight();
        ImproveDisplayChecker::doActionWhenAppOpened();
    }

    musicOn = keys::kMusicOn.get();
    shuffleOn = keys::kShuffleOn.get();

    application.setIdleTimerDisabled(true);
    // The links beyond web and mail that the bundle ships: both rate links, whichever this system's
    // version picks, and the Improve and News pages' links.
    for (const char* key :
         {"Lang_Rate_App_url", "Lang_Rate_App_url_IOS11", "Lang_Improve_Url", "Lang_News_Url"}) {
        application.allowLinkScheme(QUrl(platform::localized(QString::fromLatin1(key))).scheme());
    }

    navigationController->setNavigationBarHidden(true, false);
    window->setRootViewController(navigationController);
    window->makeKeyAndVisible();
    if (!created) {
        // A database of an older version may lack the index; built while the user looks at the home
        // screen, never before it shows.
        window->performAfterFirstPaint([this] {
            m_indexBuilder = std::make_unique<AchievementIndexBuilder>(userDataDBPath);
            m_indexBuilder->start();
        });
    }

    g_iStartSession = static_cast<int>(keys::kStartSession.get());

    if (auto& center = platform::Services::instance().localNotifications) {
        center->setDelegate(this);
    }
    if (platform::MediaLibrary* library = platform::Services::instance().mediaLibrary.get()) {
        QObject::connect(library, &platform::MediaLibrary::libraryDidChange, window.get(),
                         [this] { songLibraryDidChange(); });
    }

    m_arrSessionResult.clear();

    platform::Timer::scheduled(platform::Seconds(5), true, [](platform::Timer&) {
        if (auto* delegate = shared()) {
            delegate->ScreenDimTimerCalled();
        }
    });
}

void ExercisesAppDelegate::applicationDidBecomeActive(platform::Application&) {
    // The launch's settings, written in the background, are on disk by the time the application is active.
    platform::UserDefaults::standard().synchronize();
    platform::log(QStringLiteral("applicationDidBecomeActive"));
    ReadSongsFromFile();
}

void ExercisesAppDelegate::applicationWillResignActive(platform::Application&) {
    App_Cleanup();
}

void ExercisesAppDelegate::applicationDidEnterBackground(platform::Application&) {
    App_Cleanup();
}

void ExercisesAppDelegate::applicationWillTerminate(platform::Application&) {
    App_Cleanup();
}

bool ExercisesAppDelegate::checkAndCreateDatabase() {
    databasePath = platform::Bundle::main().pathForResource(QStringLiteral("Exercise.sql"));

    const QString folder = QFileInfo(Utility::getStandardUserDataPath()).path();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
    }
    userDataDBPath = QDir(folder).filePath(QStringLiteral("UserData.sql"));

    return repairUserDatabase(userDataDBPath);
}

bool ExercisesAppDelegate::indexPending(AchievementIndexBuilder::Reads reads) const {
    return m_indexBuilder && !m_indexBuilder->isReady(reads);
}

void ExercisesAppDelegate::setInitialBodyWeight() {
    if (keys::kInitialWeightValuesSet.get() == "YES") {
        return;
    }
    // One save, so one disk sync, and never the flag without the weight.
    {
        const keys::Batch firstRun;
        keys::kBodyWeight.set(QStringLiteral("150.0"));
        keys::kWeightUnit.set(QStringLiteral("1"));
        keys::kInitialWeightValuesSet.set(QStringLiteral("YES"));
    }
    platform::UserDefaults::standard().synchronize();
}

void ExercisesAppDelegate::ScreenDimTimerCalled() {
    auto* application = platform::Application::shared();
    if (!application) {
        return;
    }
    application->setIdleTimerDisabled(false);
    application->setIdleTimerDisabled(true);
}

void ExercisesAppDelegate::App_Cleanup() {
    // With music off the player is never touched: it may be playing for someone else.
    if (musicOn) {
        Music_Stop();
    } else {
        platform::cancelPreviousPerformRequests(&m_delayedPlays);
    }
    keys::kStartSession.set(g_iStartSession);
}

void ExercisesAppDelegate::loadData() {
    m_exercises.emplace();
    db::Connection connection(databasePath, db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare(QStringLiteral("select * from exercise"));
    while (statement.step()) {
        ExerciseProperties entry;
        entry.name = Utility::Get_SQL_StringField(statement, 1);
        entry.description = Utility::Get_SQL_StringField(statement, 2);
        entry.pictureName1 = Utility::Get_SQL_StringField(statement, 3);
        entry.pictureName2 = Utility::Get_SQL_StringField(statement, 4);
        entry.completeUnit = Utility::Get_SQL_StringField(statement, 5);
        (*m_exercises)[statement.columnInt(0)] = entry;
    }
}

std::optional<QString> ExercisesAppDelegate::getExerciseName(int exerciseId) {
    if (!m_exercises) {
        loadData();
    }
    const auto it = m_exercises->find(exerciseId);
    if (it == m_exercises->end()) {
        return std::nullopt;
    }
    return it->second.name;
}

std::optional<QString> ExercisesAppDelegate::getExerciseUnit(int exerciseId) {
    if (!m_exercises) {
        loadData();
    }
    const auto it = m_exercises->find(exerciseId);
    if (it == m_exercises->end()) {
        return std::nullopt;
    }
    return it->second.completeUnit;
}

int ExercisesAppDelegate::getExerciseTarget(int exerciseId) {
    db::Connection connection(userDataDBPath);
    return ExerciseTargets(connection).target(exerciseId);
}

int ExercisesAppDelegate::getDifficulty(int* exerciseSeconds, int* restSeconds) {
    int level = static_cast<int>(keys::kDifficulty.get());
    if (level < 0 || level > 2) {
        level = 1;
    }
    static constexpr int kExercise[] = {25, 35, 45};
    static constexpr int kRest[] = {25, 20, 10};
    if (exerciseSeconds) {
        *exerciseSeconds = kExercise[level];
    }
    if (restSeconds) {
        *restSeconds = kRest[level];
    }
    return level;
}

void ExercisesAppDelegate::Add_Session_Result(const ST_SessionResult& result) {
    for (auto& existing : m_arrSessionResult) {
        if (existing.m_iExerciseId == result.m_iExerciseId) {
            // 32-bit wrap-around, as the stored type has.
            existing.m_iAchieved = static_cast<int>(static_cast<unsigned>(existing.m_iAchieved) +
                                                    static_cast<unsigned>(result.m_iAchieved));
            return;
        }
    }
    m_arrSessionResult.push_back(result);
}

namespace {
constexpr qsizetype kSongsCapacity = 50;

platform::MusicPlayer* musicPlayer() {
    return platform::Services::instance().musicPlayer.get();
}
} // namespace

std::optional<platform::MediaItem> ExercisesAppDelegate::getSong(quint64 persistentID) {
    platform::MediaLibrary* library = platform::Services::instance().mediaLibrary.get();
    return library ? library->songWithPersistentID(persistentID) : std::nullopt;
}

void ExercisesAppDelegate::StoreSongsInFile(const std::vector<platform::MediaItem>& songs) {
    selectedSongs.clear();
    selectedSongs.reserve(songs.size());
    QVariantList stored;
    stored.reserve(static_cast<qsizetype>(songs.size()));
    for (const platform::MediaItem& song : songs) {
        selectedSongs.push_back(song.persistentID);
        // Stored as a signed 64-bit number with the same bits, the widest number the store keeps.
        stored.append(QVariant::fromValue(static_cast<qlonglong>(song.persistentID)));
    }
    keys::kSelectedSongs.save(stored);
}

void ExercisesAppDelegate::ReadSongsFromFile() {
    selectedSongs.clear();
    selectedSongs.reserve(kSongsCapacity);
    std::vector<platform::MediaItem> items;
    items.reserve(kSongsCapacity);
    m_songsAwaitLibrary = false;
    if (!musicOn) {
        return;
    }
    // A library not read yet finds nothing, at once; this runs again when it announces itself.
    const platform::MediaLibrary* library = platform::Services::instance().mediaLibrary.get();
    m_songsAwaitLibrary = library && !library->isReady();
    for (const QVariant& value : keys::kSelectedSongs.get()) {
        const auto persistentID = static_cast<quint64>(platform::UserDefaults::integerOf(value));
        // A song gone from the library drops out here but stays stored.
        if (auto song = getSong(persistentID)) {
            selectedSongs.push_back(persistentID);
            items.push_back(std::move(*song));
        }
    }
    platform::MusicPlayer* player = musicPlayer();
    if (!player) {
        return;
    }
    if (!items.empty()) {
        player->setQueue(items);
    }
    player->setRepeatMode(platform::MusicRepeatMode::All);
    player->setShuffleMode(shuffleOn ? platform::MusicShuffleMode::Songs : platform::MusicShuffleMode::Off);
    player->prepareToPlay();
}

void ExercisesAppDelegate::songLibraryDidChange() {
    if (m_songsAwaitLibrary) {
        ReadSongsFromFile();
        return;
    }
    std::erase_if(selectedSongs, [this](quint64 persistentID) { return !getSong(persistentID); });
    // With music off the player is never touched: it may be playing for someone else.
    platform::MusicPlayer* player = musicPlayer();
    if (!musicOn || !player) {
        return;
    }
    std::vector<platform::MediaItem> queue = player->queue();
    const std::size_t before = queue.size();
    std::erase_if(queue, [this](const platform::MediaItem& song) { return !getSong(song.persistentID); });
    // As in a rebuild, a queue with nothing left is not replaced.
    if (queue.size() != before && !queue.empty()) {
        player->setQueue(queue);
    }
}

void ExercisesAppDelegate::Music_Play() {
    if (musicOn) {
        if (platform::MusicPlayer* player = musicPlayer()) {
            player->play();
        }
    }
    // Asked again in case the player was not ready yet; each asks only if music is on by then.
    for (const double delay : {2.0, 4.0}) {
        platform::performAfterDelay(&m_delayedPlays, platform::Seconds(delay),
                                    [this] { Music_Delayed_Play(); });
    }
}

void ExercisesAppDelegate::Music_Delayed_Play() {
    if (!musicOn) {
        return;
    }
    if (platform::MusicPlayer* player = musicPlayer()) {
        player->play();
    }
}

void ExercisesAppDelegate::Music_Stop() {
    platform::cancelPreviousPerformRequests(&m_delayedPlays);
    if (platform::MusicPlayer* player = musicPlayer()) {
        player->stop();
    }
}

namespace {
const QString kCategoryId = QStringLiteral("OPEN_CATEGORY");
constexpr int kRemindersPerRebuild = 10;
constexpr int kSecondsPerDay = 86400;

// A stored part read as its picker shows it: clamped to the picker's rows, so no hostile value reaches
// the arithmetic below.
int storedRow(const std::optional<QString>& text, int rows) {
    const qint64 row = text ? platform::UserDefaults::integerOf(*text) : 0;
    return static_cast<int>(std::clamp<qint64>(row, 0, rows - 1));
}
} // namespace

void ExercisesAppDelegate::Set_Local_Notifications() {
    if (auto* application = platform::Application::shared()) {
        application->setApplicationIconBadgeNumber(-1);
    }
    auto& center = platform::Services::instance().localNotifications;
    if (!center) {
        platform::log(QStringLiteral("Local Notification failed"));
        return;
    }
    // One change of the pending set: a kill leaves the old reminders or the new ones.
    const platform::LocalNotificationService::Batch batch(*center);
    center->removeAllPendingRequests();
    if (!Get_NOTIFY_State_Value(keys::kIsNotify.key())) {
        return;
    }
    // The pickers' rows: every 1 to 7 days, hours 0 to 23, minutes 0 to 55 by 5.
    const int every = storedRow(Get_NOTIFY_State_Value(keys::kNotifyEvery.key()), 7);
    const int hour = storedRow(Get_NOTIFY_State_Value(keys::kNotifyHour.key()), 24);
    const int minuteRow = storedRow(Get_NOTIFY_State_Value(keys::kNotifyMinute.key()), 12);
    Add_Local_Notifications(hour, minuteRow * 5, (qint64(every) + 1) * kSecondsPerDay);
}

void ExercisesAppDelegate::Add_Local_Notifications(int hour, int minute, qint64 interval) {
    const QTime time(hour, minute, 0);
    if (!time.isValid()) {
        platform::log(QStringLiteral("Local Notification failed"));
        return;
    }
    // Calendar days in the local zone, so each reminder keeps its clock time across a daylight-saving change.
    const qint64 days = std::max<qint64>(1, interval / kSecondsPerDay);
    const QDate today = platform::Clock::now().date();
    for (int k = 0; k < kRemindersPerRebuild; ++k) {
        scheduleNotificationForDate(platform::localDateTime(today.addDays(qint64(k) * days), time));
    }
}

void ExercisesAppDelegate::scheduleNotificationForDate(const QDateTime& date) {
    auto& center = platform::Services::instance().localNotifications;
    if (!center) {
        platform::log(QStringLiteral("Local Notification failed"));
        return;
    }
    const QString dateText = notificationDateText(date);
    platform::NotificationRequest request;
    request.title = platform::localized(QStringLiteral("Lang_MaintTitle"));
    request.body = platform::localized(QStringLiteral("Lang_Notify_TimeForExercise"));
    request.badge = 1;
    request.defaultSound = true;
    request.categoryIdentifier = kCategoryId;
    request.fireDate = date;
    request.identifier = QStringLiteral("Alarm_") + dateText;

    const platform::NotificationAction open{
        QStringLiteral("OPEN_ACTION"), platform::localized(QStringLiteral("Lang_Notify_LaunchApp")), true};
    center->setCategories({platform::NotificationCategory{kCategoryId, {open}}});
    center->add(request, [dateText](const QString& error) {
        if (error.isEmpty()) {
            platform::log(QStringLiteral("Local Notification succeeded '%1'").arg(dateText));
        } else {
            platform::log(QStringLiteral("Local Notification failed"));
        }
    });
}

QString ExercisesAppDelegate::notificationDateText(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

std::optional<QString> ExercisesAppDelegate::Get_NOTIFY_State_Value(const QString& key) {
    const QVariant value = platform::UserDefaults::standard().object(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return platform::UserDefaults::textOf(value);
}

void ExercisesAppDelegate::Save_NOTIFY_State(const QString& key, const std::optional<QString>& value) {
    auto& defaults = platform::UserDefaults::standard();
    if (value) {
        defaults.setString(key, *value);
    } else {
        defaults.removeObject(key);
    }
    defaults.synchronize();
}

void ExercisesAppDelegate::willPresentNotification(
    const platform::NotificationRequest&, std::function<void(platform::PresentationOptions)> completion) {
    // In front a reminder shows as an alert only: no sound, no badge.
    platform::PresentationOptions options;
    options.alert = true;
    completion(options);
}

bool ExercisesAppDelegate::pendingRemindersMatchSchedule() {
    auto& center = platform::Services::instance().localNotifications;
    if (!center) {
        return true;
    }
    QList<QDateTime> dates;
    for (const platform::NotificationRequest& request : center->pendingRequests()) {
        if (request.identifier.startsWith(QStringLiteral("Alarm_"))) {
            dates.append(request.fireDate);
        }
    }
    if (!Get_NOTIFY_State_Value(keys::kIsNotify.key())) {
        return dates.isEmpty();
    }
    if (dates.isEmpty() || dates.size() > kRemindersPerRebuild) {
        return false;
    }
    std::sort(dates.begin(), dates.end());
    // Read as the rebuild reads them, so a clamped hostile value does not make every launch rebuild.
    const int every = storedRow(Get_NOTIFY_State_Value(keys::kNotifyEvery.key()), 7) + 1;
    const QTime time(storedRow(Get_NOTIFY_State_Value(keys::kNotifyHour.key()), 24),
                     storedRow(Get_NOTIFY_State_Value(keys::kNotifyMinute.key()), 12) * 5);
    QDate previous;
    for (const QDateTime& date : dates) {
        const QDate day = date.toLocalTime().date();
        if (date != platform::localDateTime(day, time) ||
            (previous.isValid() && previous.daysTo(day) % every != 0)) {
            return false;
        }
        previous = day;
    }
    return dates.constLast() > platform::Clock::now();
}
