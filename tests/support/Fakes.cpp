/*
 * In-memory doubles of the platform services that record what is asked of them and answer with
 * values a test sets beforehand. Completions are queued with a zero delay and do not run inside
 * the call, so code under test meets them in the order of an asynchronous service. The accessors
 * at the end put a double into the shared Services slot when needed and return the same one
 * afterwards, so a test and the code it drives work on one object.
 */
#include "Fakes.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <utility>

namespace testsupport {

void FakeUrlOpener::open(const QUrl& url, std::function<void(bool)> completion) {
    opened.append(url);
    if (completion) {
        // Copied at the time of the call, so changing nextResult afterwards affects later calls
        // only.
        const bool result = nextResult;
        platform::performAfterDelay(this, platform::Seconds(0), [completion, result] { completion(result); });
    }
}

void FakeLocalNotifications::later(std::function<void()> fn) {
    // The queued function holds only a weak pointer to m_alive, so it does nothing if that is gone
    // by the time it is due.
    platform::Clock::current().schedule(platform::Seconds(0),
                                        [alive = std::weak_ptr<int>(m_alive), fn = std::move(fn)] {
                                            if (alive.lock()) {
                                                fn();
                                            }
                                        });
}

// Inside a batch a change is only noted; outside one it counts at once.
void FakeLocalNotifications::changed() {
    if (m_batches > 0) {
        m_batchChanged = true;
    } else {
        ++storeChanges;
    }
}

void FakeLocalNotifications::commitChanges() {
    // Only the outermost commit counts. With m_batches at 2 the first call lowers it to 1, and the
    // second reaches 0 and adds one store change however many were made. The exchange clears the
    // note for the next batch, and a batch without changes adds nothing.
    if (--m_batches == 0 && std::exchange(m_batchChanged, false)) {
        ++storeChanges;
    }
}

void FakeLocalNotifications::requestAuthorization(std::function<void(bool)> completion) {
    ++authorizationRequests;
    // Asking does not alter the authorization: the handler gets true only if the test has already
    // set Authorized, and false for any other state.
    const bool granted = authorization == platform::NotificationAuthorization::Authorized;
    later([completion = std::move(completion), granted] { completion(granted); });
}

void FakeLocalNotifications::getAuthorizationStatus(
    std::function<void(platform::NotificationAuthorization)> completion) {
    ++statusQueries;
    const auto status = authorization;
    later([completion = std::move(completion), status] { completion(status); });
}

void FakeLocalNotifications::setCategories(const QList<platform::NotificationCategory>& categories) {
    ++categorySets;
    m_categories = categories;
    changed();
}

void FakeLocalNotifications::add(const platform::NotificationRequest& request,
                                 std::function<void(const QString&)> completion) {
    // A non-empty error makes the call fail: the pending list stays as it was, including an
    // earlier request with the same identifier, and no store change is counted.
    const QString error = nextAddError;
    if (error.isEmpty()) {
        // A request with a known identifier replaces the old one and moves to the end of the list.
        pending.removeIf([&request](const platform::NotificationRequest& r) {
            return r.identifier == request.identifier;
        });
        pending.append(request);
        changed();
    }
    if (completion) {
        later([completion = std::move(completion), error] { completion(error); });
    }
}

void FakeLocalNotifications::removeAllPendingRequests() {
    // Counted even when nothing was pending.
    ++removals;
    pending.clear();
    changed();
}

std::optional<platform::PresentationOptions>
FakeLocalNotifications::presentInFront(const platform::NotificationRequest& request) {
    if (!m_delegate) {
        return std::nullopt;
    }
    // Shared with the callback, so a delegate that answers after this function has returned still
    // writes to valid memory. Only an answer given during the call is returned; otherwise the
    // result is empty.
    auto answer = std::make_shared<std::optional<platform::PresentationOptions>>();
    m_delegate->willPresentNotification(
        request, [answer](platform::PresentationOptions options) { *answer = options; });
    return *answer;
}

void FakeMediaLibrary::requestAuthorization(std::function<void(Status)> handler) {
    ++requests;
    m_waiting.push_back(std::move(handler));
    // Without a prepared answer the handler stays waiting until the test calls
    // answerAuthorization(), so the time before the user decides can be tested too.
    if (nextAnswer) {
        const Status answer = *nextAnswer;
        platform::performAfterDelay(this, platform::Seconds(0),
                                    [this, answer] { answerAuthorization(answer); });
    }
}

void FakeMediaLibrary::answerAuthorization(Status answer) {
    // Set before the handlers run, so that one reading status sees the new answer.
    status = answer;
    std::vector<std::function<void(Status)>> waiting;
    // The list is emptied before the calls. A handler that asks again is then added to m_waiting
    // and not to the vector being walked, where it could invalidate the iterators.
    waiting.swap(m_waiting);
    for (auto& handler : waiting) {
        if (handler) {
            handler(answer);
        }
    }
}

std::vector<platform::MediaItem> FakeMediaLibrary::songs() {
    // Nothing until it is ready, and then ordered by title, as the real library answers.
    if (!ready) {
        return {};
    }
    std::vector<platform::MediaItem> sorted = m_songs;
    // Works on a copy, so m_songs keeps its order. Titles that differ only in case stay in the
    // order they were added: b, A, a becomes A, a, b.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
    });
    return sorted;
}

