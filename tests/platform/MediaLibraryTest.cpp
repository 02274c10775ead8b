/*
 * Checks a folder-backed music library against real audio files: what a scan lists, what the cache
 * file carries from one library object to the next, and which signals and log lines come out.
 * Tests build a FolderMediaLibrary over the same music folder and cache path, wait for the scan,
 * then compare the songs, the number of files read or the bytes of the cache. A new object over an
 * existing cache plays the part of a later launch. Two replacement loaders of the tag functions
 * imitate a missing module and a slow one; the slow one is steered from the test's thread through
 * g_held.
 */
#include "AudioFiles.h"
#include "TestSupport.h"
#include "platform/foundation/Application.h"
#include "platform/media/FolderMediaLibrary.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using platform::FolderMediaLibrary;
using platform::MediaItem;
using testsupport::SongTags;
using Status = platform::MediaLibraryAuthorizationStatus;

// A music folder made for the test: two formats, one file without tags, one damaged, one not audio.
class MediaLibraryTest : public ::testing::Test {
protected:
    // The numbers in the tests below rest on this set: three songs are listed, but four files are
    // read, because the damaged one has to be opened to find that out and the text file is passed
    // over. Another audio file here would shift both counts.
    void SetUp() override {
        music = testsupport::homePath() + "/Music";
        cache = testsupport::homePath() + "/cache/org.workouttrainer.WorkoutTrainer/MediaLibrary.cache";
        ASSERT_TRUE(testsupport::writeWaveSong(music + "/Morning Run.wav", 1.0,
                                               {"Morning Run", "The Joggers", "Cardio"}));
        ASSERT_TRUE(testsupport::writeAiffSong(music + "/Albums/cool.aiff", 0.5,
                                               {"Cool Down", "Slow Hands", "Rest"}));
        ASSERT_TRUE(testsupport::writeWaveSong(music + "/untagged.wav", 0.25));
        // The length is given because the bytes contain zeros: without it the array would end at
        // the first zero, after five bytes. The text counts 4 + 4 + 8 + 4 + 7 = 27 bytes, and the
        // literal's own closing zero makes 28.
        writeBytes(music + "/broken.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0garbage", 28));
        writeBytes(music + "/notes.txt", "not a song");
    }

    // Replaces a file that exists, which the damaged-cache test uses, but creates no folders, so
    // the parent has to be there. A failed assertion leaves only this function; the calling test
    // runs on.
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // One launch with its scan finished. In a call such as open()->songs() the library is
    // destroyed at the end of the statement, so a test that goes on to rescan has to keep the
    // pointer.
    std::unique_ptr<FolderMediaLibrary> open() {
        auto library = std::make_unique<FolderMediaLibrary>(QStringList{music}, cache);
        library->waitUntilScanned();
        return library;
    }

    // The result points into the vector passed in and is valid only while that vector lives
    // unchanged; null means no song has exactly this title.
    static const MediaItem* find(const std::vector<MediaItem>& songs, const QString& title) {
        const auto it =
            std::find_if(songs.begin(), songs.end(), [&](const MediaItem& s) { return s.title == title; });
        return it == songs.end() ? nullptr : &*it;
    }

    QString music;
    QString cache;
};

