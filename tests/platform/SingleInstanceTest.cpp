#include "platform/desktop/SingleInstance.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

// A fresh id per test, so that runs side by side never meet.
QString uniqueId() {
    // Short enough for a socket's path in a test's own temporary folder.
    return QStringLiteral("org.workouttrainer.T") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The other start runs on its own thread, as it would in its own process; this one keeps serving.
template <typename F> auto fromAnotherStart(F call) {
    auto answer = std::async(std::launch::async, call);
    const QDeadlineTimer deadline(5000);
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
           !deadline.hasExpired()) {
        QCoreApplication::processEvents();
    }
    return answer.get();
}

// Sets an environment variable (or unsets it, for an empty value) for one scope.
class Environment {
public:
    Environment(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)) {
        m_had = qEnvironmentVariableIsSet(name);
        value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
    }
    ~Environment() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had = false;
};

// Sockets' paths have room for about a hundred bytes.
class ShortTemporaryDir : public QTemporaryDir {
public:
    ShortTemporaryDir() : QTemporaryDir(QStringLiteral("/tmp/wt-XXXXXX")) {}
};

QString ownFolderIn(const QString& temporary) {
    return temporary + "/org.workouttrainer.WorkoutTrainer-" + QString::number(::getuid());
}

int modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Another user, for the tests that need one: only root can become it.
constexpr uid_t kOtherUid = 2002;

// Runs `body` in a child process as kOtherUid after `asRoot`; the child's exit code.
template <typename Before, typename Body> int asOtherUser(Before asRoot, Body body) {
    const pid_t child = fork();
    if (child == 0) {
        asRoot();
        if (::setresgid(kOtherUid, kOtherUid, kOtherUid) != 0 ||
            ::setresuid(kOtherUid, kOtherUid, kOtherUid) != 0) {
            _exit(100);
        }
        _exit(body());
    }
    int status = 0;
    // This process keeps serving meanwhile.
    auto done = std::async(std::launch::async, [child, &status] { ::waitpid(child, &status, 0); });
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(),
                std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
    return address;
}

} // namespace

// Nobody else can enter the folder of the lock and the socket, so nobody else can take their names
// first: the user's runtime folder, or where that is unset one of the user's own in the temporary
// folder; a runtime folder open to others is passed over.
TEST(SingleInstance, TheLockAndTheSocketLiveInAFolderOfTheUsersOwn) {
    ShortTemporaryDir scratch;
    const QString runtime = scratch.path() + "/run";
    const QString openRuntime = scratch.path() + "/open";
    const QString temporary = scratch.path() + "/tmp";
    for (const QString& folder : {runtime, openRuntime, temporary}) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    ::chmod(QFile::encodeName(openRuntime).constData(), 0777);
    const Environment tmp("TMPDIR", temporary.toUtf8());
    const struct {
        const char* what;
        QString runtime;
        QString folder;
    } cases[] = {
        {"the runtime folder", runtime, runtime},
        {"no runtime folder", QString(), ownFolderIn(temporary)},
        {"a runtime folder open to others", openRuntime, ownFolderIn(temporary)},
    };
    for (const auto& c : cases) {
        const Environment xdg("XDG_RUNTIME_DIR", c.runtime.toUtf8());
        const QString id = uniqueId();
        SingleInstance first(id, SingleInstance::Transport::LocalSocket);
        ASSERT_TRUE(first.claim()) << c.what;
        const QString socket = c.folder + "/" + SingleInstance::socketName(id);
        EXPECT_EQ(SingleInstance::socketPath(id), socket) << c.what;
        EXPECT_TRUE(QFileInfo(socket).exists()) << c.what;
        EXPECT_TRUE(QFileInfo::exists(socket + ".lock")) << c.what;
        EXPECT_EQ(modeOf(c.folder), 0700) << c.what;
        EXPECT_FALSE(fromAnotherStart([id] {
            SingleInstance second(id, SingleInstance::Transport::LocalSocket);
            return second.claim();
        })) << c.what;
    }
    EXPECT_TRUE(testsupport::logLines().filter("Single instance:").isEmpty())
        << testsupport::logLines().join("\n").toStdString();
}

// Where the folder's name is taken by something not the user's own, nothing in it is used: the trainer
// runs on without the check, as where no lock can be made at all.
TEST(SingleInstance, AFolderNotTheUsersOwnIsNotUsedAndTheTrainerRunsOn) {
    ShortTemporaryDir scratch;
    const QString own = ownFolderIn(scratch.path());
    const QString elsewhere = scratch.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
    const Environment tmp("TMPDIR", scratch.path().toUtf8());
    const Environment xdg("XDG_RUNTIME_DIR", QByteArray());
    const struct {
        const char* what;
        std::function<bool()> make;
        bool needsRoot;
    } cases[] = {
        {"a link to a folder", [&] { return QFile::link(elsewhere, own); }, false},
        {"a folder open to others",
         [&] { return QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0777) == 0; }, false},
        {"a file",
         [&] {
             QFile file(own);
             return file.open(QIODevice::WriteOnly);
         },
         false},
        {"another user's folder",
         [&] {
             return QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0700) == 0 &&
                    ::chown(QFile::encodeName(own).constData(), kOtherUid, kOtherUid) == 0;
         },
         true},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && ::getuid() != 0) {
            continue;
        }
        testsupport::clearLog();
        QFile::remove(own);
        QDir(own).removeRecursively();
        ASSERT_TRUE(c.make()) << c.what;
        const QString id = uniqueId();
        EXPECT_TRUE(SingleInstance::socketPath(id).isEmpty()) << c.what;
        SingleInstance first(id, SingleInstance::Transport::LocalSocket);
        EXPECT_TRUE(first.claim()) << c.what;
        EXPECT_EQ(
            testsupport::logLines().filter("Single instance: no private folder for the lock: " + own).size(),
            1)
            << c.what << ": " << testsupport::logLines().join("\n").toStdString();
        EXPECT_TRUE(QDir(elsewhere).isEmpty()) << c.what;
        EXPECT_FALSE(SingleInstance::activateRunning(id, SingleInstance::Transport::LocalSocket)) << c.what;
    }
    QFile::remove(own);
    ::chown(QFile::encodeName(own).constData(), ::getuid(), ::getgid());
    QDir(own).removeRecursively();
}

