/*
 * Tests the exercise list and the two screens it opens, on the bundle that each fixture writes.
 * ExerciseList has a few rows picked for sort order, untidy names and absent or broken pictures,
 * while LongExerciseList has 40 uniform rows to show which of them get decoded. Opening the list
 * starts decodes but does not wait for them, so a test sees the waiting state until it calls
 * finishDecodes. Mode 1 leads from a row to the exercise's detail, mode 2 to its results.
 */
#include "CatalogueFixture.h"
#include "TestSupport.h"

#include "catalogue/ExerciseDetailViewController.h"
#include "catalogue/ExerciseListCellView.h"
#include "catalogue/ExerciseListUtility.h"
#include "catalogue/ExerciseListViewController.h"
#include "catalogue/ExerciseResultDetailViewController.h"
#include "catalogue/ImagePreloader.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/ImageDecodePool.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using platform::localized;
using testsupport::advance;
using testsupport::finishDecodes;

namespace {

QString rowSql(int id, const QString& name, const QString& picture1 = "p_1.png",
               const QString& picture2 = "p_2.png", const QString& unit = "reps",
               const QString& picture3 = "") {
    // SQL writes a quote inside a text as two: Child's Pose becomes 'Child''s Pose'.
    auto quoted = [](const QString& text) { return "'" + QString(text).replace("'", "''") + "'"; };
    // The texts are filled in by one arg call with several values, so a text that itself contains
    // something like %4 is not taken for a placeholder.
    return QString("INSERT INTO exercise VALUES (%1, %2, 'How to do %3.', %4, %5, %6, %7, 1.0)")
        .arg(id)
        .arg(quoted(name), name, quoted(picture1), quoted(picture2), quoted(unit), quoted(picture3));
}

// Five listed exercises in names that sort only byte by byte, one without a picture file, one whose
// picture does not decode; one exercise unlisted, one list row without an exercise.
class ExerciseList : public testsupport::CatalogueBundleTest {
protected:
    QStringList exerciseRows() const override {
        // Crunch's picture names and the second icon carry stray blanks or line breaks, which the
        // look-up has to trim to find the files. Rows that keep the default picture names point at
        // files that prepareBundle does not write.
        return {rowSql(1, "apple Press"),
                rowSql(2, "Zebra Walk"),
                rowSql(3, QString::fromUtf8("\xc3\x84rm Circles")),
                rowSql(4, "Bridge"),
                rowSql(5, "Unlisted"),
                rowSql(6, "Crunch", " dd_1.png", "dd_2.png\n", "reps", "nothing.png"),
                "INSERT INTO List VALUES (1, 'apple.png')",
                "INSERT INTO List VALUES (2, ' zebra.png\n')",
                "INSERT INTO List VALUES (3, 'arm.png')",
                "INSERT INTO List VALUES (4, 'missing.png')",
                "INSERT INTO List VALUES (6, 'broken.png')",
                "INSERT INTO List VALUES (99, 'apple.png')"};
    }
    void prepareBundle() const override {
        writePicture("apple.png", Qt::red);
        writePicture("zebra.png", Qt::black);
        writePicture("arm.png", Qt::green);
        writePicture("dd_1.png", Qt::yellow);
        writePicture("dd_2.png", Qt::cyan);
        // This file exists and begins like a PNG but holds no picture, which differs from
        // "missing.png", a name in the list without a file.
        writeFile("broken.png", "\x89PNG\r\n\x1a\n not a picture");
    }

