#include "Fakes.h"
#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileRecovery.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/InputBlocker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <csignal>
#include <sys/resource.h>

namespace testsupport {
namespace {

struct State {
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<platform::VirtualClock> clock;
    QStringList log;
    QStringList homes;
};
State& state() {
    static State s;
    return s;
}

// Fresh home, defaults, clock, fakes and log for every test.
class FreshWorld : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        auto& s = state();
        s.home = std::make_unique<QTemporaryDir>();
        const QString home = s.home->path();
        QDir().mkpath(home + "/data");
        QDir().mkpath(home + "/config");
        QDir().mkpath(home + "/cache");
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
        qputenv("XDG_CACHE_HOME", (home + "/cache").toUtf8());
        s.log.clear();
        platform::Log::setSink([](const QString& line) { state().log.append(line); });
        s.clock = std::make_unique<platform::VirtualClock>();
        platform::UserDefaults::resetStandard();
        // What an earlier test set aside is not this one's to tell.
        platform::FileRecovery::takeSetAside();
        platform::NotificationCenter::defaultCenter().reset();
        platform::Services::instance().reset();
        screenSaver();
        soundEffects();
        urlOpener();
        badge();
        mailComposer();
        storeReview();
        localNotifications();
        mediaLibrary();
        musicPlayer();
        platform::Device::setIdiom(platform::UserInterfaceIdiom::Phone);
        platform::Device::setSystemVersion(std::nullopt);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        setFileSizeLimit(-1);
        auto& s = state();
        // Let deferred releases run while the test's objects still make sense.
        s.clock->runPending();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->close();
        }
        platform::NotificationCenter::defaultCenter().reset();
        s.clock.reset();
        // A launch's settings go to disk on a worker; removed under it, the home would come back.
        platform::UserDefaults::standard().synchronize();
        platform::Log::setSink({});
        s.homes.append(s.home->path());
        s.home.reset();
    }
};

// The program's own temporary folder, for what would otherwise land in /tmp beside it (Qt's runtime
// folder, sound servers' sockets); made before anything asks for it and removed with the program.
std::unique_ptr<QTemporaryDir> makeRuntimeFolder() {
    auto folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/wt-tests-runtime-XXXXXX"));
    if (folder->isValid()) {
        QFile::setPermissions(folder->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", folder->path().toUtf8());
    }
    return folder;
}

// Every test's home is gone once the program ends, also after a failed test; a home that came back
// fails the run, so that a late write into it is seen.
int checkHomesRemoved() {
    platform::UserDefaults::resetStandard();
    int left = 0;
    for (const QString& home : state().homes) {
        if (QFileInfo::exists(home)) {
            // What is in it names the late writer.
            QStringList files;
            QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                files << it.next().mid(home.size() + 1);
            }
            std::fprintf(stderr, "Left behind: %s (%s)\n", qPrintable(home), qPrintable(files.join(", ")));
            QDir(home).removeRecursively();
            ++left;
        }
    }
    return left;
}

} // namespace

platform::VirtualClock& clock() {
    return *state().clock;
}
QString homePath() {
    return state().home->path();
}
QString dataHome() {
    return homePath() + "/data";
}
QString userDatabase() {
    return dataHome() + QStringLiteral("/" WT_BUNDLE_ID "/UserData.sql");
}
QString configHome() {
    return homePath() + "/config";
}
const QStringList& logLines() {
    return state().log;
}
int logCount(const QString& line) {
    return static_cast<int>(state().log.count(line));
}
void clearLog() {
    state().log.clear();
}
void setFileSizeLimit(long long bytes) {
    // A write past the limit then fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes < 0 ? limit.rlim_max : static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}
void advance(platform::Seconds by) {
    clock().advance(by);
}

bool sliding() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* w) { return platform::InputBlocker::isBlocked(w); });
}

QAbstractButton* findButton(const QString& text, QWidget* root) {
    QList<QWidget*> roots;
    if (root) {
        roots.append(root);
    } else {
        roots = QApplication::topLevelWidgets();
    }
    for (QWidget* r : roots) {
        QList<QAbstractButton*> buttons = r->findChildren<QAbstractButton*>();
        if (auto* self = qobject_cast<QAbstractButton*>(r)) {
            buttons.prepend(self);
        }
        for (QAbstractButton* b : buttons) {
            if (b->text() == text && b->isVisible() && b->isEnabled()) {
                return b;
            }
        }
    }
    return nullptr;
}

QLabel* findLabel(const QString& text, QWidget* root) {
    const QList<QWidget*> roots = root ? QList<QWidget*>{root} : QApplication::topLevelWidgets();
    for (QWidget* r : roots) {
        for (QLabel* label : r->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisible()) {
                return label;
            }
        }
    }
    return nullptr;
}

bool tap(QAbstractButton* button) {
    if (!button || !button->isVisible() || !button->isEnabled()) {
        ADD_FAILURE() << "button not visible and enabled";
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool tap(const QString& text, QWidget* root) {
    QAbstractButton* button = findButton(text, root);
    if (!button) {
        ADD_FAILURE() << "no visible, enabled button " << text.toStdString();
        return false;
    }
    return tap(button);
}

bool answerLinkNotOpened(const QUrl& url) {
    // As a user answers it: once it has come in.
    advance(1);
    const QString told =
        platform::format(platform::localized(QStringLiteral("Lang_CannotOpenLink_Alert")), {url.toString()});
    // The link may carry break chances (zero-width spaces) to wrap in the alert.
    const auto shown = [&told] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->isVisible() && QString(label->text()).remove(QChar(0x200B)) == told) {
                    return true;
                }
            }
        }
        return false;
    };
    if (!shown()) {
        ADD_FAILURE() << "no alert saying " << told.toStdString();
        return false;
    }
    const bool answered = tap(platform::localized(QStringLiteral("Lang_OK")));
    advance(1);
    return answered && !shown();
}

} // namespace testsupport

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QTemporaryDir> runtime = testsupport::makeRuntimeFolder();
    QApplication app(argc, argv);
    platform::Bundle::setMainPath({});
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::FreshWorld);
    const int result = RUN_ALL_TESTS();
    return testsupport::checkHomesRemoved() > 0 ? 1 : result;
}
