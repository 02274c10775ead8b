/*
 * Checks that the content shipped in the bundle fits the code that uses it and is complete in
 * itself: the exercise database, the property lists, the localisation table, the pictures and the
 * sounds. Helpers at the top read each source into Qt containers, and the tests then follow
 * references from one container to another, such as a session plan's row to an exercise id. Bundle
 * content comes through Bundle::main(), while program sources and the translation source are read
 * from the tree under WT_SOURCE_DIR. The database is opened afresh for each query; the loaded
 * translator is kept between calls.
 */
#include "platform/foundation/Bundle.h"

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using platform::Bundle;

// Messages streamed into gtest expectations take a std::string, so Qt texts pass through here
// first.
std::string str(const QString& s) {
    return s.toStdString();
}

QString resourcePath(const QString& name, const QString& type = {}) {
    return Bundle::main().pathForResource(name, type);
}

// Whether the bundle has a picture of that name that decodes ("buttonbg" means "buttonbg.png").
bool hasPicture(const QString& name) {
    QString path = resourcePath(name);
    // The name is tried as given first, and a second try as a PNG is made just for a name without
    // a dot. "Male_Selected" can thus find Male_Selected.png, while a missing "Start.png" is not
    // looked up again with a second extension.
    if (path.isEmpty() && !name.contains(QLatin1Char('.'))) {
        path = resourcePath(name, QStringLiteral("png"));
    }
    // canRead() examines the data itself, so a file that exists but holds no supported image
    // format counts as missing.
    return !path.isEmpty() && QImageReader(path).canRead();
}

// All rows of a statement on the resource database, in the order SQLite returns them, as text.
std::vector<QStringList> query(const QString& sql) {
    // A failed open or prepare reports nothing and leaves this empty, so a caller that needs rows
    // has to check the count itself.
    std::vector<QStringList> rows;
    sqlite3* db = nullptr;
    // Despite its extension the resource is opened directly as a SQLite database, not run as a
    // script.
    const QByteArray path = resourcePath(QStringLiteral("Exercise.sql")).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // The UTF-8 copy is a temporary that lives until the end of this full expression, long
        // enough for the prepare; -1 makes SQLite read up to the terminating zero.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QStringList row;
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    // SQLite converts numbers to text here. A NULL column comes back as a null
                    // pointer, which fromUtf8() turns into an empty string, so NULL and empty text
                    // look the same to the tests.
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
                }
                rows.push_back(row);
            }
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare. It has
        // to come before the close, which SQLite refuses while a statement is still open.
        sqlite3_finalize(stmt);
    }
    // Outside the success branch because a failed open can still hand out a handle that needs
    // closing.
    sqlite3_close(db);
    return rows;
}

QSet<int> exerciseIds() {
    QSet<int> ids;
    for (const QStringList& row : query(QStringLiteral("select exercise_id from exercise"))) {
        ids.insert(row[0].toInt());
    }
    return ids;
}

QVariantList popupEntries() {
    return Bundle::main().propertyList(QStringLiteral("Popup.plist")).toList();
}

// The source files of the program, where the screens name their pictures and texts.
QStringList sourceTexts() {
    QStringList texts;
    // The macro is a string literal that the compiler joins with "/src". Each file becomes one
    // text, so a pattern cannot match across two files.
    QDirIterator it(QStringLiteral(WT_SOURCE_DIR "/src"), {"*.cpp", "*.h", "*.ui"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) {
            texts << QString::fromUtf8(file.readAll());
        }
    }
    return texts;
}

// Collects the first capture group of every match in all texts. The set drops repeats, so a name
// used on ten screens is checked once.
QSet<QString> captures(const QStringList& texts, const QRegularExpression& re) {
    QSet<QString> found;
    for (const QString& text : texts) {
        for (auto it = re.globalMatch(text); it.hasNext();) {
            QString value = it.next().captured(1);
            // The texts are raw source, where a line break in a literal is still a backslash and
            // an n. Turning these two escapes into the characters they mean makes the value equal
            // to the key the running program passes; other escapes stay as written.
            value.replace(QStringLiteral("\\\""), QStringLiteral("\""))
                .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            found.insert(value);
        }
    }
    return found;
}