    ExerciseListCellView* cellAt(ExerciseListViewController* list, int row) {
        return qobject_cast<ExerciseListCellView*>(list->m_ctrlTable->cellForRowAtIndexPath({0, row}));
    }
    // Looks the row up by name because the row number comes from the sort order and not from the
    // id: Bridge has id 4 but sits in row 0. Gives -1 when the name is not listed.
    int rowNamed(ExerciseListViewController* list, const QString& name) {
        for (const auto& record : list->m_arrRecords) {
            if (record->m_ExerciseInfo.m_strName == name) {
                return record->m_iIndex;
            }
        }
        return -1;
    }
    void tapRow(ExerciseListViewController* list, int row) {
        platform::TableViewCell* cell = list->m_ctrlTable->cellForRowAtIndexPath({0, row});
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE(cell, nullptr);
        // In a cell 390 wide and 90 high this clicks at (130, 45), well away from the accessory at
        // the right edge.
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
    }
};

TEST_F(ExerciseList, RowsComeInByteOrderOfTheNames) {
    std::vector<ExerciseInfo> list = ExerciseListUtility::getExerciseList();
    QStringList names;
    for (const ExerciseInfo& info : list) {
        names << info.m_strName;
    }
    // Bytes decide the order: the capitals B, C and Z (0x42, 0x43, 0x5A) come before a small a
    // (0x61), and the first UTF-8 byte of the last name, 0xC3, follows them all. Exercise 5 has no
    // list row and list row 99 has no exercise, so neither appears.
    EXPECT_EQ(names, (QStringList{"Bridge", "Crunch", "Zebra Walk", "apple Press",
                                  QString::fromUtf8("\xc3\x84rm Circles")}));
    EXPECT_EQ(list[2].m_iId, 2);
    // The record keeps the name as stored, blanks included; trimming is left to the moment the
    // file is looked up.
    EXPECT_EQ(list[2].m_strImage, " zebra.png\n");
    EXPECT_EQ(list[2].m_strDesc, "How to do Zebra Walk.");

    auto* screen = testsupport::openExerciseList(navigation(), 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_ctrlLblTitle->text(), localized("Lang_InfoList_Exercise_List"));
    EXPECT_EQ(screen->m_ctrlTable->numberOfRowsInSection(0), 5);
    EXPECT_EQ(cellAt(screen, 2)->m_ctrlText->text(), "Zebra Walk");
    EXPECT_EQ(cellAt(screen, 2)->accessoryType(),
              platform::TableViewCell::AccessoryType::DisclosureIndicator);
    EXPECT_EQ(screen->m_ctrlTable->rectForRowAtIndexPath({0, 0}).height(), 90);
}

TEST_F(ExerciseList, ADamagedDatabaseGivesAnEmptyList) {
    // Cut to zero bytes, the file has lost its tables. The list has to come back empty instead of
    // failing.
    QFile::resize(bundlePath() + "/Exercise.sql", 0);
    EXPECT_TRUE(ExerciseListUtility::getExerciseList().empty());
}

TEST_F(ExerciseList, ARowSpinsUntilItsPictureArrivesWithoutAReload) {
    auto* screen = testsupport::openExerciseList(navigation(), 1);
    const int zebra = rowNamed(screen, "Zebra Walk");
    ExerciseListCellView* cell = cellAt(screen, zebra);
    ASSERT_NE(cell, nullptr);
    // The list has been open for half a second, but the picture is handed over only by
    // finishDecodes, so the row must still be waiting.
    EXPECT_TRUE(cell->m_ctrlImage->image().isNull());
    EXPECT_TRUE(cell->m_ctrlActivity->isAnimating());
    EXPECT_TRUE(cell->m_ctrlActivity->isVisible());
    EXPECT_EQ(cell->m_ctrlText->text(), "Zebra Walk");

    finishDecodes();
    // The same cell, given its picture: no reload.
    EXPECT_EQ(cellAt(screen, zebra), cell);
    ASSERT_FALSE(cell->m_ctrlImage->image().isNull());
    // Black is the colour prepareBundle gave zebra.png alone, so this also shows that the row did
    // not get another row's picture.
    EXPECT_EQ(cell->m_ctrlImage->image().toImage().pixelColor(60, 60), QColor(Qt::black));
    EXPECT_FALSE(cell->m_ctrlActivity->isVisible());
}

TEST_F(ExerciseList, AMissingPictureShowsImageErrorAndAnUndecodableOneKeepsItsIndicator) {
    auto* screen = testsupport::openExerciseList(navigation(), 1);
    finishDecodes();
    const QImage error = platform::Bundle::main().imageNamed("ImageError.png").toImage();
    ExerciseListCellView* bridge = cellAt(screen, rowNamed(screen, "Bridge"));
    ASSERT_NE(bridge, nullptr);
    ASSERT_FALSE(bridge->m_ctrlImage->image().isNull());
    // QImage counts pictures of different formats as unequal, so the formats are matched before
    // comparing.
    EXPECT_EQ(bridge->m_ctrlImage->image().toImage().convertToFormat(error.format()), error);
    EXPECT_FALSE(bridge->m_ctrlActivity->isVisible());

    ExerciseListCellView* crunch = cellAt(screen, rowNamed(screen, "Crunch"));
    ASSERT_NE(crunch, nullptr);
    // The decodes are over, yet this row has neither its own picture nor the error picture:
    // ImageError.png stands in for a file that is absent, not for one that fails to decode.
    EXPECT_TRUE(crunch->m_ctrlImage->image().isNull());
    EXPECT_TRUE(crunch->m_ctrlActivity->isVisible());
    EXPECT_TRUE(crunch->m_ctrlActivity->isAnimating());
}

TEST_F(ExerciseList, InformationModeOpensTheDetailAndLeavesNoRowSelected) {
    auto* screen = testsupport::openExerciseList(navigation(), 1);
    const int zebra = rowNamed(screen, "Zebra Walk");
    tapRow(screen, zebra);
    advance(1);
    auto* detail = topAs<ExerciseDetailViewController>();
    ASSERT_NE(detail, nullptr);
    // The detail points at the list's own record and not at a copy, so the records have to stay in
    // place while the detail is open.
    EXPECT_EQ(detail->m_ImageCellInfo, screen->m_arrRecords[static_cast<std::size_t>(zebra)].get());
    EXPECT_EQ(detail->m_ctrlLblName->text(), "Zebra Walk");
    // The highlight is already gone while the detail is on top, not only after the return.
    EXPECT_FALSE(screen->m_ctrlTable->indexPathForSelectedRow().has_value());

    ASSERT_TRUE(testsupport::tap(localized("RETURN"), detail->view()));
    advance(1);
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(cellAt(screen, zebra)->isSelected());
}

TEST_F(ExerciseList, ResultsModeOpensThatExercisesResultsAndLeavesNoRowSelected) {
    auto* screen = testsupport::openExerciseList(navigation(), 2);
    const int zebra = rowNamed(screen, "Zebra Walk");
    tapRow(screen, zebra);
    advance(1);
    auto* results = topAs<ExerciseResultDetailViewController>();
    ASSERT_NE(results, nullptr);
    // The results screen is given the exercise's id from the table, by which it finds its own
    // texts.
    EXPECT_EQ(results->m_iExerciseId, 2);
    EXPECT_EQ(results->m_ctrlLblName->text(), "Zebra Walk");
    EXPECT_FALSE(screen->m_ctrlTable->indexPathForSelectedRow().has_value());
}

TEST_F(ExerciseList, AfterTheBackButtonNothingReachesTheList) {
    auto* screen = testsupport::openExerciseList(navigation(), 1);
    // A weak pointer, so that the test itself does not keep the screen alive and the last check
    // can tell whether Back released it.
    std::weak_ptr<platform::ViewController> alive = screen->shared_from_this();
    // Held as a shared pointer on purpose: the preloader can still be asked once the screen has
    // let go of it.
    auto preloader = screen->m_ImagePreloader;
    // With no decode under way, the checks after Back would pass without having tested anything.
    ASSERT_GT(preloader->decodesUnderWay(), 0u);
    ASSERT_TRUE(testsupport::tap(localized("RETURN"), screen->view()));
    // The table shows no rows while the screen leaves, and the decodes report to nobody.
    EXPECT_EQ(screen->m_ctrlTable->numberOfRowsInSection(0), 0);
    EXPECT_EQ(preloader->delegate(), nullptr);
    finishDecodes();
    EXPECT_TRUE(screen->m_ctrlTable->visibleCells().empty());
    // Lets the screen finish leaving. From here on its raw pointer must not be used, and only the
    // weak one is asked.
    advance(1);
    EXPECT_EQ(top(), navigation().viewControllers().front().get());
    EXPECT_TRUE(alive.expired());
}

TEST_F(ExerciseList, AListGoneWhileDecodingHearsNothing) {
    auto* screen = testsupport::openExerciseList(navigation(), 1);
    // Weak here, unlike in the test before: a shared pointer would keep the preloader alive, and
    // the expiry check could not hold.
    std::weak_ptr<ImagePreloader> preloader = screen->m_ImagePreloader;
    navigation().popViewController(false);
    advance(1);
    EXPECT_TRUE(preloader.expired());
    // The decodes that the list started now end with neither list nor preloader left to report to;
    // getting past this call is part of the test.
    finishDecodes();
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
}

TEST_F(ExerciseList, OnTabletsTheBackButtonIsHiddenInBothModes) {
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    for (int type : {1, 2}) {
        auto* screen = testsupport::openExerciseList(navigation(), type);
        EXPECT_TRUE(screen->backButton->isHidden()) << type;
        // Each round ends on the screen it began with, so the second list is not pushed on top of
        // the first.
        navigation().popViewController(false);
        advance(1);
    }
}

// Detail

TEST_F(ExerciseList, TheDetailAnimatesThePicturesItsTrimmedNamesFind) {
    auto* screen = testsupport::openExerciseList(navigation(), 1);
    const int crunch = rowNamed(screen, "Crunch");
    // Texts come from the exercise table now, not from the list's record.
    screen->m_arrRecords[static_cast<std::size_t>(crunch)]->m_ExerciseInfo.m_strName = "stale";
    tapRow(screen, crunch);
    advance(1);
    auto* detail = topAs<ExerciseDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->m_ctrlLblName->text(), "Crunch");
    EXPECT_EQ(detail->m_ctrlLblDesc->text(), "How to do Crunch.");
    platform::ImageView* image = detail->m_ctrlImgExercise;
    // The two frames are dd_1.png and dd_2.png, found in spite of the blank and the line break in
    // the table. The third name, nothing.png, has no file and adds no frame.
    ASSERT_EQ(image->animationImages().size(), 2u);
    EXPECT_EQ(image->animationDuration(), platform::Seconds(2.0));
    EXPECT_EQ(image->animationRepeatCount(), 0);
    ASSERT_TRUE(image->isAnimating());
    const int first = image->currentFrameIndex();
    // Two frames in 2.0 s last one second each: after one second the other frame shows, and after
    // two the first is back, which also proves that the animation repeats.
    advance(1.0);
    EXPECT_NE(image->currentFrameIndex(), first);
    advance(1.0);
    EXPECT_EQ(image->currentFrameIndex(), first);
    EXPECT_EQ(detail->m_ctrlBtnBack->text(), localized("RETURN"));
}