TEST_F(MediaLibraryTest, ReadsTagsOfBothFormatsAndNamesUntaggedSongsByFile) {
    FolderMediaLibrary library({music}, cache);
    library.waitUntilScanned();
    const std::vector<MediaItem> songs = library.songs();
    ASSERT_EQ(songs.size(), 3u);
    // Ordered by title.
    EXPECT_EQ(songs[0].title, "Cool Down");
    EXPECT_EQ(songs[1].title, "Morning Run");
    EXPECT_EQ(songs[2].title, "untagged");

    const MediaItem* run = find(songs, "Morning Run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->artist, "The Joggers");
    EXPECT_EQ(run->albumTitle, "Cardio");
    EXPECT_NEAR(run->playbackDuration, 1.0, 0.01);
    EXPECT_EQ(run->path, music + "/Morning Run.wav");
    const MediaItem* cool = find(songs, "Cool Down");
    ASSERT_NE(cool, nullptr);
    EXPECT_EQ(cool->artist, "Slow Hands");
    EXPECT_NEAR(cool->playbackDuration, 0.5, 0.01);
    const MediaItem* untagged = find(songs, "untagged");
    ASSERT_NE(untagged, nullptr);
    EXPECT_TRUE(untagged->artist.isEmpty());

    for (const MediaItem& song : songs) {
        // Every listed song has to be found again by its identifier, as an equal item.
        EXPECT_NE(song.persistentID, 0u);
        const auto same = library.songWithPersistentID(song.persistentID);
        ASSERT_TRUE(same.has_value());
        EXPECT_EQ(*same, song);
    }
    EXPECT_FALSE(library.songWithPersistentID(12345).has_value());

    // A wait with no scan in progress must not start another one: the line about the damaged file
    // is still logged just once.
    library.waitUntilScanned();
    EXPECT_EQ(testsupport::logCount("Media library: skipped '" + music +
                                    "/broken.wav', it cannot be read as audio"),
              1);
    // A file that is not audio is ignored silently, unlike a damaged song.
    EXPECT_EQ(testsupport::logLines().filter("notes.txt").size(), 0);
}

TEST_F(MediaLibraryTest, IdentifiersStayAcrossLaunchesRescansAndARenameBack) {
    std::vector<MediaItem> first = open()->songs();
    ASSERT_EQ(first.size(), 3u);

    // A later launch, from the cache.
    auto library = open();
    // Equal songs together with zero files read show that the list came from the cache and not
    // from a second reading of the folder.
    EXPECT_EQ(library->songs(), first);
    EXPECT_EQ(library->lastScanReadCount(), 0);

    // Renamed away: the song is another file now; renamed back: it is the same song again.
    const quint64 runId = find(first, "Morning Run")->persistentID;
    ASSERT_TRUE(QFile::rename(music + "/Morning Run.wav", music + "/Elsewhere.wav"));
    library->rescan();
    library->waitUntilScanned();
    EXPECT_FALSE(library->songWithPersistentID(runId).has_value());
    ASSERT_TRUE(QFile::rename(music + "/Elsewhere.wav", music + "/Morning Run.wav"));
    library->rescan();
    library->waitUntilScanned();
    EXPECT_EQ(library->songs(), first);

    // Even without the cache the same files get the same identifiers.
    library.reset();
    // The library is destroyed before this, so it cannot write the file again once it is removed.
    // Equal identifiers afterwards mean that they follow from the files themselves and not from a
    // counter or a random number kept in the cache.
    ASSERT_TRUE(QFile::remove(cache));
    EXPECT_EQ(open()->songs(), first);
}

// The song tags module missing from the installation.
const platform::SongTagsModule::Functions* noTagsModule(QString* error) {
    *error = "Cannot load library libwt-tags: No such file";
    // Null stands for failure and the reason goes into *error, which must not be null. The same
    // text ends the log line the test below expects, so the two have to change together.
    return nullptr;
}

TEST_F(MediaLibraryTest, WithoutTheTagsModuleTheSongsKnownBeforeStayAndTheCacheIsKept) {
    const QString missing = "Media library: song tags cannot be read, so no new songs are found: Cannot load "
                            "library libwt-tags: No such file";
    {
        // Never scanned: nothing to list, and it says why.
        FolderMediaLibrary library({music}, cache, &noTagsModule);
        EXPECT_TRUE(library.songs().empty());
        library.waitUntilScanned();
        EXPECT_EQ(testsupport::logCount(missing), 1);
        // A scan that could read no tags leaves no cache behind, so an empty list is not mistaken
        // for knowledge at the next launch.
        EXPECT_FALSE(QFile::exists(cache));
    }
    const std::vector<MediaItem> known = open()->songs();
    ASSERT_EQ(known.size(), 3u);
    QFile cached(cache);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    const QByteArray before = cached.readAll();
    cached.close();

    // A song added while the module is gone is not found; the known ones stay, and so does the cache.
    ASSERT_TRUE(testsupport::writeWaveSong(music + "/New.wav", 0.25, {"New", "Someone", "Later"}));
    {
        FolderMediaLibrary library({music}, cache, &noTagsModule);
        library.waitUntilScanned();
        EXPECT_EQ(library.songs(), known);
        library.rescan();
        library.waitUntilScanned();
        EXPECT_EQ(library.songs(), known);
        // The log is counted over the whole test: one line from the library in the first block,
        // one from this library's first scan and one from its rescan. Each failed scan says so
        // again.
        EXPECT_EQ(testsupport::logCount(missing), 3);
    }
    // Opened anew by path, so this reads whatever file is there now, also if the cache had been
    // replaced by another one.
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), before);
    cached.close();

    // With the module back, the new song is found.
    EXPECT_EQ(open()->songs().size(), 4u);
}

