/*
 * Checks how an ImagePreloader keeps a window of row pictures around a given row, and what its
 * delegate hears as decodes end. A pass asks the delegate for files and starts decodes on the
 * shared pool; the tests stay on the main thread, so nothing completes until they wait for that
 * pool. Several tests move the window or drop the delegate, the slots or the preloader between a
 * pass and that wait, then compare the slots left with what the recording delegate heard.
 */
#include "catalogue/ImagePreloader.h"
#include "TestSupport.h"

#include "platform/foundation/ImageDecodePool.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Answers one file for every row (or none for the rows it skips) and records what it hears.
struct RecordingOwner : ImagePreloaderDelegate {
    QString file;
    std::set<int> skipped;
    std::vector<int> asked;
    std::vector<int> completed;
    std::vector<bool> completedWithPicture;

    std::optional<QString> fileForLoadingAtIndex(int row) override {
        // Recorded before the skip check, so a row that gets no file still counts as asked.
        asked.push_back(row);
        if (skipped.count(row) != 0) {
            return std::nullopt;
        }
        return file;
    }
    void onImageLoadingComplete(LoadedImage& slot) override {
        completed.push_back(slot.m_iParentIndex);
        completedWithPicture.push_back(!slot.m_oImage.isNull());
    }
};

class ImagePreloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::blue);
        owner.file = testsupport::homePath() + "/row.png";
        image.save(owner.file);
        preloader = std::make_shared<ImagePreloader>();
        preloader->initCtrl();
        preloader->setDelegate(&owner);
        // With these two limits a pass at row f covers f - 6 to f + 10, cut to the rows that
        // exist.
        preloader->m_iMaxLoadedImagesBefore = 6;
        preloader->m_iMaxLoadedImagesAfter = 10;
    }
    // Decodes a test left under way are drained before the fixture's members are destroyed.
    void TearDown() override { platform::ImageDecodePool::shared().waitForDone(); }

    std::vector<int> slotRows() const {
        std::vector<int> rows;
        for (const auto& slot : preloader->m_arrLoadedImages) {
            rows.push_back(slot->m_iParentIndex);
        }
        return rows;
    }
    static std::vector<int> range(int low, int high) {
        std::vector<int> rows;
        for (int r = low; r <= high; ++r) {
            rows.push_back(r);
        }
        return rows;
    }
    static void finish() { platform::ImageDecodePool::shared().waitForDone(); }

    // Declared before the preloader, so it is destroyed after it and is still there when the
    // fixture lets the preloader go.
    RecordingOwner owner;
    std::shared_ptr<ImagePreloader> preloader;
};

// Row 20 of 25 reaches for 14 to 30 and gets 14 to 24; row 3 of 32 starts at 0 instead of -3. One
// preloader runs through the cases, so rows kept from the case before would fail the comparison
// too.
TEST_F(ImagePreloaderTest, TheWindowEndsAtTheFirstAndTheLastRow) {
    const struct {
        int first;
        int count;
        int low;
        int high;
    } cases[] = {
        {0, 32, 0, 10}, {3, 32, 0, 13}, {20, 25, 14, 24}, {10, 32, 4, 20}, {0, 1, 0, 0}, {31, 32, 25, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " of " << c.count);
        preloader->preloadNeededImages(c.first, c.count);
        std::vector<int> rows = slotRows();
        // The order of the slots is not part of what is checked.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, range(c.low, c.high));
    }
}

TEST_F(ImagePreloaderTest, WithoutRowsBeforeAPassOnlyLogs) {
    preloader->m_iMaxLoadedImagesBefore = 0;
    preloader->preloadNeededImages(0, 20);
    EXPECT_EQ(testsupport::logCount("m_iMaxLoadedImagesBefore Not set"), 1);
    EXPECT_TRUE(preloader->m_arrLoadedImages.empty());
    EXPECT_TRUE(owner.asked.empty());
}

TEST_F(ImagePreloaderTest, ASecondPassWhileDecodingStartsNoSecondDecode) {
    auto& pool = platform::ImageDecodePool::shared();
    // The pool is shared between tests, so only the difference in its counter says anything about
    // this one.
    const auto before = pool.decodesStarted();
    preloader->preloadNeededImages(0, 5);
    // The completions run only on the main thread, so every decode is still under way here.
    preloader->preloadNeededImages(0, 5);
    // Starting at row 1 still gives rows 0 to 4, so this pass needs no new slot either.
    preloader->preloadNeededImages(1, 5);
    EXPECT_EQ(pool.decodesStarted() - before, 5u);
    EXPECT_EQ(owner.asked.size(), 5u);
    EXPECT_EQ(preloader->getPreLoadedImage(0).isNull(), true);
    finish();
    EXPECT_EQ(owner.completed.size(), 5u);
    EXPECT_FALSE(preloader->getPreLoadedImage(0).isNull());
    EXPECT_EQ(preloader->getPreLoadedImage(0).size(), QSize(40, 40));
}

