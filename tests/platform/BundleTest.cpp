/*
 * Builds a small bundle folder on disk for each fixture test and checks what Bundle finds in it:
 * resources, pictures, colours, property lists and information values. Tests make their own Bundle
 * objects for that folder, and a second object for the same folder plays the part of a later
 * launch, which tells what is kept on disk from what one object remembers. The main bundle path
 * and the environment are shared by the whole process, so whatever changes them puts them back.
 * The last test reads the build's own bundle instead.
 */
#include "platform/foundation/Bundle.h"
#include "TestSupport.h"
#include "platform/foundation/Application.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <cstring>

#include <gtest/gtest.h>

using platform::Bundle;

namespace {

// A failed ASSERT returns from this helper alone: the caller goes on, with the test marked as
// failed. The file is closed when the QFile goes out of scope, so its bytes are on disk for the
// caller.
void writeFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One solid colour survives any scaling, so a test can sample any pixel of the result and expect
// red.
void writePicture(const QString& path, int width, int height) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// A small bundle laid out as the build lays out the real one.
class BundleTest : public ::testing::Test {
protected:
    // Lays out each case the lookups need. Two names stand in two places: readme.txt at the top
    // and in html, shared.txt in sounds and html. The sounds copy of shared.txt is written first,
    // so taking the one in html cannot come from the order of writing.
    void SetUp() override {
        root = testsupport::homePath() + "/TestBundle";
        ASSERT_TRUE(platform::PropertyList::write(root + "/Info.plist",
                                                  QVariantMap{{"CFBundleShortVersionString", "2.3"},
                                                              {"CFBundleVersion", "41"},
                                                              {"CFBundleIdentifier", "org.example.Test"},
                                                              {"FeedbackRecipient", "a@example.org"}}));
        // One colour that can be read, one text that cannot, and one value that is not text at
        // all.
        ASSERT_TRUE(platform::PropertyList::write(
            root + "/Colors.plist",
            QVariantMap{{"DarkText", "#1F2A44"}, {"Unreadable", "not a colour"}, {"Number", 3}}));
        ASSERT_TRUE(platform::PropertyList::write(root + "/Popup.plist",
                                                  QVariantList{QVariantMap{{"title", "First"}}}));
        // Cut off inside a key, so the file is found and opened but its XML cannot be parsed.
        writeFile(root + "/Damaged.plist", "<plist><dict><key>cut");
        writeFile(root + "/Exercise.sql", "db");
        writeFile(root + "/readme.txt", "top");
        // This file really exists one level above the bundle, so an empty answer for
        // "../outside.txt" means that the path was refused, not that nothing was there.
        writeFile(testsupport::homePath() + "/outside.txt", "outside");
        writeFile(root + "/html/readme.txt", "html");
        writeFile(root + "/html/tips.html", "<p>tips</p>");
        writeFile(root + "/sounds/start.wav", "RIFF");
        writeFile(root + "/sounds/Ding.wav", "RIFF");
        writePicture(root + "/images/Home Logo.png", 12, 8);
        writePicture(root + "/images/Start.png", 5, 5);
        // Has a picture's name but no picture's content, which keeps "found but unreadable" apart
        // from "missing".
        writeFile(root + "/images/Broken.png", "not a picture");
        writeFile(root + "/sounds/shared.txt", "sounds");
        writeFile(root + "/html/shared.txt", "html");
        writeFile(root + "/.hidden.txt", "hidden");
        writeFile(root + "/.cache/inside.txt", "hidden folder");
        // Lies outside the bundle and can be reached from it only through folderlink.
        writeFile(testsupport::homePath() + "/elsewhere/deep.txt", "linked folder");
        ASSERT_TRUE(QFile::link(root + "/readme.txt", root + "/sounds/linked.txt"));
        ASSERT_TRUE(QFile::link(testsupport::homePath() + "/elsewhere", root + "/folderlink"));
    }
    // The main path outlives the fixture; an empty path brings back the default for the tests that
    // follow.
    void TearDown() override { Bundle::setMainPath({}); }