// The compiled localisation table of the bundle; translate() is empty for a key it lacks.
const QTranslator& table() {
    static QTranslator translator;
    // Loaded on the first call and kept for the rest of the process. The expectation below is
    // evaluated at each call, so a missing table is reported in the tests that look up a text and
    // not just in the first one.
    static const bool loaded = translator.load(resourcePath(QStringLiteral("Localizable.qm")));
    EXPECT_TRUE(loaded) << "no localisation table in the bundle";
    return translator;
}

QString translation(const QString& key) {
    // "Localizable" is the translation context. It has to match the context in the compiled table,
    // or the lookups come back empty.
    return table().translate("Localizable", key.toUtf8().constData());
}

// The keys of the localisation table's source, in file order.
QStringList tableKeys() {
    QStringList keys;
    QFile file(QStringLiteral(WT_SOURCE_DIR "/resources/translations/Localizable.ts"));
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("source")) {
            // Reads on to the closing tag, so the loop continues behind the element. A child
            // element inside a source text would raise a reader error, which the check after the
            // loop reports.
            keys << xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << str(xml.errorString());
    return keys;
}

// The printf-style conversions of a text, "%%" left out.
QStringList specifiers(const QString& text) {
    // "%%" is an alternative of its own so that the pair is consumed together. In "100%% done" the
    // second percent sign would otherwise begin a match of "% d", with the space taken as a flag.
    static const QRegularExpression re(
        QStringLiteral("%(%|[-+ #0]*\\d*(?:\\.\\d+)?(?:hh|h|ll|l|L)?[diouxXeEfFgGcs@])"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QString specifier = it.next().captured(0);
        if (specifier != QStringLiteral("%%")) {
            out << specifier;
        }
    }
    return out;
}

TEST(BundleConsistency, ExercisesHaveTheColumnsTextsPicturesAndFactorsTheScreensRead) {
    // Each row of table_info describes one column of the table, with the column's name at index 1.
    const std::vector<QStringList> columns = query(QStringLiteral("pragma table_info(exercise)"));
    // Asserted because the next lines index into the list. The first three columns are checked by
    // position, Calories at any position.
    ASSERT_GE(columns.size(), 8u);
    EXPECT_EQ(columns[0][1], "exercise_id");
    EXPECT_EQ(columns[1][1], "name");
    EXPECT_EQ(columns[2][1], "description");
    EXPECT_TRUE(
        std::any_of(columns.begin(), columns.end(), [](const QStringList& c) { return c[1] == "Calories"; }));

    // The order of this select fixes the indexes used below: 3, 4 and 6 are the pictures, 5 is the
    // unit and 7 the calorie factor.
    const std::vector<QStringList> rows = query(
        QStringLiteral("select exercise_id, name, description, picture1, picture2, unit, picture3, Calories "
                       "from exercise"));
    EXPECT_GE(rows.size(), 24u);
    // Counts a mark only before white space or the end of the text: "Hold 1.5 min. Rest." has two
    // sentences, because the point in 1.5 is followed by a digit.
    static const QRegularExpression sentenceEnd(QStringLiteral("[.!?](\\s|$)"));
    for (const QStringList& row : rows) {
        SCOPED_TRACE(str(row[0] + " " + row[1]));
        EXPECT_FALSE(row[1].trimmed().isEmpty());
        const qsizetype sentences = row[2].count(sentenceEnd);
        EXPECT_TRUE(sentences >= 2 && sentences <= 4) << sentences << " sentences";
        // Exercise 0 is the one measured in seconds; the others count repetitions.
        EXPECT_EQ(row[5], row[0] == "0" ? "sec" : "reps");
        for (int column : {3, 4, 6}) {
            EXPECT_TRUE(hasPicture(row[column])) << str(row[column]);
        }
        EXPECT_NE(row[3], row[4]) << "start and end pictures must differ";
        EXPECT_GT(row[7].toDouble(), 0.0);
        EXPECT_LT(row[7].toDouble(), 60.0) << "factor far above any calisthenics MET";
    }
}

TEST(BundleConsistency, SessionPlansNumberTheirRowsAndNameKnownExercisesAndPopups) {
    const QSet<int> exercises = exerciseIds();
    QSet<int> popups;
    for (const QVariant& entry : popupEntries()) {
        popups.insert(entry.toMap().value(QStringLiteral("Id")).toInt());
    }
    // Both plan tables have to keep the same layout: the row number, six exercise ids, then a
    // pop-up id.
    for (const char* plan : {"session", "sessionf"}) {
        SCOPED_TRACE(plan);
        // The program reads the rows unsorted and numbers them 1 to N in that order.
        const std::vector<QStringList> rows =
            query(QStringLiteral("select * from %1").arg(QLatin1String(plan)));
        EXPECT_GE(rows.size(), 30u);
        for (size_t i = 0; i < rows.size(); ++i) {
            const QStringList& row = rows[i];
            // Asserted per row, as the columns up to index 7 are read below.
            ASSERT_GE(row.size(), 8);
            // The stored number has to equal the row's place in the unsorted result: the third
            // row, i = 2, must carry 3. A gap or a swapped pair fails.
            EXPECT_EQ(row[0].toInt(), static_cast<int>(i + 1));
            for (int column = 1; column <= 6; ++column) {
                EXPECT_TRUE(exercises.contains(row[column].toInt()))
                    << "session " << str(row[0]) << " names exercise " << str(row[column]);
            }
            const int popup = row[7].toInt();
            // A value below 1 means no pop-up. NULL also reads as 0 and passes; a positive id has
            // to exist in the property list.
            EXPECT_TRUE(popup < 1 || popups.contains(popup))
                << "session " << str(row[0]) << " pop-up " << popup;
        }
    }
}

TEST(BundleConsistency, ListShowsEveryExerciseWithAPicture) {
    const QSet<int> exercises = exerciseIds();
    QSet<int> listed;
    for (const QStringList& row : query(QStringLiteral("select id, Icon from List"))) {
        EXPECT_TRUE(exercises.contains(row[0].toInt())) << str(row[0]);
        EXPECT_TRUE(hasPicture(row[1])) << str(row[1]);
        listed.insert(row[0].toInt());
    }
    // The loop checks that listed ids are known exercises; comparing the sets adds the other
    // direction, so an exercise left out of the list fails here.
    EXPECT_EQ(listed, exercises);
}

TEST(BundleConsistency, PopupEntriesCarryTheirTextsAndAWorkingAction) {
    const QVariantList entries = popupEntries();
    ASSERT_FALSE(entries.isEmpty());
    QSet<int> ids;
    int mails = 0;
    int links = 0;
    for (const QVariant& value : entries) {
        const QVariantMap entry = value.toMap();
        // A missing or non-numeric Id becomes 0 and fails the lower bound below.
        const int id = entry.value(QStringLiteral("Id")).toInt();
        SCOPED_TRACE(id);
        EXPECT_GE(id, 1);
        EXPECT_FALSE(ids.contains(id)) << "only the first entry of an id is ever shown";
        ids.insert(id);
        for (const char* key : {"Title", "Description", "ButtonNoText", "ButtonYesText"}) {
            EXPECT_FALSE(entry.value(QLatin1String(key)).toString().isEmpty()) << key;
        }
        // The picture is optional, but one that is named has to exist.
        if (entry.contains(QStringLiteral("Image"))) {
            EXPECT_TRUE(hasPicture(entry.value(QStringLiteral("Image")).toString()));
        }
        // Any action other than "email", a missing one included, is treated as a link and must
        // then carry an https address.
        if (entry.value(QStringLiteral("Action")).toString() == "email") {
            ++mails;
            EXPECT_TRUE(entry.value(QStringLiteral("EmailTo")).toString().contains(QLatin1Char('@')));
            EXPECT_FALSE(entry.value(QStringLiteral("EmailSubject")).toString().isEmpty());
            EXPECT_FALSE(entry.value(QStringLiteral("EmailBody")).toString().isEmpty());
            // EmailHtmlBody holds the name of a bundle resource, not the HTML itself.
            QFile html(resourcePath(entry.value(QStringLiteral("EmailHtmlBody")).toString()));
            ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << "missing HTML body";
            EXPECT_TRUE(QString::fromUtf8(html.readAll()).contains(QStringLiteral("<html")));
        } else {
            ++links;
            EXPECT_TRUE(
                entry.value(QStringLiteral("Link")).toString().startsWith(QStringLiteral("https://")));
        }
    }
    // At least one entry of each kind, so that both branches above have really been tested.
    EXPECT_GE(mails, 1);
    EXPECT_GE(links, 1);
}

TEST(BundleConsistency, TheFirstSessionsPopUpSaysHowTargetsAreSet) {
    // A target is the average of an exercise's first three results and stays there: the pop-up after
    // the first session must not promise targets that follow the user's progress.
    for (const QVariant& value : popupEntries()) {
        const QVariantMap entry = value.toMap();
        if (entry.value(QStringLiteral("Id")).toInt() != 1) {
            continue;
        }
        const QString text = entry.value(QStringLiteral("Description")).toString();
        EXPECT_TRUE(text.contains(QStringLiteral("first three"))) << str(text);
        EXPECT_FALSE(text.contains(QStringLiteral("grow"))) << str(text);
        // Only the first entry with Id 1 is examined. Running out of the loop means there is none,
        // which has to be reported below because no expectation would have run.
        return;
    }
    ADD_FAILURE() << "no pop-up after the first session";
}

TEST(BundleConsistency, OtherAppsGroupsListApplicationsWithPicturesTextsAndPages) {
    const QVariantList groups = Bundle::main().propertyList(QStringLiteral("OtherApps.plist")).toList();
    EXPECT_GE(groups.size(), 2);
    for (const QVariant& value : groups) {
        const QVariantMap group = value.toMap();
        SCOPED_TRACE(str(group.value(QStringLiteral("GroupName")).toString()));
        EXPECT_FALSE(group.value(QStringLiteral("GroupName")).toString().isEmpty());
        EXPECT_TRUE(hasPicture(group.value(QStringLiteral("GroupImage")).toString()));
        const QVariantList apps = group.value(QStringLiteral("GroupItems")).toList();
        EXPECT_FALSE(apps.isEmpty());
        for (const QVariant& appValue : apps) {
            const QVariantMap app = appValue.toMap();
            // Adds to the group's trace, so a failure inside the loop names both the group and the
            // application.
            SCOPED_TRACE(str(app.value(QStringLiteral("AppName")).toString()));
            for (const char* key : {"AppName", "Text1", "Text2", "Text3"}) {
                EXPECT_FALSE(app.value(QLatin1String(key)).toString().isEmpty()) << key;
            }
            EXPECT_TRUE(hasPicture(app.value(QStringLiteral("AppIcon")).toString()));
            EXPECT_TRUE(hasPicture(app.value(QStringLiteral("Background")).toString()));
            EXPECT_TRUE(
                app.value(QStringLiteral("AppLink")).toString().startsWith(QStringLiteral("https://")));
        }
    }
}

TEST(BundleConsistency, PicturesTheScreensNameExist) {
    // Named by the screens' descriptions; the code is scanned for the rest.
    QSet<QString> names{"Start.png",       "Stop.png",          "Home Logo.png",      "ImageError.png",
                        "BodyWeight.png",  "sessions.png",      "reminders.png",      "Gender.png",
                        "level.png",       "music.png",         "ExerciseList.png",   "Feedback.png",
                        "GeneralInfo.png", "Miscellaneous.png", "ResultExercise.png", "ResultCalories.png",
                        "Male_Selected",   "Male_UnSelected",   "Female_Selected",    "Female_UnSelected",
                        "buttonbg",        "AppIcon.png"};
    const QStringList code = sourceTexts();
    // Accepts a name between quotes, as in C++ code, or between tags, as in interface files.
    // Quotes, angle brackets and line breaks are excluded from the name so that one match cannot
    // run over into the next literal.
    names += captures(code, QRegularExpression(QStringLiteral("[\">]([^\"<>\\n]+\\.png)[\"<]")));
    // Finds names passed without an extension as well, which the first pattern misses. The white
    // space allowed after the brackets covers calls wrapped over two lines.
    names += captures(
        code, QRegularExpression(QStringLiteral("imageNamed\\(\\s*(?:QStringLiteral\\(\\s*)?\"([^\"]+)\"")));
    for (const QString& name : names) {
        if (name.contains(QLatin1Char('%')) || name.contains(QLatin1Char('*'))) {
            continue; // built at run time or a file pattern
        }
        // Interface files may name a picture by a path; the bundle finds it by its file name.
        const QString file = name.section(QLatin1Char('/'), -1);
        EXPECT_TRUE(hasPicture(file)) << str(name);
    }
}

TEST(BundleConsistency, EveryKeyTheCodeLooksUpHasAText) {
    // Covers localized() and localizedString() with a plain literal, a u literal or one wrapped in
    // QStringLiteral or QLatin1String. An escaped character is taken as a pair, so \" does not end
    // the key. Keys passed in a variable are not found by this scan.
    const QSet<QString> keys =
        captures(sourceTexts(),
                 QRegularExpression(QStringLiteral("\\blocalized(?:String)?\\(\\s*(?:QStringLiteral\\(\\s*|"
                                                   "QLatin1String\\(\\s*|u)?\"((?:[^\"\\\\]|\\\\.)*)\"")));
    for (const QString& key : keys) {
        const QString text = translation(key);
        EXPECT_FALSE(text.isEmpty()) << "no text for " << str(key);
        // A format may read as its key ("Target: %d %@"); any other key shown as itself is missing.
        if (!key.contains(QLatin1Char('%'))) {
            EXPECT_NE(text, key) << str(key);
        }
        // The bundle's own lookup has to give the same text as the table read directly.
        EXPECT_EQ(Bundle::main().localizedString(key), text) << str(key);
    }
}

TEST(BundleConsistency, FormatsCarryExactlyTheSpecifiersTheirCallersPass) {
    // The specifiers a text must contain, in order: "Target: %d %@" needs the number before the
    // object. A translation that swaps them would no longer match the arguments.
    const std::map<QString, QStringList> formats{
        {"Lang_Session_i", {"%d"}},
        {"Lang_Session_Number", {"%d"}},
        {"Lang_TimeLeft_i_Sec", {"%d"}},
        {"Lang_NextExercise", {"%@"}},
        {"Lang_Calories_Burnt", {"%0.1lf"}},
        {"Target: %d %@", {"%d", "%@"}},
        {"Version: %@", {"%@"}},
        {"Lang_MusicPicker_Picked_i", {"%d"}},
        {"Lang_Access_Picture", {"%@"}},
        {"Lang_Access_SessionDone", {"%@"}},
        {"Lang_CannotOpenLink_Alert", {"%@"}},
    };
    const QStringList keys = tableKeys();
    EXPECT_GE(keys.size(), 150);
    for (const QString& key : keys) {
        const QString text = translation(key);
        EXPECT_FALSE(text.isEmpty()) << "not compiled: " << str(key);
        const auto format = formats.find(key);
        // A key that is not in the map must have no conversion at all, so a stray "%d" in an
        // ordinary text fails.
        const QStringList expected = format == formats.end() ? QStringList{} : format->second;
        EXPECT_EQ(specifiers(text), expected) << str(key) << ": " << str(text);
    }
    // The reverse check: a format listed above must still be a key of the table, otherwise its
    // entry would go unused unnoticed.
    for (const auto& [key, _] : formats) {
        EXPECT_TRUE(keys.contains(key)) << str(key);
    }
}

TEST(BundleConsistency, SoundsAreShortCdQualityMonoWaves) {
    for (const char* name : {"start", "Ding"}) {
        SCOPED_TRACE(name);
        QFile file(resourcePath(QLatin1String(name), QStringLiteral("wav")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        // Guards the fixed header offsets read below and keeps the length calculation from going
        // negative.
        ASSERT_GE(data.size(), 44);
        // WAV numbers are little-endian. The cast to quint8 is needed because char may be signed:
        // the bytes 0x44 and 0xAC then give 0xAC44, which is 44100, where a sign-extended 0xAC
        // would spoil the result.
        auto u16 = [&](int at) { return quint16(quint8(data[at]) | quint8(data[at + 1]) << 8); };
        auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
        EXPECT_TRUE(data.startsWith("RIFF") && data.mid(8, 8) == "WAVEfmt ");
        EXPECT_EQ(u16(20), 1) << "PCM";
        EXPECT_EQ(u16(22), 1) << "mono";
        EXPECT_EQ(u32(24), 44100u);
        EXPECT_EQ(u16(34), 16) << "bits per sample";
        // Takes the data to follow a 44-byte header, at two bytes a sample: 88200 bytes make one
        // second, so a file of 88244 bytes lasts 1.0 s.
        const double seconds = double(data.size() - 44) / (44100.0 * 2.0);
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 1.5);
    }
}

} // namespace
