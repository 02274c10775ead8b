#pragma once

#include "core/AchievementIndex.h"
#include "core/ExerciseProperties.h"
#include "core/ST_SessionResult.h"
#include "core/UserDatabaseHolder.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/LocalNotificationService.h"
#include "platform/foundation/MediaLibrary.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace platform {
class NavigationController;
class ViewController;
class Window;
} // namespace platform

// The application delegate and the program's shared hub: database paths, the exercise catalogue, the
// running session's results and the screens that must outlive a pop; from the launch on, also the
// delegate of the local notifications.
class ExercisesAppDelegate : public platform::ApplicationDelegate,
                             public platform::LocalNotificationDelegate,
                             public UserDatabaseHolder {
public:
    using RootFactory = std::function<std::shared_ptr<platform::ViewController>()>;

    // Builds the window and the navigation stack whose root `makeRoot` supplies.
    explicit ExercisesAppDelegate(RootFactory makeRoot);
    ~ExercisesAppDelegate() override;

    // The delegate of the shared application, or nullptr.
    static ExercisesAppDelegate* shared();

    void applicationDidFinishLaunching(platform::Application& application) override;
    void applicationDidBecomeActive(platform::Application& application) override;
    void applicationWillResignActive(platform::Application& application) override;
    void applicationDidEnterBackground(platform::Application& application) override;
    void applicationWillTerminate(platform::Application& application) override;

    QString userDatabasePath() const override { return userDataDBPath; }

    // True when it created the user database now.
    bool checkAndCreateDatabase();
    void setInitialBodyWeight();
    void ScreenDimTimerCalled();
    void App_Cleanup();

    // Exercise catalogue.
    void loadData();
    std::optional<QString> getExerciseName(int exerciseId);
    std::optional<QString> getExerciseUnit(int exerciseId);
    // Several look-ups in one go share one reader (core/ExerciseTargets.h).
    int getExerciseTarget(int exerciseId);
    // While the launch builds an older file's indexes: whether these reads still read every row, so that
    // a screen waits for their index instead of freezing the window.
    bool indexPending(AchievementIndexBuilder::Reads reads) const;
    int getDifficulty(int* exerciseSeconds, int* restSeconds);
    const std::optional<std::map<int, ExerciseProperties>>& exercises() const { return m_exercises; }

    void Add_Session_Result(const ST_SessionResult& result);

    // Background music: the picked songs, the player's queue built from them, and plays.
    std::optional<platform::MediaItem> getSong(quint64 persistentID);
    void StoreSongsInFile(const std::vector<platform::MediaItem>& songs);
    void ReadSongsFromFile();
    void Music_Play();
    void Music_Delayed_Play();
    // Stops the player and drops the delayed plays still pending, so that a stop is not undone seconds
    // later.
    void Music_Stop();
    // The library announced itself or changed: the rebuild it could not do yet, or the picks it no
    // longer holds dropped from the list and the queue.
    void songLibraryDidChange();

    // Reminders: rebuilt from the stored schedule, ten dated requests from today on.
    void Set_Local_Notifications();
    // interval in seconds, a whole number of days; the series steps by calendar days.
    void Add_Local_Notifications(int hour, int minute, qint64 interval);
    void scheduleNotificationForDate(const QDateTime& date);
    // The stored text; nullopt when absent.
    std::optional<QString> Get_NOTIFY_State_Value(const QString& key);
    // nullopt removes the key.
    void Save_NOTIFY_State(const QString& key, const std::optional<QString>& value);
    void willPresentNotification(const platform::NotificationRequest& request,
                                 std::function<void(platform::PresentationOptions)> completion) override;
    // The date's text in reminder identifiers: universal time with its offset.
    // Whether the pending reminders are those the stored schedule makes: none while off, else a series
    // at the stored time and interval with one still to come. A kill between the writes of a rebuild
    // leaves them apart.
    bool pendingRemindersMatchSchedule();
    static QString notificationDateText(const QDateTime& date);

    QString databasePath;
    QString userDataDBPath;
    std::unique_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigationController;
    std::shared_ptr<platform::ViewController> ExerciseView;
    std::shared_ptr<platform::ViewController> Restpage;
    std::shared_ptr<platform::ViewController> InfoView;
    // Persistent identifiers of the picked songs that the last rebuild found, in pick order.
    std::vector<quint64> selectedSongs;
    bool musicOn = false;
    bool shuffleOn = false;
    std::vector<ST_SessionResult> m_arrSessionResult;
    int m_iSessionIdForCompletedMarking = 0;
    // Adds the index to a database of an older version, after the first paint.
    std::unique_ptr<AchievementIndexBuilder> m_indexBuilder;

private:
    std::optional<std::map<int, ExerciseProperties>> m_exercises;
    // The target of the delayed plays, so that a stop cancels exactly those.
    char m_delayedPlays = 0;
    // The last rebuild found the library not read yet.
    bool m_songsAwaitLibrary = false;
};
