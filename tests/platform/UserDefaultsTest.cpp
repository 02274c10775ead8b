/*
 * Checks a key-value store that keeps its values in memory and in a property list file. Tests
 * change values through the standard store, then open a second store on the same path, or reset
 * the standard one, to see what really reached the disk. Others put damaged, oversized or
 * unreadable files in place before a reset and check what the store keeps, moves aside or logs.
 * Batches gather changes into one write, done at once or in the background. File size limits
 * imitate a full disk and must be lifted again before a later write can succeed.
 */
#include "platform/foundation/UserDefaults.h"
#include "TestSupport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>

#include <gtest/gtest.h>

#include <limits>

#include <sys/fsuid.h>
#include <unistd.h>

using platform::UserDefaults;

namespace {

QString storeFolder() {
    return QFileInfo(UserDefaults::standardFilePath()).absolutePath();
}

QStringList filesInStoreFolder() {
    // Hidden files are listed too, so a temporary file whose name starts with a dot would not go
    // unnoticed.
    return QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // A failed assertion leaves only this helper, not the test that called it; the test then runs
    // on and fails at its own checks.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // The file is closed when this object goes out of scope, so the bytes are written out by the
    // time the function returns.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty one. Where that
    // matters, the caller first checks that the bytes are not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(UserDefaultsTest, TheStoreLivesInTheConfigurationFolder) {
    EXPECT_EQ(testsupport::configHome() +
                  "/org.workouttrainer.WorkoutTrainer/org.workouttrainer.WorkoutTrainer.plist",
              UserDefaults::standardFilePath());
    EXPECT_EQ(UserDefaults::standardFilePath(), UserDefaults::standard().filePath());
}

TEST(UserDefaultsTest, ValuesReadAsTextNumberAndBoolean) {
    // Integers stop at the top of their range instead of wrapping: twenty nines read as this
    // maximum, while the same text reads as 1e20 as a real.
    const qint64 max = std::numeric_limits<qint64>::max();
    const struct {
        QVariant value;
        // Numbers read as their shortest text, so 3.0 gives "3", and Booleans give "1" or "0".
        // Lists, maps, raw bytes and absent values have no text and give an empty one.
        QString text;
        // Text is read from its start, past blanks and a sign, up to the first character that is
        // no digit: "  -42 kg" gives -42, "3.7" gives 3 and "1e3" gives 1. Text without leading
        // digits gives 0.
        qint64 integer;
        // Unlike the integer, the real takes in fraction and exponent, so "1e3" is 1000. The word
        // "inf" still counts as no number and gives 0.
        double real;
        // In these rows text is true when its integer part is not 0, or when it is YES or true, so
        // ".5" is false. A stored double is true whenever it is not zero, so 0.1 is true though
        // its integer is 0.
        bool boolean;
    } cases[] = {
        {QStringLiteral("abc"), "abc", 0, 0.0, false},
        {QStringLiteral("12abc"), "12abc", 12, 12.0, true},
        {QStringLiteral("3.7"), "3.7", 3, 3.7, true},
        {QStringLiteral("  -42 kg"), "  -42 kg", -42, -42.0, true},
        {QStringLiteral("150.0"), "150.0", 150, 150.0, true},
        {QStringLiteral(".5"), ".5", 0, 0.5, false},
        {QStringLiteral("1e3"), "1e3", 1, 1000.0, true},
        {QStringLiteral("YES"), "YES", 0, 0.0, true},
        {QStringLiteral("true"), "true", 0, 0.0, true},
        {QStringLiteral("NO"), "NO", 0, 0.0, false},
        {QStringLiteral("OVER"), "OVER", 0, 0.0, false},
        {QStringLiteral("1"), "1", 1, 1.0, true},
        {QStringLiteral("0"), "0", 0, 0.0, false},
        {QStringLiteral("007"), "007", 7, 7.0, true},
        {QStringLiteral("inf"), "inf", 0, 0.0, false},
        {QStringLiteral("99999999999999999999"), "99999999999999999999", max, 1e20, true},
        {QString(), "", 0, 0.0, false},
        {QVariant::fromValue<qlonglong>(3), "3", 3, 3.0, true},
        {QVariant::fromValue<qlonglong>(0), "0", 0, 0.0, false},
        {QVariant::fromValue<qlonglong>(-8), "-8", -8, -8.0, true},
        {7, "7", 7, 7.0, true},
        {150.5, "150.5", 150, 150.5, true},
        {3.0, "3", 3, 3.0, true},
        {-0.25, "-0.25", 0, -0.25, true},
        {0.1, "0.1", 0, 0.1, true},
        {1000000.0, "1000000", 1000000, 1000000.0, true},
        {true, "1", 1, 1.0, true},
        {false, "0", 0, 0.0, false},
        {QVariantList{1, 2}, "", 0, 0.0, false},
        {QVariantMap{{"a", 1}}, "", 0, 0.0, false},
        {QByteArray("12"), "", 0, 0.0, false},
        {QVariant(), "", 0, 0.0, false},
    };
    UserDefaults& store = UserDefaults::standard();
    for (const auto& c : cases) {
        // An absent value has no type name, and a std::string must not be built from a null
        // pointer, hence the check first.
        const std::string what =
            c.value.typeName() ? std::string(c.value.typeName()) + " " + c.value.toString().toStdString()
                               : std::string("absent");
        EXPECT_EQ(c.text, UserDefaults::textOf(c.value)) << what;
        EXPECT_EQ(c.integer, UserDefaults::integerOf(c.value)) << what;
        EXPECT_DOUBLE_EQ(c.real, UserDefaults::realOf(c.value)) << what;
        EXPECT_EQ(c.boolean, UserDefaults::boolOf(c.value)) << what;

        // The store's readers give the same, also after a reopen.
        store.setObject("key", c.value);
        // This store shares no memory with the first one, so what it gives was read from the file.
        const UserDefaults reopened(UserDefaults::standardFilePath());
        // The cast gives both pointers the same type, as the list in braces needs one common
        // element type.
        for (const UserDefaults* s : {static_cast<const UserDefaults*>(&store), &reopened}) {
            EXPECT_EQ(c.text, s->string("key")) << what;
            EXPECT_EQ(c.integer, s->integer("key")) << what;
            EXPECT_DOUBLE_EQ(c.real, s->real("key")) << what;
            EXPECT_EQ(c.boolean, s->boolean("key")) << what;
        }
    }
}

TEST(UserDefaultsTest, TypesSurviveAReopen) {
    UserDefaults& store = UserDefaults::standard();
    store.setString("text", "150.0");
    store.setInteger("integer", 3);
    // This is 1099511627776, too large for 32 bits, so a narrower integer on the way would lose
    // it.
    store.setInteger("large", Q_INT64_C(1) << 40);
    // A plain int comes back as a 64-bit integer: the value survives, its width does not.
    store.setObject("int", 12);
    // A whole number stored as a double must not turn into an integer in the file, nor the
    // Booleans below into 1 and 0.
    store.setDouble("real", 3.0);
    store.setDouble("fraction", 70.25);
    store.setBool("yes", true);
    store.setBool("no", false);
    const QVariantList list{QStringLiteral("a"), QVariant::fromValue<qlonglong>(2), 2.5, false,
                            QVariantMap{{"nested", QVariantList{}}}};
    store.setArray("list", list);

    // The standard store is built anew from the file. References taken before this call are not
    // used after it.
    UserDefaults::resetStandard();
    const UserDefaults& reopened = UserDefaults::standard();
    const struct {
        const char* key;
        QMetaType::Type type;
        QVariant value;
    } expected[] = {
        {"text", QMetaType::QString, QStringLiteral("150.0")},
        {"integer", QMetaType::LongLong, QVariant::fromValue<qlonglong>(3)},
        {"large", QMetaType::LongLong, QVariant::fromValue<qlonglong>(Q_INT64_C(1) << 40)},
        {"int", QMetaType::LongLong, QVariant::fromValue<qlonglong>(12)},
        {"real", QMetaType::Double, 3.0},
        {"fraction", QMetaType::Double, 70.25},
        {"yes", QMetaType::Bool, true},
        {"no", QMetaType::Bool, false},
        {"list", QMetaType::QVariantList, list},
    };
    for (const auto& e : expected) {
        const QVariant value = reopened.object(e.key);
        // The type is checked apart from the value because QVariant compares numbers across types:
        // an integer 3 equals a double 3.0.
        EXPECT_EQ(e.type, value.typeId()) << e.key << " came back as " << value.typeName();
        EXPECT_EQ(e.value, value) << e.key;
    }
    const QVariantList back = reopened.array("list");
    // The positions read below must exist, so a wrong size ends the test here.
    ASSERT_EQ(5, back.size());
    EXPECT_EQ(QMetaType::LongLong, back.at(1).typeId());
    EXPECT_EQ(QMetaType::Double, back.at(2).typeId());
    EXPECT_EQ(QMetaType::Bool, back.at(3).typeId());
    EXPECT_EQ(QMetaType::QVariantMap, back.at(4).typeId());
    // A key holding another type and a key that is missing both read as an empty list.
    EXPECT_TRUE(reopened.array("text").isEmpty());
    EXPECT_TRUE(reopened.array("missing").isEmpty());
}

TEST(UserDefaultsTest, AChangeThatReturnedIsOnDisk) {
    // The test starts without the folder, so the store has to create it before its first value can
    // be saved.
    EXPECT_FALSE(QFileInfo::exists(storeFolder()));
    UserDefaults& store = UserDefaults::standard();
    store.setString("YOUR_BODY_WEIGHT", "80");
    store.setString("YOUR_WEIGHT_UNIT", "0");
    store.removeObject("YOUR_WEIGHT_UNIT");
    // Removing a key that was never there must pass quietly; the log is checked to be empty below.
    store.removeObject("never written");

    // A second store on the same file, as a restarted process would open it.
    const UserDefaults other(UserDefaults::standardFilePath());
    EXPECT_EQ("80", other.string("YOUR_BODY_WEIGHT"));
    EXPECT_FALSE(other.contains("YOUR_WEIGHT_UNIT"));
    EXPECT_TRUE(store.synchronize());
    // Just the store's own file may remain, with no temporary file beside it.
    EXPECT_EQ(QStringList{"org.workouttrainer.WorkoutTrainer.plist"}, filesInStoreFolder());
    EXPECT_TRUE(testsupport::logLines().isEmpty()) << testsupport::logLines().join('\n').toStdString();
}

TEST(UserDefaultsTest, SeveralValuesGoToDiskInOneWrite) {
    UserDefaults& store = UserDefaults::standard();
    store.setString("gone", "soon");
    // Taken after the first write, so the counts below measure only what setObjects adds.
    const int before = store.writeCount();
    // One call both sets and removes: an entry without a value deletes its key. All three changes
    // together must cost a single write.
    store.setObjects({{"YOUR_BODY_WEIGHT", "150.0"}, {"YOUR_WEIGHT_UNIT", 1}, {"gone", QVariant()}});
    EXPECT_EQ(store.writeCount(), before + 1);
    const UserDefaults other(UserDefaults::standardFilePath());
    EXPECT_EQ("150.0", other.string("YOUR_BODY_WEIGHT"));
    EXPECT_EQ(1, other.integer("YOUR_WEIGHT_UNIT"));
    EXPECT_FALSE(other.contains("gone"));
    // Nothing changed, nothing written.
    store.setObjects({{"never there", QVariant()}});
    EXPECT_EQ(store.writeCount(), before + 1);
}

TEST(UserDefaultsTest, SettingNoValueRemovesTheKey) {
    UserDefaults& store = UserDefaults::standard();
    store.setString("k", "v");
    // An invalid QVariant means removal here, not a stored empty value.
    store.setObject("k", QVariant());
    EXPECT_FALSE(store.contains("k"));
    EXPECT_FALSE(UserDefaults(UserDefaults::standardFilePath()).contains("k"));
}

TEST(UserDefaultsTest, AValueWithoutAPropertyListFormIsRefused) {
    UserDefaults& store = UserDefaults::standard();
    store.setString("k", "kept");
    // A refused value leaves the old one in place. This differs from an invalid QVariant, which
    // would remove the key.
    store.setObject("k", QPoint(1, 2));
    // One element that cannot be stored refuses the whole list. The message names the type of the
    // list, not that of the element.
    store.setObject("list", QVariantList{1, QPoint(3, 4)});

    EXPECT_EQ("kept", store.string("k"));
    EXPECT_FALSE(store.contains("list"));
    EXPECT_EQ(1, testsupport::logCount("User defaults cannot store a value of type QPoint under k"));
    EXPECT_EQ(1, testsupport::logCount("User defaults cannot store a value of type QVariantList under list"));
    EXPECT_EQ("kept", UserDefaults(UserDefaults::standardFilePath()).string("k"));
}

TEST(UserDefaultsTest, AValueLongerThanTheLimitIsRefused) {
    UserDefaults& store = UserDefaults::standard();
    const QString longest(UserDefaults::kMaxValueSize, QLatin1Char('x'));
    // The limit itself is still allowed: 4096 characters are stored, and the next line's 4097 are
    // refused without touching them.
    store.setString("k", longest);
    store.setString("k", longest + "x");
    // Neither string is too long alone, but lengths inside a list count together: 10 and 4096 make
    // 4106, which is over the limit.
    store.setArray("list", {longest.left(10), longest});

    // Compared as a plain condition, so a failure does not print thousands of characters.
    EXPECT_TRUE(longest == store.string("k"));
    EXPECT_FALSE(store.contains("list"));
    EXPECT_EQ(1, testsupport::logCount("User defaults cannot store a value longer than 4096 under k"));
    EXPECT_EQ(1, testsupport::logCount("User defaults cannot store a value longer than 4096 under list"));
    EXPECT_TRUE(longest == UserDefaults(UserDefaults::standardFilePath()).string("k"));
}

TEST(UserDefaultsTest, ALongerValueInTheFileIsLeftOutAndTheRestRead) {
    const QString path = UserDefaults::standardFilePath();
    // The file is written past the store, so the limit on setting values plays no part and the
    // reader has to apply its own. The list holds exactly the longest allowed size and must
    // therefore stay.
    writeFile(path, platform::PropertyList::toXml(QVariantMap{
                        {"YOUR_BODY_WEIGHT", "80"},
                        {"huge", QString(100000, QLatin1Char('x'))},
                        {"list", QVariantList{QString(UserDefaults::kMaxValueSize, QLatin1Char('y'))}}}));
    UserDefaults::resetStandard();
    UserDefaults& store = UserDefaults::standard();

    EXPECT_EQ("80", store.string("YOUR_BODY_WEIGHT"));
    EXPECT_TRUE(store.contains("list"));
    EXPECT_FALSE(store.contains("huge"));
    // This is the whole log: one oversized value is dropped, but the file does not count as
    // damaged and is not moved.
    EXPECT_EQ(QStringList{"User defaults: the value under huge is longer than 4096; left out"},
              testsupport::logLines());
}

TEST(UserDefaultsTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    // A correct beginning shared by most cases, so that each fails for its own reason and not for
    // a bad header.
    const QByteArray xmlStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    // The cases range from plain text to well-formed lists. The cut-off one must not be rescued in
    // part, the array is valid but has no keys, and the last one holds a readable weight and is
    // refused for its size alone. Even an empty file counts as damaged.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not a property list", "YOUR_BODY_WEIGHT=80\n"},
        {"cut off", xmlStart + "<dict>\n<key>YOUR_BODY_WEIGHT</key>\n<string>8"},
        {"an array, not a dictionary", xmlStart + "<array><string>80</string></array>\n</plist>\n"},
        {"empty", QByteArray()},
        // libplist alone would free so deep a tree recursively and exhaust the stack.
        {"arrays nested 180000 deep", xmlStart + QByteArray("<array>").repeated(180000) +
                                          QByteArray("</array>").repeated(180000) + "</plist>\n"},
        {"longer than the limit",
         xmlStart + "<dict>\n<key>YOUR_BODY_WEIGHT</key>\n<string>80</string>\n<key>pad</key>\n<data>" +
             QByteArray(platform::PropertyList::kMaxBytes, 'A') + "</data>\n</dict>\n</plist>\n"},
    };
    const QString path = UserDefaults::standardFilePath();
    for (const auto& c : cases) {
        testsupport::clearLog();
        // The name of a moved file carries the time in seconds. Without this step the cases would
        // share one name, and the bytes read back would be those of the first.
        testsupport::advance(1);
        writeFile(path, c.bytes);

        UserDefaults::resetStandard();
        UserDefaults& store = UserDefaults::standard();

        EXPECT_FALSE(store.contains("YOUR_BODY_WEIGHT")) << c.what;
        // The file is moved, not copied, so the old path is free for a new store.
        EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
        // The expected name is built from the same clock the store reads, so the clock must not
        // have moved on between the reset and this line.
        const QString aside =
            path + ".damaged-" + platform::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // Nothing of the damaged file is lost: the moved one holds the same bytes.
        EXPECT_EQ(c.bytes, readFile(aside)) << c.what;
        EXPECT_EQ(QStringList{"User defaults file was damaged; moved to " + aside}, testsupport::logLines())
            << c.what;

        // The empty store works as a fresh one.
        store.setString("YOUR_BODY_WEIGHT", "70");
        EXPECT_EQ("70", UserDefaults(path).string("YOUR_BODY_WEIGHT")) << c.what;
        QFile::remove(path);
    }
}

