#pragma once

#include "core/ExerciseProperties.h"
#include "core/ST_SessionResult.h"

#include "platform/Application.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AchievementIndexBuilder;

namespace db {
class Connection;
}

namespace platform {
class NavigationController;
class ViewController;
class Window;
} // namespace platform

// The application delegate and the program's shared hub: database paths, the exercise catalogue, the
// running session's results and the screens that must outlive a pop.
class ExercisesAppDelegate : public platform::ApplicationDelegate {
public:
    using RootFactory = std::function<std::shared_ptr<platform::ViewController>()>;

    // Builds the window and the navigation stack whose root `makeRoot` supplies.
    explicit ExercisesAppDelegate(RootFactory makeRoot);
    ~ExercisesAppDelegate() override;

    // The delegate of the shared application, or nullptr.
    static ExercisesAppDelegate* shared();
    // Where the user database lives for the current user.
    static QString standardUserDataDBPath();

    void applicationDidFinishLaunching(platform::Application& application) override;
    void applicationDidBecomeActive(platform::Application& application) override;
    void applicationWillResignActive(platform::Application& application) override;
    void applicationDidEnterBackground(platform::Application& application) override;
    void applicationWillTerminate(platform::Application& application) override;

    // True when it created the user database now.
    bool checkAndCreateDatabase();
    void setInitialBodyWeight();
    void ScreenDimTimerCalled();
    void App_Cleanup();

    // Exercise catalogue.
    void loadData();
    std::optional<QString> getExerciseName(int exerciseId);
    std::optional<QString> getExerciseUnit(int exerciseId);
    int getExerciseTarget(int exerciseId);
    // The same on a connection to the user database that several look-ups share.
    int getExerciseTarget(int exerciseId, db::Connection& connection);
    int getDifficulty(int* exerciseSeconds, int* restSeconds);
    const std::optional<std::map<int, ExerciseProperties>>& exercises() const { return m_exercises; }

    void Add_Session_Result(const ST_SessionResult& result);

    // Music and reminders; they come with the settings screens.
    void Music_Play();
    void ReadSongsFromFile();
    void StoreSongsInFile(const QVariantList& songs);
    void Set_Local_Notifications();
    QString Get_NOTIFY_State_Value(const QString& key);
    void Save_NOTIFY_State(const QString& key, const QString& value);

    QString databasePath;
    QString userDataDBPath;
    std::unique_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigationController;
    std::shared_ptr<platform::ViewController> ExerciseView;
    std::shared_ptr<platform::ViewController> Restpage;
    std::shared_ptr<platform::ViewController> InfoView;
    QVariantList selectedSongs;
    bool musicOn = false;
    bool shuffleOn = false;
    std::vector<ST_SessionResult> m_arrSessionResult;
    int m_iSessionIdForCompletedMarking = 0;
    // Adds the index to a database of an older version, after the first paint.
    std::unique_ptr<AchievementIndexBuilder> m_indexBuilder;

private:
    std::optional<std::map<int, ExerciseProperties>> m_exercises;
};
