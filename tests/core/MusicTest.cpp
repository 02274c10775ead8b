/*
 * Drives a launched app delegate against a fake media library and a fake music player, and checks
 * which calls the player gets and which songs stay selected. A test stores the music flags and
 * picks in UserDefaults, builds a LaunchedApp, and then triggers an activation, a library
 * announcement, a clock step or a window event. The player logs its calls as short strings, so the
 * order of calls is compared along with their values. The flags must be stored before the launch
 * or activation that is to see them, and the log is cleared where earlier steps could have added
 * to it.
 */
#include "CoreFixture.h"
#include "Fakes.h"
#include "TestSupport.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

using testsupport::LaunchedApp;

namespace {

using platform::MediaItem;

// Both flags are written on each call, because tests that loop over cases share one store and
// would otherwise inherit a value from the case before.
void storeFlags(bool music, bool shuffle) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool("Music On", music);
    defaults.setBool("Shuffle On", shuffle);
}

QVariantList storedSongs() {
    return platform::UserDefaults::standard().array("Selected Songs");
}

QVariantList numbers(std::initializer_list<quint64> ids) {
    QVariantList list;
    for (const quint64 id : ids) {
        // Ids are stored as signed numbers. One with its top bit set becomes negative in the list,
        // but its 64 bits stay the same.
        list.append(QVariant::fromValue(static_cast<qlonglong>(id)));
    }
    return list;
}

class MusicTest : public ::testing::Test {
protected:
    testsupport::FakeMediaLibrary& library = testsupport::mediaLibrary();
    testsupport::FakeMusicPlayer& player = testsupport::musicPlayer();
    // Members are initialised in the order they are declared, so the library has to stand above
    // the songs. The expected strings and literal ids further down rely on these three getting the
    // ids 1, 2 and 3.
    MediaItem first = library.addSong("First", "A", "X");
    MediaItem second = library.addSong("Second", "B", "Y");
    MediaItem third = library.addSong("Third", "C", "Z");
};

TEST_F(MusicTest, MusicOffAtActivationLeavesThePlayerAloneAndTheListEmpty) {
    storeFlags(false, true);
    platform::UserDefaults::standard().setArray("Selected Songs", numbers({first.persistentID}));
    LaunchedApp app;
    app.application().becomeActive();
    EXPECT_TRUE(player.calls.isEmpty());
    EXPECT_TRUE(app.delegate().selectedSongs.empty());
    // The stored pick is in the library, yet it is not even looked up: with music off, activation
    // ends before it asks the library.
    EXPECT_TRUE(library.lookups.empty());
}

