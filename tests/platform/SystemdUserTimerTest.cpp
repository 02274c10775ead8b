/*
 * Checks the unit text that SystemdUserTimer produces and the files that its update() leaves on
 * disk. A small parser reads the ExecStart= value back into words, so the first test can compare
 * the path that comes out with the one that went in. That test then runs the parsed command as a
 * real process and, where systemd-analyze is installed, has it verify the unit too. The other two
 * tests make update() fail, once through the path and once through a file size limit, and look at
 * its result, the folder and the log.
 */
#include "platform/desktop/SystemdUserTimer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using platform::SystemdUserTimer;

namespace {

// A file that cannot be opened reads the same as an empty one, so a test that compares two
// readings must first assert that one of them is not empty.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The QFile closes on return, which flushes it, so the caller can run or verify the file right
// away. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// systemd's reading of an ExecStart= value: specifiers, then words with quotes and C escapes, then "$$".
// nullopt where systemd would substitute something (a specifier or a variable) or refuse the line.
std::optional<QStringList> execArguments(const QString& value) {
    // Specifiers go first, over the whole value: "100%% fit" becomes "100% fit", while "%h" or a
    // percent sign at the end gives nullopt.
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'%') {
            if (i + 1 >= value.size() || value[i + 1] != u'%') {
                return std::nullopt;
            }
            ++i;
        }
        text += value[i];
    }
    QStringList words;
    qsizetype i = 0;
    while (true) {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        QString word;
        // Null means outside quotes; otherwise this holds the mark that opened them. The other
        // kind of mark is then plain text, so "it's" in double quotes keeps its apostrophe. Quotes
        // may open in mid-word: a"b c"d is the one word "ab cd".
        QChar quote;
        for (; i < text.size(); ++i) {
            const QChar c = text[i];
            if (quote.isNull() && (c == u' ' || c == u'\t')) {
                break;
            }
            if (c == u'"' || c == u'\'') {
                if (quote.isNull()) {
                    quote = c;
                    continue;
                }
                if (quote == c) {
                    quote = QChar();
                    continue;
                }
            }
            if (c == u'\\') {
                if (++i >= text.size()) {
                    return std::nullopt;
                }
                const QChar e = text[i];
                if (e == u'n') {
                    word += u'\n';
                } else if (e == u't') {
                    word += u'\t';
                } else if (e == u'\\' || e == u'"' || e == u'\'') {
                    word += e;
                } else if (e == u'x' && i + 2 < text.size()) {
                    // Two hex digits make one UTF-16 unit: \x41 gives A. A character that takes
                    // several UTF-8 bytes is not put together from such escapes, so it matches the
                    // path only when the unit holds it as it is.
                    bool ok = false;
                    word += QChar(text.mid(i + 1, 2).toUShort(&ok, 16));
                    if (!ok) {
                        return std::nullopt;
                    }
                    i += 2;
                } else {
                    return std::nullopt;
                }
                continue;
            }
            word += c;
        }
        if (!quote.isNull()) {
            return std::nullopt;
        }
        // Dollar signs are looked at once the word is unquoted: "$$HOME" becomes "$HOME", and a
        // single "$" before anything else gives nullopt.
        QString expanded;
        for (qsizetype k = 0; k < word.size(); ++k) {
            if (word[k] == u'$') {
                if (k + 1 >= word.size() || word[k + 1] != u'$') {
                    return std::nullopt;
                }
                ++k;
            }
            expanded += word[k];
        }
        words.append(expanded);
    }
    return words;
}

// Takes the first ExecStart= line and no later one, so a second line smuggled in by a path has to
// be caught by the newline count in the test. Without such a line the result has no words and the
// check for four fails.
QString execStartOf(const QString& unit) {
    for (const QString& line : unit.split(u'\n')) {
        if (line.startsWith("ExecStart=")) {
            return line.mid(QStringLiteral("ExecStart=").size());
        }
    }
    return {};
}

// One folder per path, so a newline or a quote sits in a folder's name as in the file's.
const char* const kPaths[] = {
    "/opt/Workout Trainer/bin/workout-trainer",
    "/opt/100% fit/workout-trainer",
    "/opt/$HOME/${USER}/workout-trainer",
    "/opt/say \"hi\"/it's/workout-trainer",
    "/opt/back\\slash/workout-trainer",
    "/opt/tab\there/workout-trainer",
    "/opt/a\nExecStart=/usr/bin/touch /tmp/PWNED\nb/workout-trainer",
    "/opt/Übungen ☀/workout-trainer",
    "/opt/a=b; c/workout-trainer",
    "/opt/%h %n/workout-trainer",
};