// The tag reader held until the test lets it go, so that a scan stays in progress; it gives up after a
// while, so that a query that waits for the scan shows as a failure instead of a hang.
struct HeldTags {
    // Guards released and gaveUp, which the scan and the test both touch. The counter below is
    // atomic instead, since it is raised before the lock is taken.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool gaveUp = false;
    std::atomic<int> loads{0};
};
// The loader receives nothing but an error pointer, so what it shares with the test has to be
// global. It is set only during the life of a HoldTags, and one at a time.
HeldTags* g_held = nullptr;

// Counts the call, waits for the release, then loads the real module whether the release came or
// not, so the scan always gets past this point.
const platform::SongTagsModule::Functions* heldTagsModule(QString* error) {
    ++g_held->loads;
    {
        std::unique_lock lock(g_held->mutex);
        // The condition is checked before sleeping, so a release that came earlier lets the call
        // through at once, and a wake-up without a release goes back to waiting. The result is
        // false only if 20 seconds pass and released is still false.
        if (!g_held->changed.wait_for(lock, std::chrono::seconds(20), [] { return g_held->released; })) {
            g_held->gaveUp = true;
        }
    }
    // The lock is given back before the real load, so release() and gaveUp() do not have to wait
    // for it.
    return platform::SongTagsModule::load(error);
}

// Holds the tag reader while it lives; declared after the libraries it holds, so it lets go first.
class HoldTags {
public:
    HoldTags() { g_held = &m_held; }
    ~HoldTags() {
        release();
        g_held = nullptr;
    }
    // Final: the flag never goes back, so later loads pass without waiting. It is set under the
    // mutex because a loader between its check and its sleep could otherwise miss the
    // notification.
    void release() {
        std::lock_guard lock(m_held.mutex);
        m_held.released = true;
        m_held.changed.notify_all();
    }
    bool gaveUp() {
        std::lock_guard lock(m_held.mutex);
        return m_held.gaveUp;
    }
    int loads() const { return m_held.loads; }

private:
    HeldTags m_held;
};

