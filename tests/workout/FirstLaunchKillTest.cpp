#include "TestSupport.h"
#include "WatchedChild.h"
#include "WorkoutFixture.h"
#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/StartPreviewViewController.h"

#include "core/Database.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <signal.h>
#include <sys/inotify.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

using platform::localized;
using testsupport::advance;
using testsupport::tap;
using testsupport::waitFor;

namespace {

const QString kId = QStringLiteral("org.workouttrainer.WorkoutTrainer");

QString dataFolder() {
    return testsupport::dataHome() + "/" + kId;
}
QString configFolder() {
    return testsupport::configHome() + "/" + kId;
}
QString settingsName() {
    return kId + ".plist";
}

// What the trainer did: a log line, or a file event in its data or settings folder.
using Event = testsupport::WatchedChild::Event;

// The real trainer on this test's home, without a session bus; its log lines and what it does to its
// files are followed, so a test waits on them instead of on the clock.
class Trainer : public testsupport::WatchedChild {
public:
    Trainer() : WatchedChild({dataFolder(), configFolder()}, IN_CREATE | IN_MODIFY | IN_MOVED_TO) {
        start({WT_TRAINER_EXE}, {"DBUS_SESSION_BUS_ADDRESS="});
    }
    // SIGTERM, as the desktop ends it; the exit code, or -1 when it did not end by itself.
    int terminate() { return finish(SIGTERM); }
};

struct KillPoint {
    const char* name;
    std::function<bool(const Event&)> reached;
};

std::function<bool(const Event&)> fileEvent(const QString& name, uint32_t mask) {
    return [name, mask](const Event& e) { return e.file == name && (e.mask & mask); };
}
std::function<bool(const Event&)> logLine(const QString& line) {
    return [line](const Event& e) { return e.line == line; };
}

// Each where the launch does it; the kill lands as soon as the test learns of it, a little later.
// Settings and reminders are written to an unnamed file that is linked into place, through a temporary
// name when the file exists.
const KillPoint kPoints[] = {
    {"RemindersLockAppears", fileEvent("Reminders.running.lock", IN_CREATE)},
    {"UserDatabaseAppears", fileEvent("UserData.sql", IN_CREATE)},
    {"JournalAppears", fileEvent("UserData.sql-journal", IN_CREATE)},
    {"UserDatabaseWritten", fileEvent("UserData.sql", IN_MODIFY)},
    {"SettingsFirstLand", fileEvent(settingsName(), IN_CREATE)},
    {"HomeAppears", logLine("viewWillAppear")},
    {"PendingNotificationsLocked", fileEvent("PendingNotifications.json.lock", IN_CREATE)},
    {"PendingNotificationsLand", fileEvent("PendingNotifications.json", IN_CREATE)},
    {"SettingsTemporaryAppears",
     [](const Event& e) { return e.file.startsWith(settingsName() + ".") && (e.mask & IN_CREATE); }},
    {"SettingsReplaced", fileEvent(settingsName(), IN_MOVED_TO)},
    {"Active", logLine("applicationDidBecomeActive")},
};

QStringList achievementColumns() {
    QStringList columns;
    db::Connection connection(dataFolder() + "/UserData.sql", db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare("PRAGMA table_info(Achievement)");
    while (statement.step()) {
        columns << statement.columnText(1);
    }
    return columns;
}

std::vector<std::pair<int, int>> savedResults() {
    std::vector<std::pair<int, int>> rows;
    db::Connection connection(dataFolder() + "/UserData.sql", db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare("SELECT ExerciseId, Achieved FROM Achievement");
    while (statement.step()) {
        rows.emplace_back(statement.columnInt(0), statement.columnInt(1));
    }
    return rows;
}

QStringList settingsTemporaries() {
    return QDir(configFolder()).entryList({settingsName() + ".*"}, QDir::Files | QDir::Hidden);
}

} // namespace

// The real trainer killed at a point of its very first launch, then started again; then, launched once
// more, the user does an exercise and saves it.
class FirstLaunchKill : public testsupport::WorkoutTest, public ::testing::WithParamInterface<KillPoint> {
protected:
    // The launch comes after the real processes.
    void SetUp() override {
        // Present but empty, as a desktop may leave them, so the trainer's files can be watched.
        QDir().mkpath(dataFolder());
        QDir().mkpath(configFolder());
    }

    // START, the gender, Start, the exercise to its end and Save, as a user does.
    void saveOneResult() {
        ASSERT_TRUE(tap(localized("START"), window()));
        ASSERT_TRUE(waitFor([&] { return navigation().presentedViewController() != nullptr; }));
        ASSERT_TRUE(tap(localized("Lang_Male"), window()));
        ASSERT_TRUE(waitFor([&] {
            auto* preview = topAs<StartPreviewViewController>();
            return preview && preview->m_ctrlBtnStart->isEnabled();
        }));
        ASSERT_TRUE(tap(localized("Lang_Start"), window()));
        ASSERT_TRUE(waitFor([&] { return topAs<ExerciseViewController>() != nullptr; }));
        // The first sessions show a hint first.
        if (waitFor([&] { return navigation().presentedViewController() != nullptr; }, 1)) {
            ASSERT_TRUE(tap(localized("Lang_OK"), window()));
        }
        ASSERT_TRUE(waitFor([&] { return testsupport::findButton(localized("Lang_START"), window()); }));
        ASSERT_TRUE(tap(localized("Lang_START"), window()));
        ASSERT_TRUE(waitFor([&] { return topAs<RestpageViewController>() != nullptr; }, 3 + 45 + 2));
        ASSERT_TRUE(tap(localized("Lang_RestPage_Save"), window()));
        advance(1);
    }
};

TEST_P(FirstLaunchKill, TheNextStartRepairsWhatTheKillLeftAndASaveLands) {
    {
        Trainer first;
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(first.waitFor(GetParam().reached))
            << "the launch never got there: " << first.lines().join("\n").toStdString();
        first.killNow();
    }
    QStringList left =
        QDir(dataFolder()).entryList(QDir::Files) + QDir(configFolder()).entryList(QDir::Files);
    std::cout << "Left by the kill: " << left.join(", ").toStdString() << "\n";

    Trainer again;
    ASSERT_TRUE(again.waitFor(logLine("applicationDidBecomeActive")))
        << "the second start did not come up: " << again.lines().join("\n").toStdString();
    EXPECT_EQ(again.terminate(), 0) << again.lines().join("\n").toStdString();
    // The reminders' lock, too, is taken again.
    EXPECT_TRUE(again.lines().filter("nothing changed").isEmpty()) << again.lines().join("\n").toStdString();
    std::cout << "The next start logged:\n  " << again.lines().join("\n  ").toStdString() << "\n";

    EXPECT_EQ(achievementColumns(), QStringList({"AchievementId", "ExerciseId", "ExerciseDate",
                                                 "ExerciseTime", "Achieved", "CalorieBurnt"}));
    EXPECT_TRUE(settingsTemporaries().isEmpty()) << settingsTemporaries().join(", ").toStdString();
    bool ok = false;
    const QVariantMap settings =
        platform::PropertyList::read(configFolder() + "/" + settingsName(), &ok).toMap();
    ASSERT_TRUE(ok);
    EXPECT_EQ(settings.value("YOUR_BODY_WEIGHT").toString(), "150.0");
    EXPECT_EQ(settings.value("YOUR_WEIGHT_UNIT").toString(), "1");
    EXPECT_EQ(settings.value("INITIAL_WEIGHT_VALUES_SET").toString(), "YES");
    EXPECT_EQ(settings.value("StartSession").toInt(), 0);
    EXPECT_TRUE(savedResults().empty());

    // Launched once more, here, where a user can tap: the save lands.
    platform::UserDefaults::resetStandard();
    launch();
    saveOneResult();
    const int firstExercise = testsupport::shippedMalePlan(1).at(0);
    EXPECT_EQ(savedResults(), (std::vector<std::pair<int, int>>{{firstExercise, 10}}));
}

INSTANTIATE_TEST_SUITE_P(EachPoint, FirstLaunchKill, ::testing::ValuesIn(kPoints),
                         [](const ::testing::TestParamInfo<KillPoint>& point) { return point.param.name; });