std::optional<platform::MediaItem> FakeMediaLibrary::songWithPersistentID(quint64 persistentID) {
    // Recorded before the ready check, so lookups made too early are seen as well.
    lookups.push_back(persistentID);
    if (!ready) {
        return std::nullopt;
    }
    for (const auto& song : m_songs) {
        if (song.persistentID == persistentID) {
            return song;
        }
    }
    return std::nullopt;
}

platform::MediaItem FakeMediaLibrary::addSong(const QString& title, const QString& artist,
                                              const QString& album, double seconds) {
    platform::MediaItem item;
    // The number only goes up, so an id is not given out again after its song is removed.
    item.persistentID = m_nextId++;
    item.title = title;
    item.artist = artist;
    item.albumTitle = album;
    item.playbackDuration = seconds;
    // Id 7 gives /music/7.wav; no file is created there.
    item.path = QStringLiteral("/music/%1.wav").arg(item.persistentID);
    m_songs.push_back(item);
    emit libraryDidChange();
    return item;
}

void FakeMediaLibrary::removeSong(quint64 persistentID) {
    // The signal below is sent even if no song had this id.
    std::erase_if(m_songs, [persistentID](const auto& song) { return song.persistentID == persistentID; });
    emit libraryDidChange();
}

void FakeMediaLibrary::setSongs(std::vector<platform::MediaItem> songs) {
    m_songs = std::move(songs);
    emit libraryDidChange();
}

void FakeMusicPlayer::setQueue(const std::vector<platform::MediaItem>& items) {
    m_queue = items;
    QStringList ids;
    for (const auto& item : items) {
        ids.append(QString::number(item.persistentID));
    }
    // Ids 3 and 5 are logged as "queue 3,5". The order of the entries in calls is what tests can
    // compare.
    calls.append(QStringLiteral("queue ") + ids.join(QLatin1Char(',')));
}

void FakeMusicPlayer::setRepeatMode(platform::MusicRepeatMode mode) {
    m_repeat = mode;
    calls.append(QStringLiteral("repeat %1").arg(static_cast<int>(mode)));
}

void FakeMusicPlayer::setShuffleMode(platform::MusicShuffleMode mode) {
    m_shuffle = mode;
    calls.append(QStringLiteral("shuffle %1").arg(static_cast<int>(mode)));
}

void FakeMusicPlayer::play() {
    calls.append(QStringLiteral("play"));
    // The call is logged in either case, but an empty queue leaves the state as it was.
    if (!m_queue.empty()) {
        m_state = platform::MusicPlaybackState::Playing;
    }
}

void FakeMusicPlayer::stop() {
    calls.append(QStringLiteral("stop"));
    // The queue is kept, so nowPlayingItem() still returns its first song after a stop.
    m_state = platform::MusicPlaybackState::Stopped;
}

std::optional<platform::MediaItem> FakeMusicPlayer::nowPlayingItem() const {
    return m_queue.empty() ? std::nullopt : std::optional<platform::MediaItem>(m_queue.front());
}

std::vector<quint64> FakeMusicPlayer::queueIds() const {
    std::vector<quint64> ids;
    for (const auto& item : m_queue) {
        ids.push_back(item.persistentID);
    }
    return ids;
}

namespace {
// An empty slot and one holding another type both fail the cast and get a new T. Whatever was in
// the slot is destroyed, so pointers taken to it earlier become invalid.
template <typename T, typename Base> T& installed(std::unique_ptr<Base>& slot) {
    auto* fake = dynamic_cast<T*>(slot.get());
    if (!fake) {
        slot = std::make_unique<T>();
        fake = static_cast<T*>(slot.get());
    }
    return *fake;
}
} // namespace

// This and the accessors below install on demand, so call them before the code under test uses the
// service if its first calls are to be recorded.
FakeScreenSaver& screenSaver() {
    return installed<FakeScreenSaver>(platform::Services::instance().screenSaver);
}
FakeUrlOpener& urlOpener() {
    return installed<FakeUrlOpener>(platform::Services::instance().urlOpener);
}
FakeBadge& badge() {
    return installed<FakeBadge>(platform::Services::instance().badge);
}
FakeSoundEffects& soundEffects() {
    return installed<FakeSoundEffects>(platform::Services::instance().soundEffects);
}
FakeMailComposer& mailComposer() {
    return installed<FakeMailComposer>(platform::Services::instance().mailComposer);
}
FakeLocalNotifications& localNotifications() {
    return installed<FakeLocalNotifications>(platform::Services::instance().localNotifications);
}
FakeStoreReview& storeReview() {
    return installed<FakeStoreReview>(platform::Services::instance().storeReview);
}
FakeMediaLibrary& mediaLibrary() {
    return installed<FakeMediaLibrary>(platform::Services::instance().mediaLibrary);
}
FakeMusicPlayer& musicPlayer() {
    return installed<FakeMusicPlayer>(platform::Services::instance().musicPlayer);
}

} // namespace testsupport
