/*
 * Starts and ends the trainer inside a test, leads it from the home screen to an exercise, and can
 * put an altered resource bundle in the place of the main one. Each launch first resets the global
 * workout state, then launches, activates and lets one second pass. A changed bundle becomes the
 * main one only when its constructor is done, so it has to exist before the code that is to read
 * from it runs.
 */
#include "WorkoutFixture.h"

#include "TestSupport.h"
#include "app/AppAssembly.h"

#include "core/Database.h"
#include "core/WorkoutState.h"

#include "workout/ExerciseViewController.h"
#include "workout/StartPreviewViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace testsupport {

LaunchedTrainer::LaunchedTrainer() {
    resetWorkoutState();
    m_delegate = app::makeApplicationDelegate();
    m_application = std::make_unique<platform::Application>(m_delegate);
    m_application->launch();
    m_application->becomeActive();
    advance(1);
}

LaunchedTrainer::~LaunchedTrainer() {
    // The application ends before the delegate it was built with; the clock then runs what is
    // still pending, so that it is not left over for a later launch.
    m_application.reset();
    m_delegate.reset();
    clock().runPending();
}

void WorkoutTest::SetUp() {
    launch();
}

void WorkoutTest::launch() {
    m_launch = std::make_unique<LaunchedTrainer>();
}

void WorkoutTest::TearDown() {
    m_launch.reset();
}

QWidget* WorkoutTest::window() {
    return delegate().window.get();
}

ExerciseViewController* WorkoutTest::startWorkoutFromHome() {
    platform::UserDefaults::standard().setBool("Male", true);
    EXPECT_TRUE(tap(platform::localized("START"), window()));
    const bool previewReady = waitFor([&] {
        auto* preview = topAs<StartPreviewViewController>();
        return preview && preview->m_ctrlBtnStart->isEnabled() && preview->m_ctrlBtnStart->isVisible();
    });
    EXPECT_TRUE(previewReady);
    if (!previewReady || !tap(topAs<StartPreviewViewController>()->m_ctrlBtnStart)) {
        return nullptr;
    }
    EXPECT_TRUE(waitFor([&] { return topAs<ExerciseViewController>() != nullptr; }));
    EXPECT_TRUE(waitFor([&] { return findButton(platform::localized("Lang_OK"), window()) != nullptr; }));
    EXPECT_TRUE(tap(platform::localized("Lang_OK"), window()));
    // The exercise screen is handed out only once the answered hint is gone.
    EXPECT_TRUE(waitFor([&] { return navigation().presentedViewController() == nullptr; }));
    return topAs<ExerciseViewController>();
}

ChangedBundle::ChangedBundle(const std::function<void(const QString&)>& change)
    : m_path(homePath() + "/changed-bundle") {
    const QString shipped = platform::Bundle::main().bundlePath();
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = m_path + "/" + QDir(shipped).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        // The database alone is a real copy, since a write through a link would reach the shipped
        // file. QFile::copy takes over the source's permissions, so owner write is set explicitly.
        if (QFileInfo(file).fileName() == "Exercise.sql") {
            QFile::copy(file, target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            QFile::link(file, target);
        }
    }
    change(databasePath());
    platform::Bundle::setMainPath(m_path);
}

ChangedBundle::~ChangedBundle() {
    platform::Bundle::setMainPath({});
}

std::vector<int> shippedMalePlan(int sessionNumber) {
    std::vector<int> ids;
    db::Connection connection(platform::Bundle::main().pathForResource("Exercise.sql"),
                              db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare("select * from session where session_id=?");
    statement.bindInt(1, sessionNumber);
    if (statement.step()) {
        // Column 0 is skipped; a session without a row gives an empty list.
        for (int column = 1; column <= 6; ++column) {
            ids.push_back(statement.columnInt(column));
        }
    }
    return ids;
}

} // namespace testsupport