TEST_F(MediaLibraryTest, QueriesNeverWaitForTheScanAndTheCacheIsAnnouncedBeforeItEnds) {
    const std::vector<MediaItem> known = open()->songs();
    ASSERT_EQ(known.size(), 3u);
    {
        SCOPED_TRACE("no cache: nothing is known until the scan has read the folder");
        ASSERT_TRUE(QFile::remove(cache));
        FolderMediaLibrary library({music}, cache, &heldTagsModule);
        HoldTags hold;
        // A query that waited for the scan would sit behind the held loader until its 20 seconds
        // ran out; gaveUp() would then be true and the check after the scan would fail.
        EXPECT_TRUE(library.songs().empty());
        EXPECT_FALSE(library.songWithPersistentID(known[0].persistentID).has_value());
        EXPECT_FALSE(library.isReady());
        // Has to come before the wait, which would otherwise last until the loader gives up.
        hold.release();
        library.waitUntilScanned();
        EXPECT_FALSE(hold.gaveUp());
        EXPECT_EQ(library.songs(), known);
    }
    {
        SCOPED_TRACE("a cache: the library announces what it holds while the scan is still going on");
        FolderMediaLibrary library({music}, cache, &heldTagsModule);
        HoldTags hold;
        QSignalSpy changed(&library, &platform::MediaLibrary::libraryDidChange);
        // The cache may or may not have been taken in by now, and both are right. Songs listed by
        // a library that does not call itself ready are not.
        EXPECT_TRUE(library.songs().empty() || library.isReady());
        // Runs the event loop for at most 10 seconds, half of what the loader waits. A signal
        // within that time, with gaveUp() still false, therefore came while the scan was held.
        EXPECT_TRUE(changed.wait(10000));
        EXPECT_TRUE(library.isReady());
        EXPECT_EQ(library.songs(), known);
        EXPECT_FALSE(hold.gaveUp());
        hold.release();
        library.waitUntilScanned();
        // The scan found what the cache said: nobody is told again.
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST_F(MediaLibraryTest, TheScanStartsOnlyOnceTheLaunchHasPainted) {
    // Declared first, so the libraries below are built while an application exists and are
    // destroyed before it.
    platform::Application application(nullptr);
    HoldTags hold;
    // Released from the start: the loader serves only as a counter of scans here and must not
    // block.
    hold.release();
    {
        FolderMediaLibrary library({music}, cache, &heldTagsModule);
        EXPECT_TRUE(library.songs().empty());
    }
    // Gone before the window painted: it never scanned.
    EXPECT_EQ(hold.loads(), 0);

    FolderMediaLibrary library({music}, cache, &heldTagsModule);
    // Connected before the paint, so the announcement that follows cannot be missed.
    QSignalSpy changed(&library, &platform::MediaLibrary::libraryDidChange);
    EXPECT_TRUE(library.songs().empty());
    application.windowDidPaint();
    testsupport::advance(0.0);
    EXPECT_TRUE(changed.wait(10000));
    EXPECT_EQ(library.songs().size(), 3u);
    // The count covers both libraries: none from the first, one from the second.
    EXPECT_EQ(hold.loads(), 1);
}

TEST_F(MediaLibraryTest, ARescanReadsOnlyTheFilesThatChanged) {
    auto library = open();
    EXPECT_EQ(library->lastScanReadCount(), 4); // three songs and the damaged file

    // The path stays the same, so the scan has to notice this change by something other than the
    // name.
    ASSERT_TRUE(testsupport::retagSong(music + "/untagged.wav", {"Now Tagged", "Someone", ""}));
    ASSERT_TRUE(testsupport::writeWaveSong(music + "/Albums/new.wav", 0.25, {"Brand New", "", ""}));
    QSignalSpy changed(library.get(), &platform::MediaLibrary::libraryDidChange);
    library->rescan();
    library->waitUntilScanned();
    // The retagged song and the new one; the two untouched songs and the damaged file are not
    // opened.
    EXPECT_EQ(library->lastScanReadCount(), 2);
    // Two changes in one scan make one announcement. The spy counts from its creation, so the same
    // number after the idle rescan below means silence.
    EXPECT_EQ(changed.count(), 1);
    const std::vector<MediaItem> songs = library->songs();
    ASSERT_EQ(songs.size(), 4u);
    EXPECT_NE(find(songs, "Now Tagged"), nullptr);
    EXPECT_NE(find(songs, "Brand New"), nullptr);
    // The damaged file is remembered as such and not read (nor logged) again.
    EXPECT_EQ(testsupport::logLines().filter("broken.wav").size(), 1);

    // Nothing changed: nothing read, nobody told.
    library->rescan();
    library->waitUntilScanned();
    EXPECT_EQ(library->lastScanReadCount(), 0);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MediaLibraryTest, ADamagedCacheIsReadAgainFromTheFolder) {
    const std::vector<MediaItem> first = open()->songs();
    // Bytes of no known form, a header that breaks off, and an empty file. The middle one begins
    // with the two numbers writeOldCache begins with, then has 4294967295 in the place of the
    // folder count and nothing after it, so such a count must not be relied on.
    for (const QByteArray& bytes :
         {QByteArray("garbage"), QByteArray::fromHex("57544d4c00000001ffffffff"), QByteArray()}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        writeBytes(cache, bytes);
        auto library = open();
        EXPECT_EQ(library->songs(), first);
        // As many files as at a first launch: nothing was taken over from the damaged bytes.
        EXPECT_EQ(library->lastScanReadCount(), 4);
    }
}

TEST_F(MediaLibraryTest, ACacheThatCannotBeWrittenCostsOnlyTheSpeedOfTheNextLaunch) {
    // The cache's folder is a file: as on a full or read-only disk, nothing can be written there.
    const QString blocked = testsupport::homePath() + "/blocked";
    // A file in the folder's place stops the write for every user, while permission bits would not
    // stop a test that runs as root.
    writeBytes(blocked, "a file, not a folder");
    FolderMediaLibrary library({music}, blocked + "/MediaLibrary.cache");
    library.waitUntilScanned();
    EXPECT_EQ(library.songs().size(), 3u);
    EXPECT_EQ(
        testsupport::logCount("Media library: cannot write the cache '" + blocked + "/MediaLibrary.cache'"),
        1);
}

TEST_F(MediaLibraryTest, ACacheThatDoesNotFitOnAFullDiskKeepsTheOldOneAndSaysSo) {
    QFile cached(cache);
    open();
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    const QByteArray before = cached.readAll();
    cached.close();
    // The old cache has to be larger than the 16 bytes allowed below; otherwise a new one might
    // fit and the failure would not be tested.
    ASSERT_GT(before.size(), 16);
    ASSERT_LT(before.size(), 16 * 1024);

    ASSERT_TRUE(testsupport::writeWaveSong(music + "/New.wav", 0.25, {"New", "Someone", "Later"}));
    auto library = std::make_unique<FolderMediaLibrary>(QStringList{music}, cache);
    // Set only after New.wav is written, which would not fit either, and lifted right after the
    // scan because the test writes more files further down.
    testsupport::setFileSizeLimit(16);
    library->waitUntilScanned();
    testsupport::setFileSizeLimit(-1);
    EXPECT_EQ(library->songs().size(), 4u);
    EXPECT_EQ(testsupport::logLines().filter("Media library: cannot write the cache '" + cache + "'").size(),
              1);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), before);
    cached.close();
    // No half-written file is left beside it, nor one that a kill during a write left.
    EXPECT_EQ(QDir(QFileInfo(cache).path()).entryList(QDir::Files), QStringList{"MediaLibrary.cache"});
    writeBytes(cache + ".Ab3xYz", "what a kill during a write leaves");
    // Gives the rescan something new to save, so the leftover is checked after a write that
    // succeeds. Five songs follow: the three of the fixture, New and Newer.
    ASSERT_TRUE(testsupport::writeWaveSong(music + "/Newer.wav", 0.25, {"Newer", "", ""}));
    library->rescan();
    library->waitUntilScanned();
    EXPECT_EQ(library->songs().size(), 5u);
    EXPECT_EQ(QDir(QFileInfo(cache).path()).entryList(QDir::Files), QStringList{"MediaLibrary.cache"});
}