TEST(UserDefaultsTest, TwoDamagedFilesInOneSecondAreBothKept) {
    const QString path = UserDefaults::standardFilePath();
    writeFile(path, "first");
    // No call to standard() stands between the two resets, so the reset itself has to open the
    // store and move the file away. Otherwise "first" would simply be overwritten by the next
    // line.
    UserDefaults::resetStandard();
    writeFile(path, "second");
    UserDefaults::resetStandard();

    const QString aside =
        path + ".damaged-" + platform::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    EXPECT_EQ("first", readFile(aside));
    // The first file keeps the plain name and the second gets a number, so neither replaces the
    // other.
    EXPECT_EQ("second", readFile(aside + "-2"));
    // One message for each moved file.
    EXPECT_EQ(2, testsupport::logLines().size());
}

TEST(UserDefaultsTest, AWriteThatFailsKeepsTheOldFile) {
    const QString path = UserDefaults::standardFilePath();
    UserDefaults& store = UserDefaults::standard();
    store.setString("YOUR_BODY_WEIGHT", "80");
    store.setString("Male", "YES");
    const QByteArray before = readFile(path);
    // Without this check an unreadable file would pass: it reads as empty before and after, and
    // the comparison below would hold for nothing.
    ASSERT_FALSE(before.isEmpty());
    testsupport::clearLog();

    // A full disk: the new text does not fit.
    testsupport::setFileSizeLimit(16);
    // The new value changes the memory at once, but the write behind it runs into the limit of 16
    // bytes.
    store.setString("YOUR_BODY_WEIGHT", "81");
    // The failure is told here: the change is still not on disk, and writing it cannot succeed
    // while the limit stands.
    EXPECT_FALSE(store.synchronize());
    // A value of -1 lifts the limit, which the later writes need.
    testsupport::setFileSizeLimit(-1);

    // The old file may be replaced only by a complete new one. Writing straight into it would have
    // left at most 16 bytes.
    EXPECT_EQ(before, readFile(path));
    EXPECT_EQ(QStringList{"org.workouttrainer.WorkoutTrainer.plist"}, filesInStoreFolder());
    // Setting the value and synchronizing may each report the failure, so the count is only a
    // lower bound.
    EXPECT_GE(testsupport::logLines().filter("User defaults could not be written").size(), 1);
    // In memory the change stands, and the next write that fits stores it.
    EXPECT_EQ("81", store.string("YOUR_BODY_WEIGHT"));
    // No value is set again here: the store still knows that a change is waiting and writes it
    // now.
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ("81", UserDefaults(path).string("YOUR_BODY_WEIGHT"));
    EXPECT_EQ("YES", UserDefaults(path).string("Male"));
}

