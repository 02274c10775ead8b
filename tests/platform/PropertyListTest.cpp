/*
 * Checks that property lists come back unchanged after being written, that the XML and binary
 * forms are both read, and that broken or abusive input gives an invalid QVariant with `ok` set to
 * false. Helpers build the inputs: binaryList lays out objects with their offset table and
 * trailer, and nestedXml stacks arrays to a chosen depth. expectSame compares whole trees with
 * their types. Tests that need files keep them under testsupport::homePath().
 */
#include "platform/foundation/PropertyList.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using platform::PropertyList::fromData;
using platform::PropertyList::read;
using platform::PropertyList::write;

namespace {

// {"count": 3, "data": <00 01 02>, "list": [1, "two", {"deep": false}], "name": "Ding", "neg": -7,
//  "on": true, "ratio": 1.5, "when": 2020-05-17 08:30:00 UTC}, written by another plist writer.
const char kBinary[] =
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xd8\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x11\x12\x13\x14"
    "\x15\x55\x63\x6f\x75\x6e\x74\x54\x64\x61\x74\x61\x54\x6c\x69\x73\x74\x54\x6e\x61\x6d\x65\x53\x6e"
    "\x65\x67\x52\x6f\x6e\x55\x72\x61\x74\x69\x6f\x54\x77\x68\x65\x6e\x10\x03\x43\x00\x01\x02\xa3\x0c"
    "\x0d\x0e\x10\x01\x53\x74\x77\x6f\xd1\x0f\x10\x54\x64\x65\x65\x70\x08\x54\x44\x69\x6e\x67\x13\xff"
    "\xff\xff\xff\xff\xff\xff\xf9\x09\x23\x3f\xf8\x00\x00\x00\x00\x00\x00\x33\x41\xc2\x38\x96\xc4\x00"
    "\x00\x00\x08\x19\x1f\x24\x29\x2e\x32\x35\x3b\x40\x42\x46\x4a\x4c\x50\x53\x58\x59\x5e\x67\x68\x71"
    "\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x16\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x7a";

// The length is passed explicitly because the data contains zero bytes. One is taken off for the
// terminator that the compiler adds to the literal.
QByteArray binary() {
    return QByteArray(kBinary, sizeof(kBinary) - 1);
}

// Fills from the last byte backwards, taking the low eight bits each time: 300 in two bytes
// becomes 01 2c. Bits that do not fit in `size` are dropped.
QByteArray bigEndian(quint64 value, int size) {
    QByteArray out(size, '\0');
    for (int i = size - 1; i >= 0; --i, value >>= 8) {
        out[i] = static_cast<char>(value & 0xff);
    }
    return out;
}

// A binary list of encoded objects, object 0 at the top; references take `refSize` bytes.
QByteArray binaryList(const QList<QByteArray>& objects, int refSize = 1) {
    QByteArray out = "bplist00";
    QList<qsizetype> offsets;
    for (const QByteArray& object : objects) {
        // Noted before the object is added, so it is where the object starts. The first one is at
        // 8, right after the header.
        offsets.append(out.size());
        out += object;
    }
    const qsizetype table = out.size();
    for (qsizetype offset : offsets) {
        // Four bytes per offset, which must agree with the char(4) in the trailer below.
        out += bigEndian(static_cast<quint64>(offset), 4);
    }
    // The trailer is 32 bytes: six unused ones, the width of an offset, the width of a reference,
    // then the object count, the index of the top object and the position of the table, eight
    // bytes each. `refSize` is only recorded here; the caller has to encode its references in that
    // width.
    out += QByteArray(6, '\0') + char(4) + char(refSize) +
           bigEndian(static_cast<quint64>(objects.size()), 8) + bigEndian(0, 8) +
           bigEndian(static_cast<quint64>(table), 8);
    return out;
}

// `depth` counts the arrays alone: nestedXml(2) holds two of them, one inside the other, around a
// single true.
QByteArray nestedXml(int depth) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" +
           QByteArray("<array>").repeated(depth) + "<true/>" + QByteArray("</array>").repeated(depth) +
           "</plist>\n";
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// QVariant's == compares numbers across types; this one also wants the same type at every level.
void expectSame(const QVariant& expected, const QVariant& actual,
                const QString& where = QStringLiteral("root")) {
    // A failed ASSERT leaves only this call, so the remaining entries of the enclosing container
    // are still compared.
    ASSERT_EQ(expected.typeId(), actual.typeId()) << where.toStdString() << ": " << actual.typeName();
    if (expected.typeId() == QMetaType::QVariantMap) {
        const QVariantMap e = expected.toMap();
        const QVariantMap a = actual.toMap();
        // Equal key lists make the lookups below reliable: value() would hide a missing key behind
        // an invalid QVariant.
        ASSERT_EQ(e.keys(), a.keys()) << where.toStdString();
        for (auto it = e.cbegin(); it != e.cend(); ++it) {
            // The path grows with each level, for example root.list[2].deep, so a failure names
            // the entry that differs.
            expectSame(it.value(), a.value(it.key()), where + QLatin1Char('.') + it.key());
        }
    } else if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList e = expected.toList();
        const QVariantList a = actual.toList();
        // Without equal sizes a.at(i) could run past the end.
        ASSERT_EQ(e.size(), a.size()) << where.toStdString();
        for (qsizetype i = 0; i < e.size(); ++i) {
            expectSame(e.at(i), a.at(i), where + QStringLiteral("[%1]").arg(i));
        }
    } else {
        EXPECT_EQ(expected, actual) << where.toStdString();
    }
}