// What an older version kept of a song whose tags hold megabytes: its cache file, by hand.
void writeOldCache(const QString& path, const QStringList& folders, const QString& songPath, qint64 size,
                   qint64 modified, const QString& title) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QDataStream out(&file);
    // Fixes how strings and numbers are encoded, whatever Qt the tests are built with.
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(0x57544d4c) << quint32(1) << quint32(folders.size());
    for (const QString& folder : folders) {
        out << folder;
    }
    // The stream holds no type information, so order and width are the format: size and modified
    // take eight bytes each, and a plain int in their place would shift everything after it.
    out << quint32(1) << songPath << size << modified << true << quint64(77) << title << title << title
        << 60.0;
}

TEST_F(MediaLibraryTest, TagTextsAreCutToAKilobyteBeforeTheyAreKept) {
    const QString huge(200'000, QLatin1Char('x'));
    const QString song = music + "/Huge.wav";
    ASSERT_TRUE(testsupport::writeWaveSong(song, 0.25, {huge, huge, huge}));
    {
        const std::vector<MediaItem> songs = open()->songs();
        // Found only if the title was cut to exactly 1024 characters.
        const MediaItem* found = find(songs, QString(1024, QLatin1Char('x')));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->artist.size(), 1024);
        EXPECT_EQ(found->albumTitle.size(), 1024);
    }
    // Cut, three texts of 1024 characters at two bytes each take 6144 bytes; whole, they would
    // take 1.2 million.
    EXPECT_LT(QFileInfo(cache).size(), 32 * 1024);

    // A cache that kept such texts whole has them cut on reading, and is written again small.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(song).constData(), &info), 0);
    // Nanoseconds since the epoch: 2 s and 5 ns give 2,000,000,005. QFileInfo would round to
    // milliseconds, and the entry would no longer match the file. The conversion comes first so
    // that the product is computed in 64 bits.
    const qint64 modified = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    writeOldCache(cache, {music}, song, info.st_size, modified, huge);
    {
        SCOPED_TRACE("without the tags module, the cache is all there is");
        FolderMediaLibrary library({music}, cache, &noTagsModule);
        library.waitUntilScanned();
        // The three songs of the fixture are not in this handmade cache, and without the module
        // they cannot be read.
        ASSERT_EQ(library.songs().size(), 1u);
        EXPECT_EQ(library.songs()[0].title, QString(1024, QLatin1Char('x')));
        EXPECT_EQ(library.songs()[0].artist.size(), 1024);
    }
    auto library = open();
    EXPECT_EQ(library->songs().size(), 4u);
    EXPECT_LT(QFileInfo(cache).size(), 32 * 1024);
}