namespace {

// Makes `path` writable but not readable for this process, also when the tests run as root: root
// reads every file, so the test then looks at it through the file system as an ordinary user.
class UnreadableFile {
public:
    explicit UnreadableFile(const QString& path) : m_path(path) {
        // Only the right to write is left. For an ordinary user this is already enough to make
        // reading fail.
        QFile::setPermissions(path, QFile::WriteOwner);
        // Root passes over permission bits, and only root may hand files to another user, so the
        // switch below is for root alone.
        if (::geteuid() == 0) {
            const QByteArray file = path.toLocal8Bit();
            const QByteArray folder = QFileInfo(path).absolutePath().toLocal8Bit();
            // The whole way down must be passable for that user.
            const QString home = QFileInfo(testsupport::homePath()).absoluteFilePath();
            // Climbs from the file's folder up to the home folder, adding the right to pass
            // through for other users. It ends at the first parent whose path no longer starts
            // with the home path.
            for (QString dir = QFileInfo(path).absolutePath(); dir.startsWith(home);
                 dir = QFileInfo(dir).absolutePath()) {
                QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ExeOther);
            }
            // The new user needs to own the folder as well, because moving a file aside and
            // creating a new one both need write access to the folder, not to the file.
            EXPECT_EQ(::chown(folder.constData(), kNobody, kNobody), 0);
            // As the owner of the file, the new user meets the owner bits, which allow writing but
            // not reading.
            EXPECT_EQ(::chown(file.constData(), kNobody, kNobody), 0);
            // The group too: with root's group the group bits, not the others', would apply.
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
            // Remembered so that the destructor restores the ids only if they were changed here.
            m_switched = true;
        }
    }
    // Puts back root's file system ids but not the owners or permissions. On Linux these ids
    // belong to the calling thread, so the file is unreadable only for work done on the thread
    // that created this object.
    ~UnreadableFile() {
        if (m_switched) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }

private:
    static constexpr uid_t kNobody = 65534;
    QString m_path;
    bool m_switched = false;
};

} // namespace