// Hidden files are listed as well, so a temporary file left behind under a dotted name would be
// noticed.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

TEST(PropertyListTest, NestedValuesSurviveAWriteAndARead) {
    // Several values are picked for what a careless round trip would lose. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so the integer must not pass through one. 3.0 has to
    // come back as a real, not as an integer, and the text contains markup characters, a tab and a
    // CR LF pair.
    const QVariantMap value{
        {"text", QStringLiteral("a <b> & \"c\" 'd' é 😀\ttab\r\nline")},
        {"empty text", QString()},
        {"integer", QVariant::fromValue<qlonglong>(3)},
        {"negative", QVariant::fromValue<qlonglong>(-42)},
        {"large", QVariant::fromValue<qlonglong>(Q_INT64_C(9007199254740993))},
        {"real", 0.1},
        {"whole real", 3.0},
        {"tiny real", -1.25e-300},
        {"yes", true},
        {"no", false},
        {"date", utc(2024, 2, 29, 23, 59, 58)},
        {"old date", utc(1999, 12, 31, 12, 0, 0)},
        {"data", QByteArray("\x00\xff\x10", 3)},
        {"list", QVariantList{QVariant::fromValue<qlonglong>(1), QStringLiteral("two"),
                              QVariantMap{{"deep", QVariantList{}}}, QVariantMap{}}},
    };
    // The folders in between are left for write to create.
    const QString path = testsupport::homePath() + "/new/folder/values.plist";
    ASSERT_TRUE(write(path, value));

    bool ok = false;
    expectSame(value, read(path, &ok));
    EXPECT_TRUE(ok);
    // Only the finished file may remain, with no temporary one beside it.
    EXPECT_EQ(QStringList{"values.plist"}, filesIn(testsupport::homePath() + "/new/folder"));
}