    QString root;
};

} // namespace

TEST_F(BundleTest, FindsResourcesInTheTopFolderAndItsSubfolders) {
    const Bundle bundle(root);
    ASSERT_TRUE(bundle.isValid());
    // An empty path in a row means that nothing may be found. The type may be given with or
    // without its dot, or be part of the name, but it is not guessed: "start" alone finds nothing.
    // Upper and lower case count, so "START.wav" fails too.
    const struct {
        const char* name;
        const char* type;
        QString path;
    } cases[] = {
        {"Exercise.sql", "", root + "/Exercise.sql"},
        {"start", "wav", root + "/sounds/start.wav"},
        {"Ding", ".wav", root + "/sounds/Ding.wav"},
        {"start.wav", "", root + "/sounds/start.wav"},
        {"Home Logo.png", "", root + "/images/Home Logo.png"},
        {"tips.html", "", root + "/html/tips.html"},
        {"html/readme.txt", "", root + "/html/readme.txt"},
        // The top folder comes first when a name is in two places.
        {"readme.txt", "", root + "/readme.txt"},
        // Then the subfolders in name order.
        {"shared.txt", "", root + "/html/shared.txt"},
        // A link to a file counts; hidden entries and linked folders are not looked into.
        {"linked.txt", "", root + "/sounds/linked.txt"},
        {".hidden.txt", "", ""},
        {"inside.txt", "", ""},
        {"deep.txt", "", ""},
        {"start", "", ""},
        {"START.wav", "", ""},
        {"missing", "png", ""},
        {"", "", ""},
        {"../outside.txt", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.path, bundle.pathForResource(c.name, c.type)) << c.name << " " << c.type;
    }
}

TEST_F(BundleTest, PicturesByNameWithOrWithoutTheirExtension) {
    const Bundle bundle(root);
    EXPECT_EQ(QSize(12, 8), bundle.imageNamed("Home Logo.png").size());
    // Here the extension may be left out, unlike in pathForResource(): "Start" gives the 5 by 5
    // Start.png.
    EXPECT_EQ(QSize(5, 5), bundle.imageNamed("Start").size());
    EXPECT_TRUE(bundle.imageNamed("Missing.png").isNull());
    EXPECT_TRUE(bundle.imageNamed("Missing").isNull());
    EXPECT_TRUE(bundle.imageNamed("").isNull());
    EXPECT_TRUE(bundle.imageNamed("Broken.png").isNull());
    EXPECT_EQ(1, testsupport::logCount("Picture cannot be read: " + root + "/images/Broken.png"));

    // Kept once loaded.
    ASSERT_TRUE(QFile::remove(root + "/images/Start.png"));
    // The file is gone by now, so the size can come only from what the earlier call kept.
    EXPECT_EQ(QSize(5, 5), bundle.imageNamed("Start").size());
}