TEST_F(ExerciseList, ADetailWithoutPicturesOrRowKeepsItsForm) {
    auto* screen = testsupport::openExerciseList(navigation(), 1);
    // "Bridge" names p_1.png and p_2.png, which the bundle lacks.
    tapRow(screen, rowNamed(screen, "Bridge"));
    advance(1);
    auto* detail = topAs<ExerciseDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->m_ctrlLblName->text(), "Bridge");
    EXPECT_FALSE(detail->m_ctrlImgExercise->isAnimating());

    // No row of the exercise table has the id 404. The record is declared before the screen that
    // points at it, so it is also destroyed after it.
    ImageCellInfo unknown;
    unknown.m_ExerciseInfo.m_iId = 404;
    auto other = std::make_shared<ExerciseDetailViewController>();
    other->m_ImageCellInfo = &unknown;
    // Asking for the view is enough to load it; the screen is never pushed.
    other->view();
    EXPECT_TRUE(other->m_ctrlLblName->text().isEmpty());
    EXPECT_TRUE(other->m_ctrlLblDesc->text().isEmpty());
    EXPECT_FALSE(other->m_ctrlImgExercise->isAnimating());
}

// A list longer than the window, for the preload window.
class LongExerciseList : public testsupport::CatalogueBundleTest {
protected:
    QStringList exerciseRows() const override {
        QStringList rows;
        for (int i = 0; i < 40; ++i) {
            // Numbers are padded to two digits so that byte order equals number order: "Exercise
            // 10" would come before "Exercise 2". Row r is therefore exercise r, which
            // rowsWithPictures and the row checks rely on.
            rows << rowSql(i, QString("Exercise %1").arg(i, 2, 10, QChar('0')))
                 << QString("INSERT INTO List VALUES (%1, 'row.png')").arg(i);
        }
        return rows;
    }
    void prepareBundle() const override { writePicture("row.png"); }

