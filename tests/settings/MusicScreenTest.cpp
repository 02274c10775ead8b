/*
 * Tests the music settings screen against a fake media library and a fake player that records its
 * calls. The switch asks for access where needed, stores "Music On" and starts or stops the
 * player, while the picker replaces "Selected Songs" and the player's queue together. The screen,
 * the delegate's flags, the stored defaults and the player must agree after each step. Because the
 * player's record keeps growing, tests clear it just before the action whose calls they count.
 */
#include "Fakes.h"
#include "Opening.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "settings/MusicViewController.h"
#include "settings/NewSettingsViewCtrler.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaPickerController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

using platform::localized;
using platform::MediaItem;
using testsupport::advance;
using testsupport::tap;
using Status = platform::MediaLibraryAuthorizationStatus;

class MusicScreen : public testsupport::WorkoutTest {
protected:
    // The two fakes are declared before the songs because members are initialised in the order of
    // declaration, and each song is added through the library reference.
    testsupport::FakeMediaLibrary& library = testsupport::mediaLibrary();
    testsupport::FakeMusicPlayer& player = testsupport::musicPlayer();
    // Added in the order run, cool, jump. The tests pick in other orders, so that a list in
    // library order can be told from one in picking order.
    MediaItem run = library.addSong("Morning Run", "The Joggers", "Cardio");
    MediaItem cool = library.addSong("Cool Down", "Slow Hands", "Rest");
    MediaItem jump = library.addSong("Jump Around", "The Joggers", "Power");

    // Home, Settings, then the music row, as a user gets there.
    MusicViewController* openScreen() {
        EXPECT_TRUE(tap(localized("Lang_Settings"), window()));
        advance(1);
        auto* menu = topAs<NewSettingsViewCtrler>();
        EXPECT_NE(menu, nullptr);
        // The function returns a value, so ASSERT is not available. The failed EXPECT is recorded,
        // and the null return keeps the lines below from using a missing menu.
        if (!menu) {
            return nullptr;
        }
        platform::TableViewCell* cell = testsupport::clickRow(menu->m_ctrlTable, 5);
        EXPECT_NE(cell, nullptr);
        if (!cell) {
            return nullptr;
        }
        advance(1);
        return topAs<MusicViewController>();
    }

    // A disabled widget ignores mouse clicks, so the state is asserted first. Otherwise a switch
    // that does not react would look like one that was never clicked.
    void flip(platform::Switch* control) {
        ASSERT_TRUE(control->isVisible());
        ASSERT_TRUE(control->isEnabled());
        QTest::mouseClick(control, Qt::LeftButton);
        advance(1);
    }

    // The titles the list shows, top to bottom.
    static QStringList listed(MusicViewController* screen) {
        QStringList titles;
        for (platform::TableViewCell* cell : screen->m_ctrlTable->visibleCells()) {
            // Takes the first label in a cell as its title. A cell without a label adds nothing,
            // while one with an empty label adds an empty entry, so a blank row shows up in the
            // comparison.
            if (auto* label = cell->findChild<QLabel*>()) {
                titles.append(label->text());
            }
        }
        return titles;
    }

    static bool stored(const char* key) { return platform::UserDefaults::standard().boolean(key); }

    // Picks the songs in the picker in that order and taps Done.
    void pick(MusicViewController* screen, const QStringList& titles, const QString& button) {
        ASSERT_TRUE(tap(localized("Lang_Music_SelectNewSongs"), screen->view()));
        advance(1);
        auto* picker = dynamic_cast<platform::MediaPickerController*>(navigation().presentedViewController());
        ASSERT_NE(picker, nullptr);
        QListView* list = picker->listView();
        // The titles form the outer loop, so the clicks follow the requested order and not the
        // order of the picker's rows. A title that the picker does not hold is simply not clicked.
        for (const QString& title : titles) {
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                if (index.data().toString() == title) {
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                }
            }
        }
        // The button's text decides how the picker ends, with Done or with Cancel. Either way it
        // must be gone afterwards.
        ASSERT_TRUE(tap(button, picker->view()));
        advance(1);
        EXPECT_EQ(navigation().presentedViewController(), nullptr);
    }

    // Null means that no such label is on show, so the tests use this both to see the warning
    // appear and to see it closed.
    QLabel* warning() { return testsupport::findLabel(localized("Lang_Music_Disabled_Warning_Title")); }
};

TEST_F(MusicScreen, AfterAnActivationWithMusicOffTheScreenOffersNothingButTheSwitch) {
    // A selection is stored although music is off. The table must still have no rows, and opening
    // the screen must not call the player.
    platform::UserDefaults::standard().setArray("Selected Songs", {QVariant::fromValue(qlonglong(1))});
    MusicViewController* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_ctrlText1->text(), localized("Lang_MusicHelp"));
    EXPECT_EQ(screen->m_ctrlLblCurSelected->text(), localized("Lang_Music_CurSelected"));
    EXPECT_FALSE(screen->m_ctrlIsMusic->isOn());
    EXPECT_TRUE(screen->m_ctrlIsMusic->isEnabled());
    EXPECT_FALSE(screen->m_ctrlIsShuffle->isEnabled());
    EXPECT_FALSE(screen->m_ctrlBtnSelectSongs->isEnabled());
    EXPECT_EQ(screen->m_ctrlTable->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(player.calls.isEmpty());

    ASSERT_TRUE(tap(localized("RETURN"), screen->view()));
    advance(1);
    EXPECT_NE(topAs<NewSettingsViewCtrler>(), nullptr);
}