// Follows one scaled picture through its kept file: made from the original, taken over unchanged,
// made again when cut short, and replaced when the original changes. The steps build on each other
// and have to stay in this order.
TEST_F(BundleTest, APictureIsScaledOnceToTheSizeItIsShownAt) {
    // The name carries the height and the pixel ratio asked for, h4 and @2, so each size has a
    // file of its own.
    const QString kept =
        testsupport::homePath() + "/cache/org.workouttrainer.WorkoutTrainer/pictures/Home Logo.png-h4@2.argb";
    {
        const Bundle bundle(root);
        const QPixmap logo = bundle.scaledImageNamed("Home Logo.png", 4, 2.0);
        // Height 4 at ratio 2.0 needs 4 × 2 = 8 pixels. The original is 12 by 8, so it stays 12 by
        // 8 in pixels and measures 12 / 2 = 6 by 4 in device-independent units.
        EXPECT_EQ(QSize(12, 8), logo.size());
        EXPECT_EQ(QSizeF(6, 4), logo.deviceIndependentSize());
        EXPECT_EQ(QColor(Qt::red), logo.toImage().pixelColor(3, 3));
        EXPECT_TRUE(bundle.scaledImageNamed("Missing.png", 4, 2.0).isNull());
        EXPECT_TRUE(bundle.scaledImageNamed("Broken.png", 4, 2.0).isNull());
    }
    ASSERT_TRUE(QFileInfo::exists(kept));

    // A later launch takes the kept picture as it is: paint it blue to tell.
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The pixels are taken to be the last 12 × 8 × 4 = 384 bytes of the file, so the loop leaves
    // whatever stands before them as it was.
    const qsizetype pixels = 12 * 8 * 4;
    for (qsizetype i = bytes.size() - pixels; i < bytes.size(); i += 4) {
        // Opaque blue as a 32-bit ARGB value; with full alpha the premultiplied value is the same.
        const quint32 blue = 0xff0000ff;
        std::memcpy(bytes.data() + i, &blue, 4);
    }
    // readAll() left the position at the end, where a write would append. From the start, the same
    // number of bytes replaces the file's content exactly.
    file.seek(0);
    file.write(bytes);
    file.close();
    // The original is still red, so blue can come only from the kept file.
    EXPECT_EQ(QColor(Qt::blue),
              Bundle(root).scaledImageNamed("Home Logo.png", 4, 2.0).toImage().pixelColor(3, 3));

    // A torn kept picture is made again.
    ASSERT_TRUE(file.resize(bytes.size() - 5));
    EXPECT_EQ(QColor(Qt::red),
              Bundle(root).scaledImageNamed("Home Logo.png", 4, 2.0).toImage().pixelColor(3, 3));

    // A new original replaces the kept one.
    writePicture(root + "/images/Home Logo.png", 20, 4);
    // The new original is 20 by 4, so 8 pixels of height double it to 40 by 8. The old kept
    // picture would have given 12 by 8.
    EXPECT_EQ(QSize(40, 8), Bundle(root).scaledImageNamed("Home Logo.png", 4, 2.0).size());
}

TEST_F(BundleTest, APictureScaledDuringTheLaunchIsKeptOnceAWindowHasPainted) {
    const QString kept =
        testsupport::homePath() + "/cache/org.workouttrainer.WorkoutTrainer/pictures/Home Logo.png-h4@2.argb";
    platform::Application application(nullptr);
    const Bundle bundle(root);
    EXPECT_EQ(QSize(12, 8), bundle.scaledImageNamed("Home Logo.png", 4, 2.0).size());
    // Running what is due now is not enough to write the file: the write waits for
    // windowDidPaint(), and the second advance(0) then carries it out.
    testsupport::advance(0);
    EXPECT_FALSE(QFileInfo::exists(kept));
    application.windowDidPaint();
    testsupport::advance(0);
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(QColor(Qt::red),
              Bundle(root).scaledImageNamed("Home Logo.png", 4, 2.0).toImage().pixelColor(3, 3));
}