TEST(PropertyListTest, ValuesAreNormalizedToThePropertyListTypes) {
    // Covers types that a property list does not have: the integers become qlonglong, the float a
    // double, the string list a plain list and the hash a map, at inner levels too.
    const QVariantMap given{
        {"int", 7}, {"float", 1.5f}, {"names", QStringList{"a", "b"}}, {"hash", QVariantHash{{"k", 2u}}}};
    const QVariantMap expected{{"int", QVariant::fromValue<qlonglong>(7)},
                               {"float", 1.5},
                               {"names", QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
                               {"hash", QVariantMap{{"k", QVariant::fromValue<qlonglong>(2)}}}};
    expectSame(expected, platform::PropertyList::normalized(given));
    // toXml gets the values as given, so it has to normalize them itself.
    expectSame(expected, fromData(platform::PropertyList::toXml(given)));

    EXPECT_FALSE(platform::PropertyList::normalized(QPoint(1, 2)).isValid());
    // One value that cannot be stored makes the whole container invalid; it is not skipped.
    EXPECT_FALSE(platform::PropertyList::normalized(QVariantList{1, QPoint(1, 2)}).isValid());
    EXPECT_FALSE(platform::PropertyList::normalized(QVariant()).isValid());
    // Empty output is how toXml reports a value it cannot write.
    EXPECT_TRUE(platform::PropertyList::toXml(QVariantMap{{"p", QPoint(1, 2)}}).isEmpty());
}

TEST(PropertyListTest, ReadsABinaryList) {
    bool ok = false;
    const QVariant value = fromData(binary(), &ok);
    // Stops here when the read fails, so that the comparison below does not add a second failure.
    ASSERT_TRUE(ok);
    const QVariantMap expected{
        {"count", QVariant::fromValue<qlonglong>(3)},
        {"data", QByteArray("\x00\x01\x02", 3)},
        {"list", QVariantList{QVariant::fromValue<qlonglong>(1), QStringLiteral("two"),
                              QVariantMap{{"deep", false}}}},
        {"name", QStringLiteral("Ding")},
        {"neg", QVariant::fromValue<qlonglong>(-7)},
        {"on", true},
        {"ratio", 1.5},
        {"when", utc(2020, 5, 17, 8, 30, 0)},
    };
    expectSame(expected, value);

    // The same bytes from a file with the usual extension, so read has to tell the format by the
    // content.
    const QString path = testsupport::homePath() + "/binary.plist";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(binary());
    file.close();
    expectSame(expected, read(path));
}

TEST(PropertyListTest, SharedContainersOfABinaryListAreExpanded) {
    // [[5, 5], [5, 5]] with the inner array and the number stored once.
    bool ok = false;
    const QVariant five = QVariant::fromValue<qlonglong>(5);
    EXPECT_EQ(QVariant(QVariantList{QVariantList{five, five}, QVariantList{five, five}}),
              fromData(binaryList({"\xa2\x01\x01", "\xa2\x02\x02", "\x10\x05"}), &ok));
    EXPECT_TRUE(ok);
    // Ordinary nesting, well below the limit tested next, must not be taken for a loop or an
    // attempt to exhaust the stack.
    EXPECT_TRUE(fromData(nestedXml(100), &ok).isValid());
    EXPECT_TRUE(ok);
}

// The nesting is counted on the text before libplist reads it; markup that holds no elements does not
// count, and a list just as deep as the limit is read.
TEST(PropertyListTest, XmlAsDeepAsTheLimitIsReadADeeperOneIsNot) {
    // This head contains array tags inside a comment, and the case that uses it has another in a
    // CDATA section. Neither may add to the depth.
    const QByteArray head = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<!-- <array><array> -->";
    const struct {
        const char* what;
        QByteArray data;
        bool readable;
    } cases[] = {
        {"512 arrays", nestedXml(512), true},
        {"513 arrays", nestedXml(513), false},
        {"512 arrays with a string at the bottom",
         "<plist>" + QByteArray("<array>").repeated(512) + "<string>a&gt;b</string>" +
             QByteArray("</array>").repeated(512) + "</plist>",
         true},
        {"markup that nests nothing",
         head + "<plist version='1.0'><array><string><![CDATA[<array>]]></string></array></plist>", true},
        {"a tag never closed", "<plist><array", false},
        {"a comment never closed", "<plist><array/><!-- ", false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected result, so the check fails if fromData leaves it
        // untouched.
        bool ok = !c.readable;
        EXPECT_EQ(c.readable, fromData(c.data, &ok).isValid()) << c.what;
        EXPECT_EQ(c.readable, ok) << c.what;
    }
}

TEST(PropertyListTest, ABinaryKeyWithANulInsideIsCutThere) {
    // {"a\0b": true}; libplist's own accessors abort on such a key.
    const char bytes[] =
        "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x53\x61\x00\x62\x09\x08\x0b\x0f\x00\x00\x00"
        "\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x10";
    bool ok = false;
    // What stands before the NUL is kept as the key, and its value is still read.
    EXPECT_EQ((QVariantMap{{"a", true}}), fromData(QByteArray(bytes, sizeof(bytes) - 1), &ok));
    EXPECT_TRUE(ok);
}

// Qt takes the process locale from the environment; a comma locale must not change how reals read.
TEST(PropertyListTest, RealsReadTheSameUnderACommaLocale) {
    // Called with a null pointer, setlocale only reports the current setting. The result is copied
    // because a later call may overwrite it.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* commaLocale = nullptr;
    // Systems spell the names differently and may have none of them. The first one that can be set
    // stays active for the reads below.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = name;
            break;
        }
    }
    if (!commaLocale) {
        // Failed attempts leave the locale unchanged, so nothing has to be restored before
        // skipping.
        GTEST_SKIP() << "no comma locale installed";
    }
    // Both the writing and the reading of the real happen under the comma locale. A parser that
    // expects a comma could stop at the point and return 150.
    const QVariant xml = fromData(platform::PropertyList::toXml(QVariantMap{{"w", 150.5}}));
    const QVariant bin = fromData(binary());
    // The locale belongs to the whole process, so it is put back before the results are checked.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_DOUBLE_EQ(150.5, xml.toMap().value("w").toDouble()) << commaLocale;
    EXPECT_DOUBLE_EQ(1.5, bin.toMap().value("ratio").toDouble()) << commaLocale;
}

TEST(PropertyListTest, DamagedOrMissingInputGivesNoValue) {
    // A correct beginning, so that in the cases using it the damage lies in the elements that
    // follow.
    const QByteArray xmlStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"plain text", "this is not a property list"},
        {"truncated XML", xmlStart + "<dict>\n<key>a</key>\n<string>b"},
        {"unbalanced XML", xmlStart + "<array><dict></array></plist>"},
        {"binary header only", "bplist00"},
        {"binary header and junk", QByteArray("bplist00") + QByteArray(64, '\x7f')},
        {"truncated binary", binary().left(binary().size() / 2)},
        {"binary without its trailer", binary().left(binary().size() - 8)},
        {"random bytes", QByteArray("\x00\x01\xfe\xff\x80<>&", 8)},
    };
    for (const auto& c : cases) {
        // Starts as true, so the false checked below must have been set by fromData.
        bool ok = true;
        EXPECT_FALSE(fromData(c.data, &ok).isValid()) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
}

