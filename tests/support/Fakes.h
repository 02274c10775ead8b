#pragma once

#include "platform/foundation/LocalNotificationService.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/SoundEffectService.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

class FakeScreenSaver : public platform::ScreenSaverInhibitor {
public:
    void setInhibited(bool inhibited) override { calls.push_back(inhibited); }
    std::vector<bool> calls;
};

class FakeUrlOpener : public platform::UrlOpener {
public:
    void open(const QUrl& url, std::function<void(bool)> completion) override;
    QList<QUrl> opened;
    bool nextResult = true;
};

class FakeBadge : public platform::BadgeDisplay {
public:
    void setBadge(int number) override { numbers.push_back(number); }
    std::vector<int> numbers;
};

class FakeSoundEffects : public platform::SoundEffectService {
public:
    struct Play {
        QString path;
        double volume;
    };
    void play(const QString& path, double volume) override { played.push_back({path, volume}); }
    void stop(const QString& path) override { stopped.append(path); }
    void prepare(const QString& path) override { prepared.append(path); }
    std::vector<Play> played;
    QStringList stopped;
    QStringList prepared;
};

class FakeMailComposer : public platform::MailComposer {
public:
    bool canSendMail() override { return m_canSendMail; }
    bool handOff(const platform::MailMessage& message) override {
        handOffs.push_back(message);
        return nextHandOffResult;
    }
    void setCanSendMail(bool canSend) { m_canSendMail = canSend; }
    // The last message handed to the mail client; nullptr when none was.
    const platform::MailMessage* lastHandOff() const { return handOffs.empty() ? nullptr : &handOffs.back(); }
    std::vector<platform::MailMessage> handOffs;
    bool nextHandOffResult = true;

private:
    bool m_canSendMail = true;
};

class FakeStoreReview : public platform::StoreReview {
public:
    void requestReview(const QUrl& rateUrl) override { requests.append(rateUrl); }
    QList<QUrl> requests;
};

// Keeps requests in memory and answers on the next turn of the run loop, as the real service does.
class FakeLocalNotifications : public platform::LocalNotificationService {
public:
    void setDelegate(platform::LocalNotificationDelegate* d) override { m_delegate = d; }
    platform::LocalNotificationDelegate* delegate() const override { return m_delegate; }
    void requestAuthorization(std::function<void(bool)> completion) override;
    void getAuthorizationStatus(std::function<void(platform::NotificationAuthorization)> completion) override;
    void setCategories(const QList<platform::NotificationCategory>& categories) override;
    QList<platform::NotificationCategory> categories() const override { return m_categories; }
    void add(const platform::NotificationRequest& request,
             std::function<void(const QString&)> completion) override;
    QList<platform::NotificationRequest> pendingRequests() const override { return pending; }
    void removeAllPendingRequests() override;

    // As if `request` fell due while the trainer is in front: the delegate's answer, nullopt without one.
    std::optional<platform::PresentationOptions> presentInFront(const platform::NotificationRequest& request);

    // The status the next answers give.
    platform::NotificationAuthorization authorization = platform::NotificationAuthorization::Authorized;
    // The error the next additions report; empty for success.
    QString nextAddError;
    QList<platform::NotificationRequest> pending;
    int authorizationRequests = 0;
    int statusQueries = 0;
    int categorySets = 0;
    int removals = 0;
    // Changes of the pending set as a store would make them: one per call, or one per batch.
    int storeChanges = 0;

protected:
    void beginChanges() override { ++m_batches; }
    void commitChanges() override;

private:
    void later(std::function<void()> fn);
    void changed();
    int m_batches = 0;
    bool m_batchChanged = false;
    platform::LocalNotificationDelegate* m_delegate = nullptr;
    QList<platform::NotificationCategory> m_categories;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// A music library held in memory; until it is ready its queries find nothing. Authorization answers come
// on the next turn of the run loop when an answer is set ahead, or when the test gives one with
// answerAuthorization.
class FakeMediaLibrary : public platform::MediaLibrary {
public:
    using Status = platform::MediaLibraryAuthorizationStatus;

    Status authorizationStatus() override { return status; }
    void requestAuthorization(std::function<void(Status)> handler) override;
    std::vector<platform::MediaItem> songs() override;
    std::optional<platform::MediaItem> songWithPersistentID(quint64 persistentID) override;
    bool isReady() const override { return ready; }
    void rescan() override { ++rescans; }

    // Adds a song with the next identifier (1, 2, ...) and returns it.
    platform::MediaItem addSong(const QString& title, const QString& artist = {}, const QString& album = {},
                                double seconds = 180.0);
    void removeSong(quint64 persistentID);
    // Replaces every song and tells the listeners.
    void setSongs(std::vector<platform::MediaItem> songs);
    // Answers the requests waiting, with `answer` as the status from now on.
    void answerAuthorization(Status answer);
    const std::vector<platform::MediaItem>& allSongs() const { return m_songs; }

    Status status = Status::Authorized;
    // When set, a request is answered with it on the next turn of the run loop.
    std::optional<Status> nextAnswer;
    bool ready = true;
    int requests = 0;
    int rescans = 0;
    std::vector<quint64> lookups;

private:
    std::vector<platform::MediaItem> m_songs;
    std::vector<std::function<void(Status)>> m_waiting;
    quint64 m_nextId = 1;
};

// Records every call, in order: "queue 1,2", "repeat 3", "shuffle 2", "prepare", "play", "stop".
class FakeMusicPlayer : public platform::MusicPlayer {
public:
    void setQueue(const std::vector<platform::MediaItem>& items) override;
    std::vector<platform::MediaItem> queue() const override { return m_queue; }
    void setRepeatMode(platform::MusicRepeatMode mode) override;
    platform::MusicRepeatMode repeatMode() const override { return m_repeat; }
    void setShuffleMode(platform::MusicShuffleMode mode) override;
    platform::MusicShuffleMode shuffleMode() const override { return m_shuffle; }
    void prepareToPlay() override { calls.append(QStringLiteral("prepare")); }
    void play() override;
    void stop() override;
    platform::MusicPlaybackState playbackState() const override { return m_state; }
    std::optional<platform::MediaItem> nowPlayingItem() const override;

    // Identifiers of the queue, in order.
    std::vector<quint64> queueIds() const;
    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }

    QStringList calls;

private:
    std::vector<platform::MediaItem> m_queue;
    platform::MusicRepeatMode m_repeat = platform::MusicRepeatMode::Default;
    platform::MusicShuffleMode m_shuffle = platform::MusicShuffleMode::Default;
    platform::MusicPlaybackState m_state = platform::MusicPlaybackState::Stopped;
};

// The fakes installed for the running test.
FakeScreenSaver& screenSaver();
FakeUrlOpener& urlOpener();
FakeBadge& badge();
FakeSoundEffects& soundEffects();
FakeMailComposer& mailComposer();
FakeStoreReview& storeReview();
FakeLocalNotifications& localNotifications();
FakeMediaLibrary& mediaLibrary();
FakeMusicPlayer& musicPlayer();

} // namespace testsupport