TEST_F(BundleTest, APicturePreparedOnAWorkerIsTheSameAsOneScaledInPlace) {
    // Half transparent, as the logo is, so the premultiplied pixels are put to the test.
    QImage original(30, 18, QImage::Format_ARGB32);
    // Red runs from 0 to 232 and green from 255 down to 51, while alpha wraps at 256: x = 10, y =
    // 5 gives 350 % 256 = 94. Neighbouring pixels thus differ in alpha, and scaling has to mix
    // them.
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            original.setPixelColor(x, y, QColor(8 * x, 255 - 12 * y, 90, (x * y * 7) % 256));
        }
    }
    ASSERT_TRUE(original.save(root + "/images/Home Logo.png", "PNG"));
    const QString kept =
        testsupport::homePath() + "/cache/org.workouttrainer.WorkoutTrainer/pictures/Home Logo.png-h5@2.argb";
    // The reference, scaled with no preparation. Its kept file is removed below, or the first
    // round would read that file instead of scaling the original on the worker.
    const QImage inPlace = Bundle(root).scaledImageNamed("Home Logo.png", 5, 2.0).toImage();
    ASSERT_FALSE(inPlace.isNull());
    ASSERT_TRUE(QFile::remove(kept));

    // The flag only labels the round. The first starts without a kept file and checks that one is
    // there at the end; the second finds that file.
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached);
        const Bundle bundle(root);
        bundle.prepareScaledImage("Home Logo.png", 5, 2.0);
        bundle.prepareScaledImage("Home Logo.png", 5, 2.0); // one is enough
        bundle.prepareScaledImage("Missing.png", 5, 2.0);
        const QPixmap prepared = bundle.scaledImageNamed("Home Logo.png", 5, 2.0);
        EXPECT_EQ(prepared.toImage(), inPlace);
        EXPECT_EQ(5, prepared.deviceIndependentSize().height());
        EXPECT_TRUE(QFileInfo::exists(kept));
        // Another size is not the prepared one.
        EXPECT_EQ(8, bundle.scaledImageNamed("Home Logo.png", 4, 2.0).height());
    }
    EXPECT_TRUE(Bundle(root).scaledImageNamed("Missing.png", 5, 2.0).isNull());
}

TEST_F(BundleTest, NamedColours) {
    const Bundle bundle(root);
    EXPECT_EQ(QColor(0x1F, 0x2A, 0x44), bundle.colorNamed("DarkText"));
    // Unreadable text, a value of another type and an unknown name end alike, in an invalid
    // QColor.
    EXPECT_FALSE(bundle.colorNamed("Unreadable").isValid());
    EXPECT_FALSE(bundle.colorNamed("Number").isValid());
    EXPECT_FALSE(bundle.colorNamed("Missing").isValid());
}

TEST_F(BundleTest, PropertyListsAreReadAfreshEachTime) {
    const Bundle bundle(root);
    EXPECT_EQ(QVariant(QVariantList{QVariantMap{{"title", "First"}}}), bundle.propertyList("Popup.plist"));

    ASSERT_TRUE(platform::PropertyList::write(root + "/Popup.plist", QVariantList{}));
    // An empty list is still a valid QVariant, so a file with nothing in its list differs from a
    // missing file, which gives an invalid one.
    EXPECT_EQ(QVariant(QVariantList{}), bundle.propertyList("Popup.plist"));
    EXPECT_EQ(QVariant(QVariantList{}), bundle.propertyList("Popup"));

    EXPECT_FALSE(bundle.propertyList("Missing.plist").isValid());
    // Has to come before the damaged file is read: a missing list is silent, a damaged one leaves
    // a line in the log.
    EXPECT_TRUE(testsupport::logLines().isEmpty());
    EXPECT_FALSE(bundle.propertyList("Damaged.plist").isValid());
    EXPECT_EQ(1, testsupport::logCount("Property list is damaged: " + root + "/Damaged.plist"));
}

TEST_F(BundleTest, InformationValues) {
    const Bundle bundle(root);
    EXPECT_EQ("2.3", bundle.shortVersion());
    EXPECT_EQ("41", bundle.buildVersion());
    EXPECT_EQ("org.example.Test", bundle.bundleIdentifier());
    EXPECT_EQ(QVariant("a@example.org"), bundle.infoValue("FeedbackRecipient"));
    EXPECT_FALSE(bundle.infoValue("Missing").isValid());
    // This bundle has no localisation table.
    EXPECT_EQ("Lang_MaintTitle", bundle.localizedString("Lang_MaintTitle"));
}

