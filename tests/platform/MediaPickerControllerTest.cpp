/*
 * Drives the song picker as a user would, by taps, keys, typed searches and a screen reader's
 * toggle, and checks what reaches its delegate. The fixture fills the shared fake library, shows a
 * window and presents a picker whose delegate records the outcome and dismisses it. Picks are
 * handed over in the order they were made, whatever the rows or the search show at that moment.
 * The tests let the virtual clock run its pending work after presenting a picker and before
 * sending it input.
 */
#include "platform/media/MediaPickerController.h"
#include "Fakes.h"
#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Services.h"
#include "platform/ui/Window.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::MediaItem;
using platform::MediaPickerController;

// Closing is the delegate's part: both callbacks dismiss the picker, and without that it would
// still be presented when a test shows the next one. Each hand-over is stored as a list of its
// own, so a second one would not go unnoticed.
class RecordingPickerDelegate : public QObject, public platform::MediaPickerControllerDelegate {
public:
    void mediaPickerDidPickMediaItems(MediaPickerController& picker,
                                      const std::vector<MediaItem>& items) override {
        picked.push_back(items);
        picker.dismissViewController(false);
    }
    void mediaPickerDidCancel(MediaPickerController& picker) override {
        ++cancels;
        picker.dismissViewController(false);
    }
    std::vector<std::vector<MediaItem>> picked;
    int cancels = 0;
};

class MediaPickerControllerTest : public ::testing::Test {
protected:
    // The songs are added out of title order, so a list that merely kept the library's order would
    // show: added as Run, Cool, Jump, the rows read Cool, Jump, Run.
    void SetUp() override {
        auto& library = testsupport::mediaLibrary();
        run = library.addSong("Morning Run", "The Joggers", "Cardio", 187);
        cool = library.addSong("Cool Down", "Slow Hands", "Rest", 95);
        jump = library.addSong("Jump Around", "The Joggers", "Power", 215);
        window.resize(360, 640);
        window.setRootViewController(root);
        window.show();
        picker = MediaPickerController::create(platform::MediaType::Music);
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use
        // picker unchecked.
        ASSERT_NE(picker, nullptr);
        picker->setDelegate(&delegate);
        picker->setAllowsPickingMultipleItems(true);
        root->presentViewController(picker, false);
        testsupport::clock().runPending();
    }

    // Taps the row showing that title as a finger would.
    void tapSong(const QString& title) {
        // Only rows that the current search leaves are looked through. A title that is not among
        // them is reported as a failure, but the test goes on.
        QListView* list = picker->listView();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString() == title) {
                // The row's rectangle is in viewport coordinates, so the click goes to the
                // viewport and not to the list around it. Nothing is scrolled here: the row has to
                // be in sight already.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                return;
            }
        }
        ADD_FAILURE() << "no row " << title.toStdString();
    }

    // Keeps the order, so comparing the result also checks the order of the picks.
    static std::vector<quint64> ids(const std::vector<MediaItem>& items) {
        std::vector<quint64> result;
        for (const auto& item : items) {
            result.push_back(item.persistentID);
        }
        return result;
    }

    platform::Window window;
    std::shared_ptr<platform::ViewController> root = std::make_shared<platform::ViewController>();
    std::shared_ptr<MediaPickerController> picker;
    RecordingPickerDelegate delegate;
    MediaItem run, cool, jump;
};