    std::vector<int> rowsWithPictures(ExerciseListViewController* screen) {
        std::vector<int> rows;
        for (int r = 0; r < 40; ++r) {
            // Asks the preloader and not the cells, because a row out of view need not have a
            // cell.
            if (!screen->m_ImagePreloader->getPreLoadedImage(r).isNull()) {
                rows.push_back(r);
            }
        }
        return rows;
    }
};

TEST_F(LongExerciseList, OnATallWindowEveryVisibleRowGetsItsPicture) {
    // The window grows before the list opens here, so the first load has to cover the tall table;
    // the next test grows it afterwards.
    window()->resize(390, 2400);
    advance(0.1);
    auto* screen = testsupport::openExerciseList(navigation(), 1);
    const auto visible = screen->m_ctrlTable->indexPathsForVisibleRows();
    // In the window's usual size rows 0 to 10 get pictures, which makes 11. Only with more rows
    // than that in view does this test show that the number follows the window.
    ASSERT_GT(visible.size(), 11u);
    finishDecodes();
    for (const platform::IndexPath& path : visible) {
        auto* cell = qobject_cast<ExerciseListCellView*>(screen->m_ctrlTable->cellForRowAtIndexPath(path));
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->m_ctrlImage->image().isNull()) << path.row;
        EXPECT_FALSE(cell->m_ctrlActivity->isVisible()) << path.row;
    }
}

