/*
 * Gives a test its own small app bundle, and helpers to open the exercise list and finish its
 * decodes. SetUp copies the shared files, builds the database from the test's rows and lets the
 * test write its pictures; only then does it switch the bundle path and launch through the base
 * class. TearDown finishes the decodes before the base class takes the app down.
 */
#include "CatalogueFixture.h"

#include "TestSupport.h"

#include "catalogue/ExerciseListViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ImageDecodePool.h"
#include "platform/ui/NavigationController.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace testsupport {

void CatalogueBundleTest::SetUp() {
    // Read before setMainPath below makes the test's folder the main bundle.
    const QString shipped = platform::Bundle::main().bundlePath();
    m_bundle = homePath() + "/bundle";
    QDir().mkpath(m_bundle + "/images");
    QDir().mkpath(m_bundle + "/translations");
    for (const char* file : {"Info.plist", "Colors.plist", "Popup.plist", "style.qss",
                             "translations/Localizable.qm", "images/ImageError.png"}) {
        // QFile::copy makes no folders, so both mkpath calls have to come first.
        QFile::copy(shipped + "/" + file, m_bundle + "/" + file);
    }
    QStringList sql{
        "CREATE TABLE exercise (exercise_id INTEGER PRIMARY KEY, name TEXT, description TEXT, "
        "picture1 TEXT, picture2 TEXT, unit TEXT, picture3 TEXT, Calories REAL)",
        "CREATE TABLE List (id INTEGER, Icon TEXT)",
        "CREATE TABLE session (session_id INTEGER, e1 INTEGER, e2 INTEGER, e3 INTEGER, e4 INTEGER, "
        "e5 INTEGER, e6 INTEGER, popup INTEGER)",
        "CREATE TABLE sessionf (session_id INTEGER, e1 INTEGER, e2 INTEGER, e3 INTEGER, e4 "
        "INTEGER, e5 INTEGER, e6 INTEGER, popup INTEGER)"};
    // The test's INSERT statements go after the CREATE statements whose tables they fill.
    sql << exerciseRows();
    execSql(m_bundle + "/Exercise.sql", sql);
    prepareBundle();
    platform::Bundle::setMainPath(m_bundle);
    WorkoutTest::SetUp();
}

void CatalogueBundleTest::TearDown() {
    finishDecodes();
    WorkoutTest::TearDown();
    platform::Bundle::setMainPath({});
}

void CatalogueBundleTest::writePicture(const QString& name, const QColor& colour) const {
    // One colour throughout, so a single pixel is enough to tell which picture a row got.
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(m_bundle + "/images/" + name));
}

void CatalogueBundleTest::writeFile(const QString& name, const QByteArray& bytes) const {
    // Stores the bytes as given, so a test can have a file named like a picture that does not
    // decode.
    QFile file(m_bundle + "/images/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
}

ExerciseListViewController* openExerciseList(platform::NavigationController& navigation, int type) {
    auto list = std::make_shared<ExerciseListViewController>();
    list->m_iType = type;
    navigation.pushViewController(list, false);
    advance(0.5);
    // The local shared pointer ends here; the returned pointer is good only as long as the
    // navigation controller keeps the screen.
    return list.get();
}

void finishDecodes() {
    platform::ImageDecodePool::shared().waitForDone();
}

} // namespace testsupport