TEST_F(MediaPickerControllerTest, ListsTheLibraryAndHandsOverSeveralPicksInPickOrder) {
    EXPECT_EQ(picker->visibleRowCount(), 3);
    EXPECT_EQ(root->presentedViewController(), picker.get());
    tapSong("Jump Around");
    tapSong("Morning Run");
    tapSong("Cool Down");
    tapSong("Cool Down"); // picked again: unpicked
    // Row 0 by title, though this song was added second. Its 95 seconds are spoken as 1:35.
    EXPECT_EQ(picker->listView()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
              "Cool Down, Slow Hands \u2014 Rest, 1:35");
    testsupport::tap(platform::localized("Lang_MusicPicker_Done"));
    ASSERT_EQ(delegate.picked.size(), 1u);
    EXPECT_EQ(ids(delegate.picked[0]), (std::vector<quint64>{jump.persistentID, run.persistentID}));
    EXPECT_EQ(delegate.cancels, 0);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// A screen reader's toggle on a row picks or unpicks its song, as a tap does, and the row says so.
TEST_F(MediaPickerControllerTest, AScreenReadersTogglePicksTheSong) {
    // Qt owns the interface; it must not be deleted here.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker->listView());
    ASSERT_NE(list->tableInterface(), nullptr);
    auto toggle = [&](int row) {
        QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
        ASSERT_NE(cell, nullptr);
        // The action is sent to the cell and no click takes place, so this reaches the picks by
        // another way than tapSong.
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    auto checked = [&](int row) { return list->tableInterface()->cellAt(row, 0)->state().checked; };
    // Rows in title order: Cool Down, Jump Around, Morning Run.
    toggle(2);
    toggle(0);
    EXPECT_TRUE(checked(2));
    EXPECT_TRUE(checked(0));
    toggle(0); // picked again: unpicked
    EXPECT_FALSE(checked(0));
    // The row between the two toggled ones must not have changed.
    EXPECT_FALSE(checked(1));
    tapSong("Jump Around");
    testsupport::tap(platform::localized("Lang_MusicPicker_Done"));
    ASSERT_EQ(delegate.picked.size(), 1u);
    // Morning Run comes first although its row is the lower one: the order is that of picking,
    // across toggle and tap alike.
    EXPECT_EQ(ids(delegate.picked[0]), (std::vector<quint64>{run.persistentID, jump.persistentID}));
}

TEST_F(MediaPickerControllerTest, CancelAndDoneWithoutPicksHandOverNothing) {
    tapSong("Morning Run");
    testsupport::tap(platform::localized("Lang_MusicPicker_Cancel"));
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_TRUE(delegate.picked.empty());

    // A new picker starts without the song picked in the cancelled one; otherwise Done would hand
    // it over.
    auto again = MediaPickerController::create(platform::MediaType::Music);
    again->setDelegate(&delegate);
    root->presentViewController(again, false);
    testsupport::clock().runPending();
    testsupport::tap(platform::localized("Lang_MusicPicker_Done"));
    // The delegate is the same as before, so the count goes from 1 to 2: Done with nothing picked
    // is reported as a cancel.
    EXPECT_EQ(delegate.cancels, 2);
    EXPECT_TRUE(delegate.picked.empty());
}

TEST_F(MediaPickerControllerTest, SearchNarrowsTheListAndKeepsThePicks) {
    tapSong("Cool Down");
    // Case is ignored, and each word has to match somewhere in the title, artist or album: "jog"
    // fits both songs of The Joggers, "power" only the album of Jump Around, so one row is left.
    // Spaces around the text do not count, and an empty text shows all rows.
    const std::pair<const char*, int> cases[] = {
        {"joggers", 2}, {"jog power", 1}, {"nothing like it", 0}, {"", 3}, {"  rest ", 1},
    };
    for (const auto& [text, rows] : cases) {
        picker->setSearchText(QString::fromUtf8(text));
        EXPECT_EQ(picker->visibleRowCount(), rows) << text;
    }
    picker->setSearchText("run");
    tapSong("Morning Run");
    picker->done();
    ASSERT_EQ(delegate.picked.size(), 1u);
    // Cool Down is handed over first although the last search hides its row.
    EXPECT_EQ(ids(delegate.picked[0]), (std::vector<quint64>{cool.persistentID, run.persistentID}));
}

TEST_F(MediaPickerControllerTest, WorksByKeyboardAlone) {
    QLineEdit* search = picker->searchField();
    QTest::keyClicks(search, "the");
    EXPECT_EQ(picker->visibleRowCount(), 2);
    // Moves from the search into the list with the first row current, so that the Space below has
    // a row to pick.
    QTest::keyClick(search, Qt::Key_Down);
    QListView* list = picker->listView();
    QTest::keyClick(list, Qt::Key_Space); // first row: Jump Around
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space); // Morning Run
    // Return in the list does what the Done button does.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(delegate.picked.size(), 1u);
    EXPECT_EQ(ids(delegate.picked[0]), (std::vector<quint64>{jump.persistentID, run.persistentID}));

    auto again = MediaPickerController::create(platform::MediaType::Music);
    again->setDelegate(&delegate);
    root->presentViewController(again, false);
    testsupport::clock().runPending();
    QTest::keyClick(again->searchField(), Qt::Key_Escape);
    EXPECT_EQ(delegate.cancels, 1);
}

TEST_F(MediaPickerControllerTest, SaysSoWhileTheLibraryIsReadAndFillsWhenItIs) {
    // Closes the fixture's picker through the delegate, so that root is free to present another.
    picker->cancel();
    auto& library = testsupport::mediaLibrary();
    library.ready = false;
    auto waiting = MediaPickerController::create(platform::MediaType::Music);
    root->presentViewController(waiting, false);
    testsupport::clock().runPending();
    EXPECT_NE(testsupport::findLabel(platform::localized("Lang_MusicPicker_Loading"), waiting->view()),
              nullptr);
    // Raised before the song is added: the rows are counted right after that call with no clock
    // step between, so the picker has to fill during it. Three songs from SetUp and this one make
    // four.
    library.ready = true;
    library.addSong("Late Arrival");
    EXPECT_EQ(waiting->visibleRowCount(), 4);
    // At least one, because the fixture's own picker may have asked for a rescan as well.
    EXPECT_GE(library.rescans, 1);
    // Without a delegate it closes itself.
    waiting->cancel();
    testsupport::advance(1.0);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(MediaPickerControllerCreate, NeedsAMediaLibrary) {
    // A plain TEST, since the fixture's SetUp needs the very library that is taken away here.
    platform::Services::instance().mediaLibrary.reset();
    EXPECT_EQ(MediaPickerController::create(platform::MediaType::Music), nullptr);
}

} // namespace

// Rows are as wide as the list: also where a row's place was asked before the sheet was placed (as a
// screen reader may), and once the window has shrunk under a sheet opened wider.
TEST_F(MediaPickerControllerTest, RowsFollowTheListsWidth) {
    picker->cancel();
    testsupport::advance(1.0);
    auto early = MediaPickerController::create(platform::MediaType::Music);
    // Builds the view ahead of the presentation, so that the list exists and can be asked while it
    // has no final size.
    early->view();
    QListView* list = early->listView();
    ASSERT_NE(list, nullptr);
    // The result does not matter; asking makes the list lay out its rows at a width that must not
    // stick.
    list->visualRect(list->model()->index(0, 0));
    root->presentViewController(early, false);
    testsupport::clock().runPending();
    // The window grows and then shrinks again: going from 1280 to 390 would reveal rows that kept
    // the wider width.
    for (const QSize& size : {QSize(360, 640), QSize(1280, 900), QSize(390, 844)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        window.resize(size);
        // Delivers the resize and layout events Qt has queued before the rows are measured.
        QCoreApplication::sendPostedEvents();
        testsupport::clock().runPending();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            EXPECT_EQ(list->visualRect(list->model()->index(row, 0)).width(), list->viewport()->width())
                << row;
        }
        // Nothing is left to scroll sideways, which a single row that is too wide would cause.
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    }
}