TEST(UserDefaultsTest, AFileThatCannotBeReadIsMovedAsideBeforeAnyWrite) {
    const QString path = UserDefaults::standardFilePath();
    {
        // Kept in a block of its own, as this reference is not to be used after the reset further
        // down.
        UserDefaults& store = UserDefaults::standard();
        store.setString("YOUR_BODY_WEIGHT", "80");
    }
    const QByteArray before = readFile(path);
    QStringList files;
    {
        // This has to come before the reset, which is when the store tries to read the file.
        UnreadableFile unreadable(path);
        UserDefaults::resetStandard();
        UserDefaults& store = UserDefaults::standard();
        EXPECT_FALSE(store.contains("YOUR_BODY_WEIGHT"));
        // This write creates a new file. With the old one still in place it would have replaced 80
        // with a list that never held it.
        store.setString("Male", "YES");
        files = filesInStoreFolder();
    }
    // The new store file and the old one moved aside; the paths below rely on both being there.
    ASSERT_EQ(files.size(), 2) << testsupport::logLines().join("\n").toStdString();
    const QString aside = QFileInfo(path).absolutePath() + "/" + files.filter(".damaged-").value(0);
    // The moved file kept its write-only permissions, so the test has to grant reading before it
    // can compare the bytes.
    QFile::setPermissions(aside, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(before, readFile(aside));
    EXPECT_EQ("YES", UserDefaults(path).string("Male"));
}

TEST(UserDefaultsTest, TemporaryFilesLeftByAKillAreRemovedWhenTheStoreOpens) {
    const QString path = UserDefaults::standardFilePath();
    // A proper file exists first, to show that the cleaning leaves it and its value alone.
    UserDefaults::standard().setString("k", "v");
    // Both leftovers carry the store's full file name, a dot and six more characters. One holds a
    // partial text and the other nothing, so it is the name that marks them, not the content.
    writeFile(path + ".Ab3dE9", "<?xml version=\"1.0\"?>");
    writeFile(path + ".zZzZzZ", "");
    // Not ours: kept.
    writeFile(path + ".damaged-20240101-000000", "x");
    writeFile(storeFolder() + "/notes.txt", "x");
    // The store is opened anew, which is when leftovers are removed.
    UserDefaults::resetStandard();
    EXPECT_EQ("v", UserDefaults::standard().string("k"));
    QStringList files = filesInStoreFolder();
    // Sorted so that the comparison does not depend on the order of the listing.
    files.sort();
    EXPECT_EQ(files, (QStringList{"notes.txt", "org.workouttrainer.WorkoutTrainer.plist",
                                  "org.workouttrainer.WorkoutTrainer.plist.damaged-20240101-000000"}));
}

TEST(UserDefaultsTest, ABatchWritesItsChangesOnceWhenItEnds) {
    UserDefaults& store = UserDefaults::standard();
    const int before = store.writeCount();
    {
        // The batch lasts until its block closes, and the changes made meanwhile are written at
        // that point.
        const UserDefaults::Batch batch(store);
        store.setString("YOUR_BODY_WEIGHT", "150.0");
        {
            // Batches nest: when this one ends the outer one is still open, so nothing is written
            // yet.
            const UserDefaults::Batch inner(store);
            store.setObjects({{"IMPROVE_VERSION", "1.0"}, {"IMPROVE_STATUS", "1"}});
        }
        // Inside a batch this reports success without writing anything, as the unchanged count
        // below shows.
        EXPECT_TRUE(store.synchronize());
        // Kept in memory meanwhile.
        EXPECT_EQ(store.string("IMPROVE_STATUS"), "1");
        EXPECT_EQ(store.writeCount(), before);
        // A store opened on the file sees nothing of the batch yet, so a process ending here would
        // lose these changes.
        EXPECT_FALSE(UserDefaults(UserDefaults::standardFilePath()).contains("YOUR_BODY_WEIGHT"));
    }
    // Three values from two nested batches arrive in one write.
    EXPECT_EQ(store.writeCount(), before + 1);
    const UserDefaults other(UserDefaults::standardFilePath());
    EXPECT_EQ(other.string("YOUR_BODY_WEIGHT"), "150.0");
    EXPECT_EQ(other.string("IMPROVE_STATUS"), "1");
    // A batch without changes writes nothing.
    { const UserDefaults::Batch idle(store); }
    EXPECT_EQ(store.writeCount(), before + 1);
}

TEST(UserDefaultsTest, ABatchWrittenInBackgroundLandsWholeAndBeforeTheNextWrite) {
    const QString path = UserDefaults::standardFilePath();
    UserDefaults& store = UserDefaults::standard();
    const int before = store.writeCount();
    {
        // The batch gathers changes as usual, but its single write is left to a worker when the
        // block ends.
        const UserDefaults::Batch batch(store, UserDefaults::Batch::Write::InBackground);
        store.setString("YOUR_BODY_WEIGHT", "150.0");
        store.setString("YOUR_WEIGHT_UNIT", "1");
    }
    // Read from memory at once; one write.
    EXPECT_EQ(store.string("YOUR_WEIGHT_UNIT"), "1");
    // Read without synchronizing first: the write has to be counted as soon as the batch has
    // ended.
    EXPECT_EQ(store.writeCount(), before + 1);
    // The next change goes to disk after the batch's, never under it.
    store.setString("YOUR_WEIGHT_UNIT", "0");
    // Ensures that both writes are done before the file is opened by another store.
    EXPECT_TRUE(store.synchronize());
    const UserDefaults other(path);
    EXPECT_EQ(other.string("YOUR_BODY_WEIGHT"), "150.0");
    EXPECT_EQ(other.string("YOUR_WEIGHT_UNIT"), "0");
    EXPECT_EQ(QStringList{"org.workouttrainer.WorkoutTrainer.plist"}, filesInStoreFolder());
}

TEST(UserDefaultsTest, ABatchWrittenInBackgroundIsOnDiskWhenTheStoreEnds) {
    {
        const UserDefaults::Batch batch(UserDefaults::standard(), UserDefaults::Batch::Write::InBackground);
        UserDefaults::standard().setString("INITIAL_WEIGHT_VALUES_SET", "YES");
    }
    // No synchronize comes before this: ending the old store must itself wait for the write in the
    // background, or the value would be missing from the file that is read next.
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().string("INITIAL_WEIGHT_VALUES_SET"), "YES");
}

