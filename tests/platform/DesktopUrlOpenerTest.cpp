#include "TestSupport.h"
#include "platform/foundation/Services.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Opens a link with `program` standing in for the desktop's opener; what the completion reported.
std::optional<bool> openWith(const QString& program) {
    auto opener = platform::makeDesktopUrlOpener(program);
    std::optional<bool> result;
    opener->open(QUrl(QStringLiteral("https://workouttrainer.org/rate")),
                 [&](bool opened) { result = opened; });
    // A real program runs: wait for the events of its end, however long the machine takes.
    QDeadlineTimer deadline(30000);
    while (!result && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return result;
}

} // namespace

TEST(DesktopUrlOpener, ALinkTheDesktopTakesIsReportedOpened) {
    EXPECT_EQ(openWith(QStringLiteral("true")), true);
    EXPECT_EQ(testsupport::logLines().filter(QStringLiteral("Cannot open")).size(), 0);
}

TEST(DesktopUrlOpener, ALinkNoHandlerTakesIsReportedNotOpened) {
    struct Case {
        const char* program;
    };
    // xdg-open ends with a status above 0 when no handler takes the link; a missing opener never starts.
    for (const Case& c : {Case{"false"}, Case{"/nonexistent/xdg-open"}}) {
        SCOPED_TRACE(c.program);
        testsupport::clearLog();
        EXPECT_EQ(openWith(QString::fromLatin1(c.program)), false);
        EXPECT_EQ(testsupport::logLines(),
                  QStringList{QStringLiteral("Cannot open the link https://workouttrainer.org/rate")});
    }
}
