#include "platform/UserDefaults.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>

#include <gtest/gtest.h>

#include <limits>

using platform::UserDefaults;

namespace {

QString storeFolder() {
    return QFileInfo(UserDefaults::standardFilePath()).absolutePath();
}

QStringList filesInStoreFolder() {
    return QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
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
    const qint64 max = std::numeric_limits<qint64>::max();
    const struct {
        QVariant value;
        QString text;
        qint64 integer;
        double real;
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
        const std::string what =
            c.value.typeName() ? std::string(c.value.typeName()) + " " + c.value.toString().toStdString()
                               : std::string("absent");
        EXPECT_EQ(c.text, UserDefaults::textOf(c.value)) << what;
        EXPECT_EQ(c.integer, UserDefaults::integerOf(c.value)) << what;
        EXPECT_DOUBLE_EQ(c.real, UserDefaults::realOf(c.value)) << what;
        EXPECT_EQ(c.boolean, UserDefaults::boolOf(c.value)) << what;

        // The store's readers give the same, also after a reopen.
        store.setObject("key", c.value);
        const UserDefaults reopened(UserDefaults::standardFilePath());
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
    store.setInteger("large", Q_INT64_C(1) << 40);
    store.setObject("int", 12);
    store.setDouble("real", 3.0);
    store.setDouble("fraction", 70.25);
    store.setBool("yes", true);
    store.setBool("no", false);
    const QVariantList list{QStringLiteral("a"), QVariant::fromValue<qlonglong>(2), 2.5, false,
                            QVariantMap{{"nested", QVariantList{}}}};
    store.setArray("list", list);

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
        EXPECT_EQ(e.type, value.typeId()) << e.key << " came back as " << value.typeName();
        EXPECT_EQ(e.value, value) << e.key;
    }
    const QVariantList back = reopened.array("list");
    ASSERT_EQ(5, back.size());
    EXPECT_EQ(QMetaType::LongLong, back.at(1).typeId());
    EXPECT_EQ(QMetaType::Double, back.at(2).typeId());
    EXPECT_EQ(QMetaType::Bool, back.at(3).typeId());
    EXPECT_EQ(QMetaType::QVariantMap, back.at(4).typeId());
    EXPECT_TRUE(reopened.array("text").isEmpty());
    EXPECT_TRUE(reopened.array("missing").isEmpty());
}

TEST(UserDefaultsTest, AChangeThatReturnedIsOnDisk) {
    EXPECT_FALSE(QFileInfo::exists(storeFolder()));
    UserDefaults& store = UserDefaults::standard();
    store.setString("YOUR_BODY_WEIGHT", "80");
    store.setString("YOUR_WEIGHT_UNIT", "0");
    store.removeObject("YOUR_WEIGHT_UNIT");
    store.removeObject("never written");

    // A second store on the same file, as a restarted process would open it.
    const UserDefaults other(UserDefaults::standardFilePath());
    EXPECT_EQ("80", other.string("YOUR_BODY_WEIGHT"));
    EXPECT_FALSE(other.contains("YOUR_WEIGHT_UNIT"));
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(QStringList{"org.workouttrainer.WorkoutTrainer.plist"}, filesInStoreFolder());
    EXPECT_TRUE(testsupport::logLines().isEmpty()) << testsupport::logLines().join('\n').toStdString();
}

TEST(UserDefaultsTest, SeveralValuesGoToDiskInOneWrite) {
    UserDefaults& store = UserDefaults::standard();
    store.setString("gone", "soon");
    const int before = store.writeCount();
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
    store.setObject("k", QVariant());
    EXPECT_FALSE(store.contains("k"));
    EXPECT_FALSE(UserDefaults(UserDefaults::standardFilePath()).contains("k"));
}

TEST(UserDefaultsTest, AValueWithoutAPropertyListFormIsRefused) {
    UserDefaults& store = UserDefaults::standard();
    store.setString("k", "kept");
    store.setObject("k", QPoint(1, 2));
    store.setObject("list", QVariantList{1, QPoint(3, 4)});

    EXPECT_EQ("kept", store.string("k"));
    EXPECT_FALSE(store.contains("list"));
    EXPECT_EQ(1, testsupport::logCount("User defaults cannot store a value of type QPoint under k"));
    EXPECT_EQ(1, testsupport::logCount("User defaults cannot store a value of type QVariantList under list"));
    EXPECT_EQ("kept", UserDefaults(UserDefaults::standardFilePath()).string("k"));
}

TEST(UserDefaultsTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    const QByteArray xmlStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not a property list", "YOUR_BODY_WEIGHT=80\n"},
        {"cut off", xmlStart + "<dict>\n<key>YOUR_BODY_WEIGHT</key>\n<string>8"},
        {"an array, not a dictionary", xmlStart + "<array><string>80</string></array>\n</plist>\n"},
        {"empty", QByteArray()},
    };
    const QString path = UserDefaults::standardFilePath();
    for (const auto& c : cases) {
        testsupport::clearLog();
        testsupport::advance(1);
        writeFile(path, c.bytes);

        UserDefaults::resetStandard();
        UserDefaults& store = UserDefaults::standard();

        EXPECT_FALSE(store.contains("YOUR_BODY_WEIGHT")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
        const QString aside =
            path + ".damaged-" + platform::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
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
    UserDefaults::resetStandard();
    writeFile(path, "second");
    UserDefaults::resetStandard();

    const QString aside =
        path + ".damaged-" + platform::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    EXPECT_EQ("first", readFile(aside));
    EXPECT_EQ("second", readFile(aside + "-2"));
    EXPECT_EQ(2, testsupport::logLines().size());
}