// Row 2 never gets a slot, so both passes ask for it. Row 1 has its slot from the first pass and
// is asked once.
TEST_F(ImagePreloaderTest, ARowWithoutAFileIsAskedAgainAtEveryPass) {
    owner.skipped = {2};
    preloader->preloadNeededImages(0, 4);
    preloader->preloadNeededImages(0, 4);
    EXPECT_FALSE(preloader->isPreLoadImageAdded(2));
    EXPECT_EQ(std::count(owner.asked.begin(), owner.asked.end(), 2), 2);
    EXPECT_EQ(std::count(owner.asked.begin(), owner.asked.end(), 1), 1);
}

// The windows are rows 0 to 10 and rows 24 to 39, so they share no row and the eleven first
// decodes lose their slots while under way.
TEST_F(ImagePreloaderTest, ASlotRemovedWhileDecodingStillReportsAndIsThenNotFound) {
    preloader->preloadNeededImages(0, 40);
    // Scrolled far away before any picture arrived: rows 0 to 10 leave the window.
    preloader->preloadNeededImages(30, 40);
    EXPECT_FALSE(preloader->isPreLoadImageAdded(0));
    finish();
    for (int row = 0; row <= 10; ++row) {
        EXPECT_EQ(std::count(owner.completed.begin(), owner.completed.end(), row), 1) << row;
        EXPECT_TRUE(preloader->getPreLoadedImage(row).isNull()) << row;
    }
    EXPECT_FALSE(preloader->getPreLoadedImage(30).isNull());
    EXPECT_EQ(preloader->decodesUnderWay(), 0u);

    // Back again: a new slot and a new decode.
    preloader->preloadNeededImages(0, 40);
    finish();
    EXPECT_FALSE(preloader->getPreLoadedImage(0).isNull());
}

TEST_F(ImagePreloaderTest, AFileThatDecodesInNeitherWayEndsReadyWithoutAPicture) {
    const QString broken = testsupport::homePath() + "/broken.png";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n garbage");
    // Closing flushes the bytes to disk before the decode opens the file.
    file.close();
    owner.file = broken;
    preloader->preloadNeededImages(0, 1);
    finish();
    ASSERT_EQ(preloader->m_arrLoadedImages.size(), 1u);
    EXPECT_TRUE(preloader->m_arrLoadedImages[0]->m_bReady);
    EXPECT_TRUE(preloader->getPreLoadedImage(0).isNull());
    // Exactly one completion arrives even though the decode failed, so an owner waiting for the
    // row is not left hanging.
    EXPECT_EQ(owner.completedWithPicture, std::vector<bool>{false});
}

// Rows 24 to 39 would be new slots, but there is nobody to ask for files; rows 0 to 10 are trimmed
// all the same, which leaves none.
TEST_F(ImagePreloaderTest, APassWithoutDelegateMakesNoSlotButStillTrims) {
    preloader->preloadNeededImages(0, 40);
    preloader->setDelegate(nullptr);
    preloader->preloadNeededImages(30, 40);
    EXPECT_TRUE(preloader->m_arrLoadedImages.empty());
    finish();
    // Detached: the decodes under way report to nobody.
    EXPECT_TRUE(owner.completed.empty());
}

TEST_F(ImagePreloaderTest, AGoneOwnerOrPreloaderHearsNothing) {
    {
        RecordingOwner shortLived;
        shortLived.file = owner.file;
        preloader->setDelegate(&shortLived);
        // The delegate is destroyed at the end of this block with the decodes for rows 0 to 2
        // still to report.
        preloader->preloadNeededImages(0, 3);
    }
    finish();
    EXPECT_TRUE(owner.completed.empty());

    preloader->setDelegate(&owner);
    preloader->preloadNeededImages(5, 10);
    // This time the delegate lives on and the preloader goes, again before the pool is drained.
    preloader.reset();
    finish();
    EXPECT_TRUE(owner.completed.empty());
}

// Discarding drops the slots but does not cancel the decodes: three completions arrive, yet no
// picture can be looked up afterwards.
TEST_F(ImagePreloaderTest, DiscardingKeepsTheDecodesReporting) {
    preloader->preloadNeededImages(0, 3);
    preloader->discardLoadedImages();
    EXPECT_TRUE(preloader->m_arrLoadedImages.empty());
    finish();
    EXPECT_EQ(owner.completed.size(), 3u);
    EXPECT_TRUE(preloader->getPreLoadedImage(1).isNull());
}

} // namespace