TEST(SystemdUnits, EveryPathSystemdCanRunIsNamedExactlyAndRuns) {
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Numbers the files of each round, so what an earlier path left behind cannot pass for the
    // result of a later one.
    int n = 0;
    for (const char* raw : kPaths) {
        const QString path = root.path() + QString::fromUtf8(raw);
        SCOPED_TRACE(path.toStdString());
        const QString text = SystemdUserTimer::serviceUnitText(path);
        ASSERT_FALSE(text.isEmpty());
        // The path with two newlines in it would bring this to at least 8 if they were written
        // raw.
        EXPECT_EQ(text.count(u'\n'), 6) << text.toStdString(); // no line of its own for any part of it
        const std::optional<QStringList> arguments = execArguments(execStartOf(text));
        ASSERT_TRUE(arguments.has_value()) << text.toStdString();
        // The path has to arrive as one word, the fourth; a space that was not quoted would raise
        // the count.
        ASSERT_EQ(arguments->size(), 4) << arguments->join(" | ").toStdString();
        EXPECT_EQ(arguments->at(0), "/bin/sh");
        EXPECT_EQ(arguments->at(3), path);

        // The command as the user manager would start it reaches a trainer at that path.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        const QString said = root.filePath(QStringLiteral("said-%1").arg(n));
        // The script writes its arguments, joined by spaces and without a final newline, to the
        // file named in SAID, so the comparison below also fails on an extra argument.
        ASSERT_TRUE(writeFile(path, "#!/bin/sh\nprintf '%s' \"$*\" > \"$SAID\"\n"));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SAID", said);
        process.setProcessEnvironment(environment);
        // QProcess hands over the list without parsing it again, so the shell gets the very words
        // that were read from the unit.
        process.start(arguments->at(0), arguments->mid(1));
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(readAll(said), SystemdUserTimer::deliveryArgument());

        if (!analyze.isEmpty()) {
            const QString unit = root.filePath(QStringLiteral("wt-check-%1.service").arg(n));
            ASSERT_TRUE(writeFile(unit, text.toUtf8()));
            QProcess verify;
            QProcessEnvironment verifyEnvironment = QProcessEnvironment::systemEnvironment();
            verifyEnvironment.insert("XDG_RUNTIME_DIR", runtime.path());
            verify.setProcessEnvironment(verifyEnvironment);
            // Warnings go to the error channel and need not change the exit code; merged, they
            // make the check for empty output fail.
            verify.setProcessChannelMode(QProcess::MergedChannels);
            verify.start(analyze, {"verify", "--user", unit});
            ASSERT_TRUE(verify.waitForFinished(30000));
            const QString said2 = QString::fromUtf8(verify.readAll());
            EXPECT_EQ(verify.exitCode(), 0) << said2.toStdString();
            EXPECT_TRUE(said2.trimmed().isEmpty()) << said2.toStdString();
        }
        ++n;
    }
}

TEST(SystemdUnits, APathThatCannotBeNamedIsRefusedWithALogLineAndNoUnits) {
    const QString relative = QStringLiteral("bin/workout-trainer");
    // U+FFFD is what decoding puts in place of bytes it cannot read, so the file's real name can
    // no longer be told from the string.
    const QString undecodable = QStringLiteral("/opt/bad") + QChar::ReplacementCharacter + "/workout-trainer";
    for (const QString& path : {relative, undecodable}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(SystemdUserTimer::serviceUnitText(path).isEmpty());
        const QString folder = testsupport::configHome() + "/units-refused";
        SystemdUserTimer timer(folder, path);
        // Cleared after construction, so the count below covers the two updates alone: both are
        // refused, but the line appears once.
        testsupport::clearLog();
        EXPECT_FALSE(timer.update({QDateTime::currentDateTime().addDays(1)}));
        EXPECT_FALSE(timer.update({QDateTime::currentDateTime().addDays(2)}));
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + SystemdUserTimer::serviceName()));
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + SystemdUserTimer::timerName()));
        EXPECT_EQ(testsupport::logCount("Reminder timer: the trainer's path " + path +
                                        " cannot be named in a systemd unit; reminders are delivered "
                                        "only while the trainer runs"),
                  1);
    }
}

TEST(SystemdUnits, OnAFullDiskTheOldUnitsStayWholeAndTheLogSaysSo) {
    const QString folder = testsupport::configHome() + "/units-full";
    SystemdUserTimer timer(folder, "/opt/Workout Trainer/bin/workout-trainer");
    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    ASSERT_TRUE(timer.update({tomorrow}));
    const QString timerPath = folder + "/" + SystemdUserTimer::timerName();
    const QString servicePath = folder + "/" + SystemdUserTimer::serviceName();
    const QString oldTimer = readAll(timerPath);
    const QString oldService = readAll(servicePath);
    ASSERT_FALSE(oldTimer.isEmpty());

    testsupport::setFileSizeLimit(64);
    // Three dates instead of one make the new timer text differ from the old, so a rewritten file
    // could not compare equal.
    const bool written = timer.update({tomorrow, tomorrow.addDays(1), tomorrow.addDays(2)});
    // Lifted before the first check, so that nothing later in the process is held to 64 bytes.
    testsupport::setFileSizeLimit(-1);
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(timerPath), oldTimer);
    EXPECT_EQ(readAll(servicePath), oldService);
    const QStringList lines = testsupport::logLines().filter("Reminder timer: cannot write " + timerPath);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.constFirst().endsWith("; the units already there stay"))
        << lines.constFirst().toStdString();
    // Also looks for hidden files that begin with the timer's name, such as a half-written
    // temporary one left beside it.
    EXPECT_TRUE(
        QDir(folder).entryList({SystemdUserTimer::timerName() + ".*"}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
