/*
 * Checks the files that present the program to a Linux desktop: the metainfo, the desktop entry
 * and the icons. They are read straight from the source tree, so no installed copy is needed. The
 * metainfo is flattened once into a multimap from element path to text, which its test then
 * queries by path; the other two tests read their files directly.
 */
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

namespace {

// Ends in a slash because file names are appended to it directly.
const QString kDesktop = QStringLiteral(WT_SOURCE_DIR "/resources/desktop/");
// The application id doubles as the base name of the metainfo, the desktop entry and the icon
// files.
const QString kId = QStringLiteral("org.workouttrainer.WorkoutTrainer");

// Every element text of the metainfo by its path ("component/recommends/control"), in order.
std::multimap<QString, QString> metainfo() {
    // A multimap keeps equal keys in the order they were inserted, so repeated elements come back
    // in document order.
    std::multimap<QString, QString> values;
    QFile file(kDesktop + kId + QStringLiteral(".metainfo.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The path holds the elements open at this point: pushed at a start tag, popped at the
            // end tag. Attributes go under the path plus "@" and their name, so the type of
            // content_rating is found at "component/content_rating@type".
            path << xml.name().toString();
            const QString key = path.join(QLatin1Char('/'));
            for (const auto& attribute : xml.attributes()) {
                values.emplace(key + QStringLiteral("@") + attribute.name().toString(),
                               attribute.value().toString());
            }
        } else if (xml.isEndElement()) {
            path.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            // The indentation between elements also arrives as characters and is left out, or
            // parent elements would gain empty values.
            values.emplace(path.join(QLatin1Char('/')), xml.text().toString().trimmed());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return values;
}

QStringList all(const std::multimap<QString, QString>& values, const QString& key) {
    QStringList found;
    for (auto [it, end] = values.equal_range(key); it != end; ++it) {
        found << it->second;
    }
    return found;
}

} // namespace

TEST(DesktopIntegration, MetainfoDescribesFormFactorsControlsScreenshotsAndRating) {
    const auto values = metainfo();
    // Compares whole lists, so an additional value or a changed order fails as well.
    EXPECT_EQ(all(values, "component/recommends/control"), (QStringList{"pointing", "keyboard", "touch"}));
    EXPECT_EQ(all(values, "component/custom/value"), (QStringList{"workstation", "mobile"}));
    EXPECT_EQ(all(values, "component/requires/display_length"), QStringList{"360"});
    EXPECT_EQ(all(values, "component/content_rating@type"), QStringList{"oars-1.1"});
    const QStringList shots = all(values, "component/screenshots/screenshot/image");
    ASSERT_GE(shots.size(), 2);
    // Each published picture is one the screenshots program makes.
    for (const QString& url : shots) {
        // Only the last part of the address is used: the file of that name has to exist in the
        // source tree, and nothing is fetched.
        EXPECT_TRUE(QFile::exists(QStringLiteral(WT_SOURCE_DIR "/docs/screenshots/") + url.section('/', -1)))
            << url.toStdString();
    }
}

TEST(DesktopIntegration, TheDesktopEntryNamesTheIconAndBothFormFactors) {
    // Read as the desktop reads it: ';' separates list items here, it starts no comment.
    QFile file(kDesktop + kId + QStringLiteral(".desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<QString, QString> entry;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Splits at the first '=', so a value may contain others. Group headers such as "[Desktop
        // Entry]" have none and are passed over.
        if (equals > 0) {
            entry[line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
        }
    }
    EXPECT_EQ(entry["Icon"], kId);
    // Lists in desktop entries may end in ';', which would otherwise give an empty last item:
    // "Workstation;Mobile;" has to yield two.
    EXPECT_EQ(entry["X-Purism-FormFactor"].split(QLatin1Char(';'), Qt::SkipEmptyParts),
              (QStringList{"Workstation", "Mobile"}));
}

TEST(DesktopIntegration, TheIconComesAtTheUsualSizesAndScalable) {
    const QString hicolor = QStringLiteral(WT_SOURCE_DIR "/resources/icons/hicolor/");
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString path = hicolor + QStringLiteral("%1x%1/apps/").arg(size) + kId + QStringLiteral(".png");
        // A missing or unreadable file gives an invalid size, so this one comparison covers
        // existence and dimensions.
        EXPECT_EQ(QImageReader(path).size(), QSize(size, size)) << path.toStdString();
    }
    QFile svg(hicolor + QStringLiteral("scalable/apps/") + kId + QStringLiteral(".svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name().toString(), "svg");
    // Reads to the end to prove the whole document well-formed; the drawing itself is not
    // rendered.
    while (!xml.atEnd()) {
        xml.readNext();
    }
    EXPECT_FALSE(xml.hasError());
}