TEST_F(BundleTest, AMissingBundleGivesDefaults) {
    // A folder that does not exist, no path at all, and a path that exists but is a file: being
    // there is not enough, it has to be a folder.
    for (const QString& path : {testsupport::homePath() + "/nowhere", QString(), root + "/Exercise.sql"}) {
        const Bundle bundle(path);
        EXPECT_FALSE(bundle.isValid()) << path.toStdString();
        EXPECT_TRUE(bundle.pathForResource("Exercise.sql").isEmpty());
        EXPECT_TRUE(bundle.pathForResource("html/tips.html").isEmpty());
        EXPECT_EQ("Lang_Results", bundle.localizedString("Lang_Results"));
        EXPECT_TRUE(bundle.imageNamed("Start.png").isNull());
        EXPECT_FALSE(bundle.colorNamed("DarkText").isValid());
        EXPECT_FALSE(bundle.propertyList("Popup.plist").isValid());
        EXPECT_TRUE(bundle.shortVersion().isEmpty());
        EXPECT_TRUE(bundle.bundleIdentifier().isEmpty());
    }
}

TEST_F(BundleTest, TheMainBundleCanBeMoved) {
    Bundle::setMainPath(root);
    EXPECT_EQ(root, Bundle::main().bundlePath());
    EXPECT_EQ("41", Bundle::main().buildVersion());

    Bundle::setMainPath({});
    // cleanPath() on both sides evens out differences in spelling, such as a trailing slash.
    EXPECT_EQ(QDir::cleanPath(qEnvironmentVariable("WORKOUT_TRAINER_BUNDLE")),
              QDir::cleanPath(Bundle::main().bundlePath()));
}

TEST_F(BundleTest, LocatesTheBuildBundleBesideTheProgram) {
    const QByteArray configured = qgetenv("WORKOUT_TRAINER_BUNDLE");
    // Stops before the environment is touched; the value read here is needed to restore it further
    // down.
    ASSERT_FALSE(configured.isEmpty()) << "the tests run with the build's bundle";

    qputenv("WORKOUT_TRAINER_BUNDLE", root.toUtf8());
    EXPECT_EQ(root, Bundle::locate());

    // Without the variable the test program, built in a subfolder of the build tree, finds the build's
    // bundle.
    qunsetenv("WORKOUT_TRAINER_BUNDLE");
    const QString found = Bundle::locate();
    qputenv("WORKOUT_TRAINER_BUNDLE", configured);
    // Canonical paths resolve links and relative parts, so two routes to the same folder compare
    // equal.
    EXPECT_EQ(QFileInfo(QString::fromUtf8(configured)).canonicalFilePath(),
              QFileInfo(found).canonicalFilePath());
}

TEST(BuildBundleTest, LocalisedTextsInformationAndResources) {
    const Bundle& bundle = Bundle::main();
    ASSERT_TRUE(bundle.isValid()) << bundle.bundlePath().toStdString();

    const QString title = bundle.localizedString("Lang_MaintTitle");
    EXPECT_FALSE(title.isEmpty());
    // An unknown key comes back as itself, so a text that is merely not empty would not prove that
    // the table was read.
    EXPECT_NE("Lang_MaintTitle", title);
    EXPECT_EQ(title, platform::localized("Lang_MaintTitle"));
    EXPECT_EQ("No_Such_Key_In_The_Table", bundle.localizedString("No_Such_Key_In_The_Table"));
    EXPECT_EQ("", bundle.localizedString(""));

    EXPECT_EQ("org.workouttrainer.WorkoutTrainer", bundle.bundleIdentifier());
    EXPECT_FALSE(bundle.shortVersion().isEmpty());
    EXPECT_FALSE(bundle.buildVersion().isEmpty());
    EXPECT_TRUE(bundle.infoValue("FeedbackRecipient").toString().contains('@'));
    EXPECT_FALSE(bundle.pathForResource("Exercise.sql").isEmpty());
    EXPECT_FALSE(bundle.pathForResource("Localizable.qm").isEmpty());
    EXPECT_TRUE(bundle.colorNamed("DarkText").isValid());
}