// Should another user reach the socket all the same, it is neither answered nor believed.
TEST(SingleInstance, AnotherUserIsNeitherAnsweredNorBelieved) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    ShortTemporaryDir scratch;
    const QString runtime = scratch.path() + "/run";
    ASSERT_TRUE(QDir().mkpath(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    const Environment xdg("XDG_RUNTIME_DIR", runtime.toUtf8());

    // A trainer of this user's, its folder and socket opened to others by hand.
    const QString id = uniqueId();
    {
        SingleInstance first(id, SingleInstance::Transport::LocalSocket);
        int activations = 0;
        QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
        ASSERT_TRUE(first.claim());
        const QString socket = SingleInstance::socketPath(id);
        ::chmod(QFile::encodeName(scratch.path()).constData(), 0711);
        ::chmod(QFile::encodeName(runtime).constData(), 0711);
        ::chmod(QFile::encodeName(socket).constData(), 0777);
        const int answer = asOtherUser(
            [] {},
            [&] {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                const sockaddr_un address = addressOf(socket);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                    return 2;
                }
                ::send(fd, "activate\n", 9, MSG_NOSIGNAL);
                pollfd watched{fd, POLLIN, 0};
                char reply[8] = {};
                const bool answered = ::poll(&watched, 1, 2000) > 0 && ::recv(fd, reply, sizeof reply, 0) > 0;
                return answered ? 1 : 0;
            });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(activations, 0);
        EXPECT_EQ(testsupport::logCount("Single instance: refused a connection from uid 2002"), 1);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
    }

    // Another user's server where this user's trainer would be: it is not asked.
    const QString socket = SingleInstance::socketPath(id);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(socket);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const pid_t server = fork();
    if (server == 0) {
        // Listening as the other user: the socket's credentials are those of its listen().
        if (::setresgid(kOtherUid, kOtherUid, kOtherUid) != 0 ||
            ::setresuid(kOtherUid, kOtherUid, kOtherUid) != 0 || ::listen(listening, 4) != 0) {
            _exit(100);
        }
        for (;;) {
            const int client = ::accept(listening, nullptr, nullptr);
            ::send(client, "ok\n", 3, MSG_NOSIGNAL);
            ::close(client);
        }
    }
    ::close(listening);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int probe = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool up =
                ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            ::close(probe);
            return up;
        },
        5000));
    testsupport::clearLog();
    EXPECT_FALSE(SingleInstance::activateRunning(id, SingleInstance::Transport::LocalSocket));
    EXPECT_EQ(testsupport::logCount("Single instance: " + socket +
                                    " is served by uid 2002, not this user; not asked"),
              1)
        << testsupport::logLines().join("\n").toStdString();
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
}

TEST(SingleInstance, ASecondStartHandsOverToTheFirstAndEnds) {
    const QString id = uniqueId();
    SingleInstance first(id, SingleInstance::Transport::LocalSocket);
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
    ASSERT_TRUE(first.claim());

    const bool secondIsPrimary = fromAnotherStart([id] {
        SingleInstance second(id, SingleInstance::Transport::LocalSocket);
        return second.claim();
    });
    EXPECT_FALSE(secondIsPrimary);
    EXPECT_EQ(activations, 1) << testsupport::logLines().join("\n").toStdString();

    // A reminder's action asks the same way.
    EXPECT_TRUE(fromAnotherStart(
        [id] { return SingleInstance::activateRunning(id, SingleInstance::Transport::LocalSocket); }));
    EXPECT_EQ(activations, 2);
}

TEST(SingleInstance, NoneRunningMeansThisOneIsFirst) {
    const QString id = uniqueId();
    EXPECT_FALSE(SingleInstance::activateRunning(id, SingleInstance::Transport::LocalSocket));
    // What a killed trainer leaves: its socket file, with nobody listening.
    {
        QLocalServer stale;
        ASSERT_TRUE(stale.listen(SingleInstance::socketPath(id)));
        stale.close();
    }
    SingleInstance instance(id, SingleInstance::Transport::LocalSocket);
    EXPECT_TRUE(instance.claim());
    EXPECT_TRUE(instance.isPrimary());
}

TEST(SingleInstance, TheFirstGoneTheNextStartIsFirst) {
    const QString id = uniqueId();
    {
        SingleInstance first(id, SingleInstance::Transport::LocalSocket);
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(id, SingleInstance::Transport::LocalSocket);
    EXPECT_TRUE(next.claim());
}

TEST(SingleInstance, AKilledFirstLeavesNothingInTheWay) {
    const QString id = uniqueId();
    const pid_t child = fork();
    if (child == 0) {
        SingleInstance first(id, SingleInstance::Transport::LocalSocket);
        first.claim();
        ::pause();
        _exit(0);
    }
    // The killed one's lock goes with it; its socket file stays behind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(SingleInstance::socketPath(id)); }, 5000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    SingleInstance next(id, SingleInstance::Transport::LocalSocket);
    EXPECT_TRUE(next.claim());
    EXPECT_FALSE(fromAnotherStart([id] {
        SingleInstance another(id, SingleInstance::Transport::LocalSocket);
        return another.claim();
    }));
}