TEST_F(LongExerciseList, RowsAWindowMadeTallerRevealsGetTheirPictures) {
    auto* screen = testsupport::openExerciseList(navigation(), 1);
    // Finishes the first rows, so that the pictures found later for the newly revealed rows can
    // only come from the resize.
    finishDecodes();
    const std::size_t before = screen->m_ctrlTable->indexPathsForVisibleRows().size();
    window()->resize(390, 2400);
    advance(0.1);
    const auto visible = screen->m_ctrlTable->indexPathsForVisibleRows();
    // Without newly revealed rows the loop below would repeat what was true before the resize.
    ASSERT_GT(visible.size(), before);
    finishDecodes();
    for (const platform::IndexPath& path : visible) {
        auto* cell = qobject_cast<ExerciseListCellView*>(screen->m_ctrlTable->cellForRowAtIndexPath(path));
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->m_ctrlImage->image().isNull()) << path.row;
        EXPECT_FALSE(cell->m_ctrlActivity->isVisible()) << path.row;
    }
}

TEST_F(LongExerciseList, RowsBelowTheWindowWaitAndARowScrolledBackIsDecodedAgain) {
    auto* screen = testsupport::openExerciseList(navigation(), 1);
    finishDecodes();
    std::vector<int> expected;
    // Of the 40 rows exactly 0 to 10 are expected to hold a picture; one row more or fewer fails
    // the comparison.
    for (int r = 0; r <= 10; ++r) {
        expected.push_back(r);
    }
    EXPECT_EQ(rowsWithPictures(screen), expected);

    auto& pool = platform::ImageDecodePool::shared();
    screen->m_ctrlTable->scrollToRowAtIndexPath({0, 30}, false);
    finishDecodes();
    // Row 0 is far from row 30 now, and its picture has been dropped.
    EXPECT_TRUE(screen->m_ImagePreloader->getPreLoadedImage(0).isNull());
    // Taken after finishDecodes, when the scroll down has started all its decodes, so any increase
    // comes from scrolling back.
    const auto started = pool.decodesStarted();
    screen->m_ctrlTable->scrollToRowAtIndexPath({0, 0}, false);
    // No time is advanced in between, so the decode has to start within the scroll call itself.
    EXPECT_GT(pool.decodesStarted(), started);
    finishDecodes();
    auto* cell = qobject_cast<ExerciseListCellView*>(screen->m_ctrlTable->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->m_ctrlImage->image().isNull());
}

} // namespace
