#pragma once

#include "platform/foundation/MediaLibrary.h"
#include "platform/media/SongTagsModule.h"

#include <QStringList>

#include <memory>

template <typename T> class QFutureWatcher;

namespace platform {

// The songs under the user's music folders, their tags read with TagLib (in the song tags module, loaded
// by the first scan; without it the songs known from the cache stay listed). A worker walks the
// folders and reads the tags; what it found is kept in a cache file, so a later launch answers from the cache
// and a rescan reads only files whose size or modification time changed. A song's identifier is derived from
// its path, so the same file keeps it even when the cache is lost or the file comes back after a rename.
// The first query starts the library, after the launch's first paint when it comes before; queries never
// wait: they find nothing until the cache or the first scan is read, which libraryDidChange announces.
class FolderMediaLibrary final : public MediaLibrary {
    Q_OBJECT
public:
    // Loads the tag reader, on the scan's thread; the module's by default.
    using TagsLoader = const SongTagsModule::Functions* (*)(QString* error);

    FolderMediaLibrary(QStringList folders, QString cachePath, TagsLoader loadTags = &SongTagsModule::load);
    ~FolderMediaLibrary() override;

    // The XDG music folder.
    static QStringList standardFolders();
    // The cache file in the user's cache folder.
    static QString standardCachePath();

    MediaLibraryAuthorizationStatus authorizationStatus() override;
    void requestAuthorization(std::function<void(MediaLibraryAuthorizationStatus)> handler) override;
    std::vector<MediaItem> songs() override;
    std::optional<MediaItem> songWithPersistentID(quint64 persistentID) override;
    bool isReady() const override;
    void rescan() override;

    QStringList folders() const { return m_folders; }
    // Starts the library now and waits until it is ready; for tests and benchmarks.
    void waitUntilReady();
    // Waits for the scan in progress (and one asked for during it) and takes its result; for tests and
    // benchmarks.
    void waitUntilScanned();
    // Files whose tags the last scan read (not taken from the cache).
    int lastScanReadCount() const;

private:
    struct Index;
    struct Scanned;
    class Scan;

    void start();
    void startDeferred();
    void startScan();
    bool scanning() const;
    void takeResults();
    void publish();
    const Index& index();

    QStringList m_folders;
    QString m_cachePath;
    TagsLoader m_loadTags;
    // The scan under way or the last one; its results are the cache's answer (when it comes first) and
    // the scan's own.
    QFutureWatcher<Scanned>* m_scan;
    int m_scansStarted = 0;
    // Results of the current scan taken so far, the newest index among them, and what they logged.
    int m_taken = 0;
    std::shared_ptr<const Index> m_latest;
    QStringList m_unlogged;
    int m_readCount = 0;
    std::shared_ptr<const Index> m_index;
    std::shared_ptr<const Index> m_announced;
    bool m_started = false;
    // Started, but waiting for the launch's first paint.
    bool m_deferred = false;
    bool m_rescanAsked = false;
};

} // namespace platform
