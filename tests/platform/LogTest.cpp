#include "platform/foundation/Log.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// Names and values from outside go into log lines as they are; a control character in one must not
// start a line of its own that reads as the system's.
TEST(Log, ControlCharactersInALineAreWrittenEscaped) {
    const struct {
        QString line;
        QString written;
    } cases[] = {
        {QStringLiteral("Media library: skipped bad\nMedia library: fake line.mp3"),
         QStringLiteral("Media library: skipped bad\\nMedia library: fake line.mp3")},
        {QStringLiteral("a\rb\tc"), QStringLiteral("a\\rb\\tc")},
        {QStringLiteral("bell\x07 escape\x1b[2J delete\x7f"),
         QStringLiteral("bell\\x07 escape\\x1b[2J delete\\x7f")},
        {QString::fromUtf8("C1 \xc2\x85 and separators \xe2\x80\xa8\xe2\x80\xa9"),
         QStringLiteral("C1 \\x85 and separators \\u2028\\u2029")},
        {QString::fromUtf8("kept: caf\xc3\xa9 \xe2\x9c\x93 back\\slash"),
         QString::fromUtf8("kept: caf\xc3\xa9 \xe2\x9c\x93 back\\slash")},
    };
    for (const auto& c : cases) {
        testsupport::clearLog();
        platform::log(c.line);
        EXPECT_EQ(testsupport::logLines(), QStringList{c.written}) << c.written.toStdString();
    }
}

// A block whose own format spans lines keeps its breaks, and only those.
TEST(Log, ABlockKeepsItsLineBreaksAndEscapesTheRest) {
    platform::logBlock(QStringLiteral("{\n    Title = \"a\x1b[2Jb\";\n}\r"));
    EXPECT_EQ(testsupport::logLines(), QStringList{QStringLiteral("{\n    Title = \"a\\x1b[2Jb\";\n}\\r")});
}
