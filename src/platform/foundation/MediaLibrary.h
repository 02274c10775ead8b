#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// One song of the user's music library.
struct MediaItem {
    // Stays the same for the same file across launches and rescans; never 0.
    quint64 persistentID = 0;
    QString title;
    QString artist;
    QString albumTitle;
    // Seconds.
    double playbackDuration = 0.0;
    QString path;

    bool operator==(const MediaItem&) const = default;
};

// The values the screens compare against: 0 not determined, 1 denied, 2 restricted, 3 authorized.
enum class MediaLibraryAuthorizationStatus {
    NotDetermined = 0,
    Denied = 1,
    Restricted = 2,
    Authorized = 3,
};

// The songs the user may pick from. Lives on the main thread and answers there.
class MediaLibrary : public QObject {
    Q_OBJECT
public:
    ~MediaLibrary() override;

    virtual MediaLibraryAuthorizationStatus authorizationStatus() = 0;
    // The handler runs on a later turn of the main run loop with the status then known.
    virtual void requestAuthorization(std::function<void(MediaLibraryAuthorizationStatus)> handler) = 0;

    // Every song, ordered by title.
    virtual std::vector<MediaItem> songs() = 0;
    // The song with that identifier, or none when the library no longer holds it.
    virtual std::optional<MediaItem> songWithPersistentID(quint64 persistentID) = 0;

    // Whether the library has been read at least once. The two queries above answer at once in any case:
    // before, they find nothing, and libraryDidChange follows when the library has been read.
    virtual bool isReady() const = 0;
    // Looks at the music folders again in the background; libraryDidChange follows when songs changed.
    virtual void rescan() = 0;

signals:
    void libraryDidChange();
};

// "3:07", or "1:02:03" from an hour on.
QString formatPlaybackDuration(double seconds);

} // namespace platform