// Lists no writer makes, which would otherwise loop, exhaust the stack or expand without end.
TEST(PropertyListTest, HostileStructuresGiveNoValue) {
    QList<QByteArray> doubling;
    // Each array refers to the next object twice, so 40 small arrays above one number expand to
    // 2^40 values. The input is tiny, and a limit on its length alone would not stop it.
    for (int i = 0; i < 40; ++i) {
        doubling.append(QByteArray("\xa2") + char(i + 1) + char(i + 1));
    }
    doubling.append("\x10\x01");
    QList<QByteArray> chain;
    for (int i = 0; i < 2000; ++i) {
        // References take two bytes here because the indexes go up to 2000 and one byte ends at
        // 255. The list is therefore built with a `refSize` of 2.
        chain.append("\xa1" + bigEndian(static_cast<quint64>(i + 1), 2));
    }
    chain.append("\x09");
    QByteArray outside = binaryList({"\xa1\x00"});
    // The last byte is the lowest one of the table position. The whole list is 8 + 2 + 4 + 32 = 46
    // bytes, so a position of 127 lies beyond its end.
    outside[outside.size() - 1] = '\x7f';

    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"an array holding itself", binaryList({"\xa1\x00"})},
        {"a dictionary holding itself", binaryList({"\xd1\x01\x00", "\x51\x61"})},
        {"a reference past the objects", binaryList({"\xa1\x05"})},
        {"2^40 values from 41 objects", binaryList(doubling)},
        {"arrays 2000 deep", binaryList(chain, 2)},
        {"offset table outside the data", outside},
        {"XML arrays 100000 deep", nestedXml(100000)},
        // libplist would build and free this tree recursively, past the stack.
        {"XML arrays 180000 deep", nestedXml(180000)},
        {"XML dictionaries 180000 deep", "<plist>" + QByteArray("<dict><key>a</key>").repeated(180000) +
                                             "<true/>" + QByteArray("</dict>").repeated(180000) + "</plist>"},
        {"longer than the limit",
         "<plist><data>" + QByteArray(platform::PropertyList::kMaxBytes, 'A') + "</data></plist>"},
    };
    for (const auto& c : cases) {
        bool ok = true;
        EXPECT_FALSE(fromData(c.data, &ok).isValid()) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }

    bool ok = true;
    // Reading from a path fails in the same way as reading bad data: no value, and `ok` is false.
    EXPECT_FALSE(read(testsupport::homePath() + "/missing.plist", &ok).isValid());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(read(QString(), &ok).isValid());
    EXPECT_FALSE(read(testsupport::homePath(), &ok).isValid()) << "a folder";
}

TEST(PropertyListTest, CharactersXmlCannotHoldAreDroppedAndTheFileStaysReadable) {
    const QString path = testsupport::homePath() + "/odd.plist";
    // The text is split into separate literals because a hex escape takes every hex digit that
    // follows: "\x02b" would be one character instead of a control character and a b.
    ASSERT_TRUE(write(path, QVariantMap{{QStringLiteral("key\x01"), QStringLiteral("a\x02"
                                                                                   "b\x1f"
                                                                                   "c")}}));
    bool ok = false;
    // The control characters vanish from the key as well as from the text, and the characters
    // around them stay.
    EXPECT_EQ((QVariantMap{{"key", QStringLiteral("abc")}}), read(path, &ok));
    EXPECT_TRUE(ok);
}

TEST(PropertyListTest, AFailedWriteKeepsTheOldFile) {
    const QString path = testsupport::homePath() + "/keep.plist";
    ASSERT_TRUE(write(path, QVariantMap{{"a", QStringLiteral("old")}}));

    // A QPoint has no property list form, so this write fails because of its value, while the next
    // one fails because of its path.
    EXPECT_FALSE(write(path, QVariantMap{{"a", QPoint(1, 2)}}));
    // A folder standing where the file should go cannot be replaced.
    const QString blocked = testsupport::homePath() + "/blocked.plist";
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_FALSE(write(blocked, QVariantMap{{"a", 1}}));

    // The refused write must not have emptied or cut the file that was there.
    EXPECT_EQ((QVariantMap{{"a", QStringLiteral("old")}}), read(path));
    // Neither failed write may leave a temporary file. The blocking folder does not show up
    // because filesIn lists files only.
    EXPECT_EQ(QStringList{"keep.plist"}, filesIn(testsupport::homePath()));
}