TEST(UserDefaultsTest, ABackgroundWriteThatFailsIsToldAndTriedAgain) {
    const QString path = UserDefaults::standardFilePath();
    UserDefaults& store = UserDefaults::standard();
    // Written normally first, so that there is an old file which the failing write must leave
    // whole.
    store.setString("Male", "YES");
    const QByteArray before = readFile(path);
    testsupport::clearLog();
    // A full disk while the worker writes.
    testsupport::setFileSizeLimit(16);
    {
        // The limit is set before the batch, because the worker may start writing the moment the
        // block closes.
        const UserDefaults::Batch batch(store, UserDefaults::Batch::Write::InBackground);
        store.setString("YOUR_BODY_WEIGHT", "150.0");
    }
    // Waits for the worker and tells of its failure. The limit may be lifted only after this,
    // since a worker still running would otherwise write without it and succeed.
    EXPECT_FALSE(store.synchronize());
    testsupport::setFileSizeLimit(-1);
    // A failed write in the background leaves the old file just as a direct one does.
    EXPECT_EQ(before, readFile(path));
    EXPECT_GE(testsupport::logLines().filter("User defaults could not be written").size(), 1);
    // The lost change was kept as unsaved, so this call writes it although nothing new was set.
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ("150.0", UserDefaults(path).string("YOUR_BODY_WEIGHT"));
}