TEST_F(MusicScreen, TheFourAccessPathsWhenMusicIsSwitchedOn) {
    struct Case {
        const char* name;
        Status status;
        // The reply the library gives when it is asked for access. Empty means that no request may
        // be made, so this also sets the expected number of requests to 0 or 1.
        std::optional<Status> answer;
        bool musicOn;
        int grantedLines;
        int stops;
    };
    const Case cases[] = {
        {"authorized", Status::Authorized, std::nullopt, true, 1, 0},
        // The answer runs the switch's work, which logs, and the check after it logs again.
        {"not determined, then granted", Status::NotDetermined, Status::Authorized, true, 2, 0},
        {"not determined, then refused", Status::NotDetermined, Status::Denied, false, 0, 1},
        // The check switches off and stops, then the first call finishes with the switch off: a second stop.
        {"denied", Status::Denied, std::nullopt, false, 0, 2},
        {"restricted", Status::Restricted, std::nullopt, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.status = c.status;
        library.nextAnswer = c.answer;
        library.requests = 0;
        testsupport::clearLog();
        MusicViewController* screen = openScreen();
        ASSERT_NE(screen, nullptr);
        // Cleared after opening, so the counts of play and stop below come from the switch alone.
        player.calls.clear();
        flip(screen->m_ctrlIsMusic);
        EXPECT_EQ(library.requests, c.answer ? 1 : 0);
        EXPECT_EQ(screen->m_ctrlIsMusic->isOn(), c.musicOn);
        EXPECT_EQ(delegate().musicOn, c.musicOn);
        EXPECT_EQ(stored("Music On"), c.musicOn);
        // A refusal must write an explicit false, which a plain boolean read would not tell from a
        // key that was never set.
        EXPECT_TRUE(platform::UserDefaults::standard().object("Music On").isValid());
        EXPECT_EQ(testsupport::logCount("Music Permission Granted"), c.grantedLines);
        EXPECT_EQ(player.count("play"), c.musicOn ? 1 : 0);
        EXPECT_EQ(player.count("stop"), c.stops);
        EXPECT_EQ(screen->m_ctrlIsShuffle->isEnabled(), c.musicOn);
        EXPECT_EQ(screen->m_ctrlBtnSelectSongs->isEnabled(), c.musicOn);
        if (c.musicOn) {
            EXPECT_EQ(warning(), nullptr);
            // Switches the music off again, because the next case starts from the off state and
            // flips the switch once.
            flip(screen->m_ctrlIsMusic);
            EXPECT_FALSE(stored("Music On"));
        } else {
            EXPECT_NE(warning(), nullptr);
            EXPECT_NE(testsupport::findLabel(localized("Lang_Music_Disabled_Warning_Body")), nullptr);
            // The warning is closed before the screens are popped, so that it does not stay over
            // the next case's home screen.
            ASSERT_TRUE(tap(localized("Lang_OK")));
            advance(1);
            EXPECT_EQ(warning(), nullptr);
        }
        navigation().popToRootViewController(false);
        advance(1);
    }
}

TEST_F(MusicScreen, PicksReplaceTheSelectionAndCancellingChangesNothing) {
    MusicViewController* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    flip(screen->m_ctrlIsMusic);
    // Jump Around comes last in the library but is picked first. The list and the queue must both
    // keep the order of the taps.
    pick(screen, {"Jump Around", "Morning Run"}, localized("Lang_MusicPicker_Done"));
    EXPECT_EQ(listed(screen), (QStringList{"Jump Around", "Morning Run"}));
    EXPECT_EQ(player.queueIds(), (std::vector<quint64>{jump.persistentID, run.persistentID}));
    const QVariantList first = platform::UserDefaults::standard().array("Selected Songs");
    EXPECT_EQ(first.size(), 2);

    player.calls.clear();
    // The song is tapped before the cancel, so this shows that a choice already made in the picker
    // is dropped as well.
    pick(screen, {"Cool Down"}, localized("Lang_MusicPicker_Cancel"));
    EXPECT_EQ(listed(screen), (QStringList{"Jump Around", "Morning Run"}));
    EXPECT_EQ(platform::UserDefaults::standard().array("Selected Songs"), first);
    EXPECT_TRUE(player.calls.isEmpty());

    // A new pick replaces the old one; a song gone from the library no longer shows.
    library.removeSong(jump.persistentID);
    pick(screen, {"Cool Down", "Morning Run"}, localized("Lang_MusicPicker_Done"));
    EXPECT_EQ(listed(screen), (QStringList{"Cool Down", "Morning Run"}));
    EXPECT_EQ(player.queueIds(), (std::vector<quint64>{cool.persistentID, run.persistentID}));
    EXPECT_EQ(platform::UserDefaults::standard().array("Selected Songs").size(), 2);

    // Off keeps the list until the next activation.
    flip(screen->m_ctrlIsMusic);
    EXPECT_EQ(listed(screen), (QStringList{"Cool Down", "Morning Run"}));
}

TEST_F(MusicScreen, ASongGoneFromTheLibraryLeavesTheListAtOnceWithoutABlankRow) {
    MusicViewController* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    flip(screen->m_ctrlIsMusic);
    pick(screen, {"Jump Around", "Morning Run", "Cool Down"}, localized("Lang_MusicPicker_Done"));
    ASSERT_EQ(listed(screen), (QStringList{"Jump Around", "Morning Run", "Cool Down"}));

    // There is no advance() after the removal, so the list and the player's queue must be up to
    // date by the time removeSong() returns.
    library.removeSong(run.persistentID);
    EXPECT_EQ(listed(screen), (QStringList{"Jump Around", "Cool Down"}));
    EXPECT_EQ(player.queueIds(), (std::vector<quint64>{jump.persistentID, cool.persistentID}));
}

TEST_F(MusicScreen, SwitchingOnFillsAnEmptyPlayerFromThePicks) {
    // Music was off at the last activation, so the player holds nothing.
    auto& defaults = platform::UserDefaults::standard();
    // The ids are stored as signed 64-bit numbers, while the queue reports them unsigned. They
    // have to match after the conversion.
    defaults.setArray("Selected Songs", {QVariant::fromValue(qlonglong(cool.persistentID)),
                                         QVariant::fromValue(qlonglong(run.persistentID))});
    MusicViewController* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    flip(screen->m_ctrlIsMusic);
    EXPECT_EQ(player.queueIds(), (std::vector<quint64>{cool.persistentID, run.persistentID}));
    // The queue must be filled before playback starts, so play has to be the last call and not
    // just one of them.
    EXPECT_EQ(player.calls.last(), "play");
    EXPECT_EQ(listed(screen), (QStringList{"Cool Down", "Morning Run"}));

    // A player that already holds a queue plays it as it is; the list stays as it was.
    flip(screen->m_ctrlIsMusic);
    // With the picks emptied but the player's queue kept, a second switch-on must make the single
    // call play. Filling the queue again would add calls to the record.
    delegate().selectedSongs.clear();
    screen->m_ctrlTable->reloadData();
    player.calls.clear();
    flip(screen->m_ctrlIsMusic);
    EXPECT_EQ(player.calls, QStringList{"play"});
    EXPECT_TRUE(listed(screen).isEmpty());
}

TEST_F(MusicScreen, ShuffleIsStoredAndReachesThePlayerAtOnce) {
    MusicViewController* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    flip(screen->m_ctrlIsMusic);
    player.calls.clear();
    flip(screen->m_ctrlIsShuffle);
    EXPECT_TRUE(stored("Shuffle On"));
    EXPECT_TRUE(delegate().shuffleOn);
    // The exact list shows that the switch reaches the player in one call: 2 when shuffle goes on,
    // then 1 when it goes off, with no playback call between.
    EXPECT_EQ(player.calls, QStringList{"shuffle 2"});
    flip(screen->m_ctrlIsShuffle);
    EXPECT_FALSE(stored("Shuffle On"));
    EXPECT_EQ(player.calls, (QStringList{"shuffle 2", "shuffle 1"}));
}

TEST_F(MusicScreen, TheSwitchesShowTheStoredFlagsAndTabletsHideTheBackButton) {
    // The flags are set on the delegate before the screen exists, because the switches must take
    // their state from there on loading.
    delegate().musicOn = true;
    delegate().shuffleOn = true;
    platform::Device::setIdiom(platform::UserInterfaceIdiom::Pad);
    auto screen = std::make_shared<MusicViewController>();
    screen->view()->resize(400, 700);
    // Qt reports a widget as visible only when its window is shown. Without this the check on the
    // back button would pass even if the button were not hidden.
    screen->view()->show();
    EXPECT_TRUE(screen->m_ctrlIsMusic->isOn());
    EXPECT_TRUE(screen->m_ctrlIsShuffle->isOn());
    EXPECT_TRUE(screen->m_ctrlIsShuffle->isEnabled());
    EXPECT_TRUE(screen->m_ctrlBtnSelectSongs->isEnabled());
    EXPECT_FALSE(screen->m_ctrlBtnBack->isVisible());
    screen->view()->close();
}

// The list of picks is white below its songs, as every other list is, not the window's grey.
TEST_F(MusicScreen, TheListIsWhiteBelowItsSongs) {
    MusicViewController* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    platform::TableView* table = screen->m_ctrlTable;
    // The sample below is taken 10 pixels above the bottom edge, so the table has to be tall
    // enough for that point to lie inside it.
    ASSERT_GT(table->height(), 20);
    // Nothing has been picked, so the list has no songs and the sampled point is in its empty
    // area.
    const QImage shown = table->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() - 10), QColor(Qt::white));
}
