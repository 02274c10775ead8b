#pragma once

#include "WorkoutFixture.h"

#include <QString>
#include <QStringList>

class ExerciseListViewController;

namespace testsupport {

// The trainer launched on a small bundle of its own: the shipped texts and "ImageError.png", an
// Exercise.sql whose rows each test gives, and pictures the test writes.
class CatalogueBundleTest : public WorkoutTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The bundle's folder, ready before the trainer launches.
    QString bundlePath() const { return m_bundle; }
    // Rows of the `exercise` and `List` tables.
    virtual QStringList exerciseRows() const = 0;
    // Writes the test's pictures with writePicture and writeFile; runs before the trainer launches.
    virtual void prepareBundle() const {}
    // A picture of that name in the bundle's images folder.
    void writePicture(const QString& name, const QColor& colour = QColor(51, 107, 188)) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;

private:
    QString m_bundle;
};

// Pushes the exercise list in that mode and lets it appear.
ExerciseListViewController* openExerciseList(platform::NavigationController& navigation, int type);
// Lets every background decode finish and hands the pictures to the screens.
void finishDecodes();

} // namespace testsupport