TEST_F(MusicTest, ActivationQueuesThePicksTheLibraryStillHolds) {
    // Here stored is what the defaults hold, selected is what the delegate keeps of it, and calls
    // is the player's log in order. Shuffle off shows as "shuffle 1" and on as "shuffle 2", while
    // repeat is 3 in each case.
    struct Case {
        const char* name;
        bool shuffle;
        std::vector<quint64> stored;
        std::vector<quint64> selected;
        QStringList calls;
    };
    const Case cases[] = {
        {"all found, in pick order",
         false,
         {third.persistentID, first.persistentID},
         {third.persistentID, first.persistentID},
         {"queue 3,1", "repeat 3", "shuffle 1", "prepare"}},
        {"the first removed: the second alone",
         true,
         {99, second.persistentID},
         {second.persistentID},
         {"queue 2", "repeat 3", "shuffle 2", "prepare"}},
        {"every pick removed: the queue stays, the modes still apply",
         true,
         {98, 99},
         {},
         {"repeat 3", "shuffle 2", "prepare"}},
        {"nothing stored", false, {}, {}, {"repeat 3", "shuffle 1", "prepare"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeFlags(true, c.shuffle);
        QVariantList stored;
        for (const quint64 id : c.stored) {
            stored.append(QVariant::fromValue(static_cast<qlonglong>(id)));
        }
        platform::UserDefaults::standard().setArray("Selected Songs", stored);
        // Gives the player a queue before the launch, so that a case without any surviving pick
        // can show that this queue is still there. The log is cleared next, so nothing from this
        // setup is compared.
        player.setQueue({first});
        player.calls.clear();
        {
            // The app lives only inside this block. The stored list is compared after it is gone,
            // so a change made while closing would be noticed too.
            LaunchedApp app;
            app.application().becomeActive();
            EXPECT_EQ(app.delegate().selectedSongs, c.selected);
            EXPECT_EQ(player.calls, c.calls);
            if (c.selected.empty()) {
                EXPECT_EQ(player.queueIds(), std::vector<quint64>{first.persistentID});
            }
        }
        // A song gone from the library stays stored.
        EXPECT_EQ(storedSongs(), stored);
    }
}

TEST_F(MusicTest, AnActivationBeforeTheLibraryIsReadWaitsForNothingAndQueuesWhenItIsAnnounced) {
    storeFlags(true, false);
    platform::UserDefaults::standard().setArray("Selected Songs",
                                                numbers({third.persistentID, first.persistentID}));
    // While ready is false no pick can be found, so the activation sets only the modes and queues
    // nothing.
    library.ready = false;
    LaunchedApp app;
    app.application().becomeActive();
    EXPECT_TRUE(app.delegate().selectedSongs.empty());
    EXPECT_EQ(player.calls, (QStringList{"repeat 3", "shuffle 1", "prepare"}));

    player.calls.clear();
    library.ready = true;
    // The songs are the same as before; what counts is that setting them announces the library.
    // The delegate then takes up the stored picks 3 and 1 and runs the full sequence, with the
    // queue ahead of the modes.
    library.setSongs(library.allSongs());
    EXPECT_EQ(app.delegate().selectedSongs, (std::vector<quint64>{third.persistentID, first.persistentID}));
    EXPECT_EQ(player.calls, (QStringList{"queue 3,1", "repeat 3", "shuffle 1", "prepare"}));

    // Announced again with nothing gone: the queue stays as it is.
    player.calls.clear();
    library.setSongs(library.allSongs());
    EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(MusicTest, ASongGoneFromTheLibraryLeavesTheListAndTheQueueButStaysStored) {
    storeFlags(true, false);
    const QVariantList picks = numbers({first.persistentID, second.persistentID, third.persistentID});
    platform::UserDefaults::standard().setArray("Selected Songs", picks);
    LaunchedApp app;
    app.application().becomeActive();
    // The lines below name the songs by literal ids, so the test stops here if they are not 1, 2
    // and 3.
    ASSERT_EQ(player.queueIds(), (std::vector<quint64>{1, 2, 3}));

    player.calls.clear();
    library.removeSong(second.persistentID);
    EXPECT_EQ(app.delegate().selectedSongs, (std::vector<quint64>{1, 3}));
    // Only the queue is sent again. Repeat and shuffle were set by the activation and are not
    // repeated when a song goes.
    EXPECT_EQ(player.calls, QStringList{"queue 1,3"});
    EXPECT_EQ(storedSongs(), picks);

    // Every pick gone: the list is empty and the player keeps its queue, as after an activation.
    player.calls.clear();
    library.removeSong(first.persistentID);
    library.removeSong(third.persistentID);
    EXPECT_TRUE(app.delegate().selectedSongs.empty());
    // Two removals give one call: without 1 the list is {3} and is queued, without 3 it is empty
    // and nothing is sent.
    EXPECT_EQ(player.calls, QStringList{"queue 3"});

    // With music off the list still drops what is gone, and the player is not touched.
    library.addSong("Fourth");
    // Ids go on counting after removals, so the fourth song has 4 and the one added next gets 5.
    // Both exist by the time ReadSongsFromFile runs.
    platform::UserDefaults::standard().setArray("Selected Songs", numbers({4, 5}));
    library.addSong("Fifth");
    app.delegate().ReadSongsFromFile();
    // Switched off on the delegate after the picks are read, so that the list is filled and only
    // the reaction to the removal is affected.
    app.delegate().musicOn = false;
    player.calls.clear();
    library.removeSong(4);
    EXPECT_EQ(app.delegate().selectedSongs, std::vector<quint64>{5});
    EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(MusicTest, PicksReplaceTheSelectionAndKeepTheFullSixtyFourBits) {
    MediaItem wide = first;
    // As a signed number this id is -1152921504606846975. A double would round away the final 1,
    // and 32 bits would lose the leading F.
    wide.persistentID = 0xF000'0000'0000'0001ull;
    library.setSongs({wide, second});
    storeFlags(true, false);
    LaunchedApp app;
    auto& delegate = app.delegate();
    delegate.StoreSongsInFile({second, wide});
    // The second call must replace the list of two, not add to it, so one entry is left in the
    // store.
    delegate.StoreSongsInFile({wide});
    EXPECT_EQ(delegate.selectedSongs, std::vector<quint64>{wide.persistentID});
    EXPECT_EQ(storedSongs().size(), 1);
    delegate.ReadSongsFromFile();
    EXPECT_EQ(delegate.selectedSongs, std::vector<quint64>{wide.persistentID});
    EXPECT_EQ(player.queueIds(), std::vector<quint64>{wide.persistentID});
}

// One Music_Play asks at 0, 2 and 4 seconds. The clock stops at 1.9, 2.0, 4.0 and 14.0 seconds:
// just before the second request, on it, on the third, and long afterwards to show that no fourth
// follows.
TEST_F(MusicTest, PlayAsksAtOnceAndTwoAndFourSecondsLater) {
    storeFlags(true, false);
    LaunchedApp app;
    player.calls.clear();
    app.delegate().Music_Play();
    EXPECT_EQ(player.count("play"), 1);
    testsupport::advance(1.9);
    EXPECT_EQ(player.count("play"), 1);
    testsupport::advance(0.1);
    EXPECT_EQ(player.count("play"), 2);
    testsupport::advance(2.0);
    EXPECT_EQ(player.count("play"), 3);
    testsupport::advance(10.0);
    EXPECT_EQ(player.count("play"), 3);
}

TEST_F(MusicTest, PlayWithMusicOffPlaysOnlyIfMusicComesOnWithinFourSeconds) {
    // Each request checks musicOn when its moment comes. Switched on after 1 second, those at 2
    // and 4 seconds play; after 3 seconds only the one at 4 does; after 5 seconds none is left.
    const std::pair<double, int> cases[] = {{1.0, 2}, {3.0, 1}, {5.0, 0}};
    for (const auto& [switchOnAt, plays] : cases) {
        SCOPED_TRACE(switchOnAt);
        storeFlags(false, false);
        LaunchedApp app;
        player.calls.clear();
        app.delegate().Music_Play();
        EXPECT_EQ(player.count("play"), 0);
        testsupport::advance(switchOnAt);
        app.delegate().musicOn = true;
        testsupport::advance(10.0);
        EXPECT_EQ(player.count("play"), plays);
    }
}

TEST_F(MusicTest, LeavingStopsThePlayerForGoodOnlyWhenMusicIsOn) {
    {
        storeFlags(true, false);
        LaunchedApp app;
        app.application().becomeActive();
        player.calls.clear();
        app.delegate().Music_Play();
        testsupport::advance(1.0);
        app.application().enterBackground();
        // Resigning and entering the background stop once each; the two plays still pending are dropped,
        // so minimising is not undone seconds later.
        testsupport::advance(10.0);
        EXPECT_EQ(player.calls, (QStringList{"play", "stop", "stop"}));
    }
    {
        SCOPED_TRACE("music off: the player may be playing for someone else");
        storeFlags(false, false);
        LaunchedApp app;
        app.application().becomeActive();
        player.calls.clear();
        app.delegate().Music_Play();
        app.application().enterBackground();
        // Closing the window is tried as well as entering the background, as neither may send a
        // stop while music is off.
        app.delegate().window->close();
        testsupport::advance(10.0);
        EXPECT_TRUE(player.calls.isEmpty());
    }
}

TEST_F(MusicTest, ClickingAnotherWindowDoesNotStopTheMusic) {
    storeFlags(true, false);
    LaunchedApp app;
    auto& window = *app.delegate().window;
    window.show();
    // Runs what showing the window has queued, so that the app is active and has a state to leave.
    testsupport::clock().runPending();
    ASSERT_EQ(app.application().state(), platform::Application::State::Active);
    player.calls.clear();
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent delivers the event before it returns, so the check does not wait for a window
    // system to move the focus.
    QApplication::sendEvent(&window, &deactivate);
    EXPECT_EQ(player.count("stop"), 0);
    window.setWindowState(Qt::WindowMinimized);
    // Minimising both resigns and enters the background, and each of the two sends a stop.
    EXPECT_EQ(player.count("stop"), 2);
}

} // namespace