TEST_F(MediaLibraryTest, AuthorizedExactlyWhenTheMusicFolderCanBeRead) {
    FolderMediaLibrary present({music}, cache);
    EXPECT_EQ(present.authorizationStatus(), Status::Authorized);
    FolderMediaLibrary missing({testsupport::homePath() + "/NoMusic"}, cache);
    EXPECT_EQ(missing.authorizationStatus(), Status::Denied);
    EXPECT_TRUE(missing.songs().empty());

    // The answer to a request comes on a later turn of the run loop.
    std::optional<Status> answer;
    missing.requestAuthorization([&](Status status) { answer = status; });
    // The callback must not run inside the request itself, so callers can finish their own work
    // first.
    EXPECT_FALSE(answer.has_value());
    testsupport::advance(0.0);
    // An empty optional equals no status, so this also fails if the callback never came.
    EXPECT_EQ(answer, Status::Denied);
}

TEST(MediaLibraryFormat, DurationsReadAsMinutesAndSeconds) {
    // Seconds are rounded before they are split, so 59.6 becomes 60 and carries into 1:00. The
    // hours appear only when needed: 3723 = 3600 + 2 * 60 + 3 gives 1:02:03. Negative lengths read
    // as zero.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0:00"}, {59.4, "0:59"}, {59.6, "1:00"}, {187.0, "3:07"}, {3723.0, "1:02:03"}, {-5.0, "0:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(platform::formatPlaybackDuration(seconds), text) << seconds;
    }
}

} // namespace
