#include "platform/FolderMediaLibrary.h"

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/SongTagsModule.h"
#include "platform/Timer.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

constexpr quint32 kCacheMagic = 0x57544d4c; // "WTML"
constexpr quint32 kCacheVersion = 1;
// Far beyond any music folder; a count above it means a damaged cache, not a reason to allocate.
constexpr quint32 kMaxCachedFiles = 5'000'000;
constexpr unsigned kMaxReaders = 4;

struct Entry {
    MediaItem item;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    bool playable = false;

    bool operator==(const Entry&) const = default;
};

struct FileStamp {
    qint64 size = 0;
    qint64 modified = 0;
};

std::optional<FileStamp> stampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return FileStamp{static_cast<qint64>(info.st_size),
                     static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

quint64 identifierFor(const QString& path, int salt) {
    QByteArray key = path.toUtf8();
    if (salt > 0) {
        key += '\n' + QByteArray::number(salt);
    }
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    quint64 id = 0;
    for (int i = 0; i < 8; ++i) {
        id = id << 8 | static_cast<quint8>(digest[i]);
    }
    return id != 0 ? id : 1;
}

// Reads one file's tags and length.
void readTags(Entry& entry, const SongTagsModule::Functions& tags) {
    SongTags read;
    tags.read(&entry.item.path, &read);
    entry.playable = read.playable;
    if (!entry.playable) {
        return;
    }
    entry.item.playbackDuration = read.seconds;
    entry.item.title = read.title;
    entry.item.artist = read.artist;
    entry.item.albumTitle = read.album;
    if (entry.item.title.isEmpty()) {
        entry.item.title = QFileInfo(entry.item.path).completeBaseName();
    }
}

QDataStream& operator<<(QDataStream& out, const Entry& entry) {
    return out << entry.item.path << entry.size << entry.modified << entry.playable << entry.item.persistentID
               << entry.item.title << entry.item.artist << entry.item.albumTitle
               << entry.item.playbackDuration;
}

QDataStream& operator>>(QDataStream& in, Entry& entry) {
    return in >> entry.item.path >> entry.size >> entry.modified >> entry.playable >>
           entry.item.persistentID >> entry.item.title >> entry.item.artist >> entry.item.albumTitle >>
           entry.item.playbackDuration;
}

} // namespace

struct FolderMediaLibrary::Index {
    // Every audio file found, also those that cannot be played, by path.
    std::vector<Entry> entries;
    std::vector<MediaItem> songs;
    QHash<quint64, std::size_t> byId;

    void build() {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.item.path < b.item.path; });
        songs.clear();
        byId.clear();
        QSet<quint64> taken;
        for (Entry& entry : entries) {
            // Two paths with one identifier are as good as impossible; the later one gets another.
            int salt = 0;
            entry.item.persistentID = identifierFor(entry.item.path, salt);
            while (taken.contains(entry.item.persistentID)) {
                entry.item.persistentID = identifierFor(entry.item.path, ++salt);
            }
            taken.insert(entry.item.persistentID);
            if (entry.playable) {
                songs.push_back(entry.item);
            }
        }
        std::sort(songs.begin(), songs.end(), [](const MediaItem& a, const MediaItem& b) {
            if (const int byTitle = a.title.compare(b.title, Qt::CaseInsensitive)) {
                return byTitle < 0;
            }
            if (const int byArtist = a.artist.compare(b.artist, Qt::CaseInsensitive)) {
                return byArtist < 0;
            }
            return a.path < b.path;
        });
        byId.reserve(static_cast<qsizetype>(songs.size()));
        for (std::size_t i = 0; i < songs.size(); ++i) {
            byId.insert(songs[i].persistentID, i);
        }
    }
};

struct FolderMediaLibrary::Shared {
    std::mutex mutex;
    std::condition_variable settled;
    std::shared_ptr<const Index> latest;
    bool known = false;
    bool scanning = false;
    int readCount = 0;
    QStringList log;
    std::atomic<bool> cancelled{false};
    std::thread worker;
};

FolderMediaLibrary::FolderMediaLibrary(QStringList folders, QString cachePath, TagsLoader loadTags)
    : m_folders(std::move(folders)), m_cachePath(std::move(cachePath)), m_loadTags(loadTags),
      m_shared(std::make_shared<Shared>()) {}

FolderMediaLibrary::~FolderMediaLibrary() {
    cancelPreviousPerformRequests(this);
    m_shared->cancelled = true;
    if (m_shared->worker.joinable()) {
        m_shared->worker.join();
    }
}

QStringList FolderMediaLibrary::standardFolders() {
    return {QStandardPaths::writableLocation(QStandardPaths::MusicLocation)};
}

QString FolderMediaLibrary::standardCachePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral(WT_BUNDLE_ID "/MediaLibrary.cache"));
}

MediaLibraryAuthorizationStatus FolderMediaLibrary::authorizationStatus() {
    for (const QString& folder : m_folders) {
        const QFileInfo info(folder);
        if (info.isDir() && info.isReadable() && info.isExecutable()) {
            return MediaLibraryAuthorizationStatus::Authorized;
        }
    }
    return MediaLibraryAuthorizationStatus::Denied;
}

void FolderMediaLibrary::requestAuthorization(std::function<void(MediaLibraryAuthorizationStatus)> handler) {
    // A folder needs no prompt: the answer is whether it can be read.
    performAfterDelay(this, Seconds(0), [this, handler = std::move(handler)] {
        if (handler) {
            handler(authorizationStatus());
        }
    });
}

std::vector<MediaItem> FolderMediaLibrary::songs() {
    return index().songs;
}

std::optional<MediaItem> FolderMediaLibrary::songWithPersistentID(quint64 persistentID) {
    const Index& current = index();
    const auto it = current.byId.constFind(persistentID);
    if (it == current.byId.constEnd()) {
        return std::nullopt;
    }
    return current.songs[*it];
}

bool FolderMediaLibrary::isReady() const {
    if (m_index) {
        return true;
    }
    std::lock_guard lock(m_shared->mutex);
    return m_shared->known;
}

void FolderMediaLibrary::rescan() {
    if (!m_started || m_deferred) {
        start();
        return;
    }
    std::unique_lock lock(m_shared->mutex);
    if (m_shared->scanning) {
        m_rescanAsked = true;
        return;
    }
    lock.unlock();
    startScan();
}

void FolderMediaLibrary::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    Application* application = Application::shared();
    if (application && !application->hasPainted()) {
        // The launch keeps the machine to itself until its window shows.
        m_deferred = true;
        application->performAfterFirstPaint(this, [this] { startDeferred(); });
        return;
    }
    startScan();
}

void FolderMediaLibrary::startDeferred() {
    if (m_deferred) {
        m_deferred = false;
        startScan();
    }
}

const FolderMediaLibrary::Index& FolderMediaLibrary::index() {
    start();
    if (!m_index) {
        // Until the cache or the first scan is read there is nothing to answer with; nobody waits for it.
        static const Index nothing;
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->known) {
            return nothing;
        }
        m_index = m_shared->latest;
    }
    return *m_index;
}

void FolderMediaLibrary::waitUntilReady() {
    start();
    startDeferred();
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->settled.wait(lock, [this] { return m_shared->known; });
    }
    publish();
}

void FolderMediaLibrary::waitUntilScanned() {
    start();
    startDeferred();
    for (;;) {
        {
            std::unique_lock lock(m_shared->mutex);
            m_shared->settled.wait(lock, [this] { return !m_shared->scanning; });
        }
        publish();
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->scanning) {
            return;
        }
    }
}

int FolderMediaLibrary::lastScanReadCount() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->readCount;
}

namespace {

// Counts are read and checked by hand: a container read trusts its count and reserves for it.
std::optional<QStringList> readFolders(QDataStream& in) {
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > 1000) {
        return std::nullopt;
    }
    QStringList folders;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString folder;
        in >> folder;
        folders.append(folder);
    }
    return in.status() == QDataStream::Ok ? std::optional<QStringList>(folders) : std::nullopt;
}

std::optional<std::vector<Entry>> readCache(const QString& path, const QStringList& folders,
                                            QStringList& log) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString damaged =
        QStringLiteral("Media library: the cache '%1' is damaged; scanning again").arg(path);
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kCacheMagic) {
        log.append(damaged);
        return std::nullopt;
    }
    if (version != kCacheVersion) {
        return std::nullopt;
    }
    const std::optional<QStringList> cachedFolders = readFolders(in);
    quint32 count = 0;
    in >> count;
    if (!cachedFolders || in.status() != QDataStream::Ok || count > kMaxCachedFiles) {
        log.append(damaged);
        return std::nullopt;
    }
    if (*cachedFolders != folders) {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    // An entry takes well over 32 bytes, so the file's size bounds what is worth reserving.
    entries.reserve(std::min<std::size_t>(count, static_cast<std::size_t>(file.size() / 32)));
    for (quint32 i = 0; i < count; ++i) {
        Entry entry;
        in >> entry;
        if (in.status() != QDataStream::Ok) {
            log.append(damaged);
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool writeCache(const QString& path, const QStringList& folders, const std::vector<Entry>& entries) {
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << kCacheMagic << kCacheVersion << static_cast<quint32>(folders.size());
    for (const QString& folder : folders) {
        out << folder;
    }
    out << static_cast<quint32>(entries.size());
    for (const Entry& entry : entries) {
        out << entry;
    }
    if (out.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Reads the tags of the entries in `pending` on a few threads.
void readAll(std::vector<Entry*>& pending, const std::atomic<bool>& cancelled,
             const SongTagsModule::Functions& tags) {
    std::atomic<std::size_t> next{0};
    auto reader = [&] {
        for (std::size_t i = next++; i < pending.size() && !cancelled; i = next++) {
            readTags(*pending[i], tags);
        }
    };
    const unsigned threads = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kMaxReaders);
    const auto helpers = std::min<std::size_t>(threads - 1, pending.size() / 32);
    std::vector<std::thread> pool;
    for (std::size_t i = 0; i < helpers; ++i) {
        pool.emplace_back(reader);
    }
    reader();
    for (std::thread& thread : pool) {
        thread.join();
    }
}

} // namespace

void FolderMediaLibrary::startScan() {
    std::shared_ptr<Shared> shared = m_shared;
    std::shared_ptr<const Index> previous;
    {
        std::lock_guard lock(shared->mutex);
        shared->scanning = true;
        previous = shared->latest;
    }
    if (shared->worker.joinable()) {
        shared->worker.join();
    }
    shared->worker = std::thread(
        [this, shared, previous, folders = m_folders, cachePath = m_cachePath, loadTags = m_loadTags] {
            QStringList log;
            std::vector<Entry> known;
            bool cacheCurrent = false;
            if (previous) {
                known = previous->entries;
                cacheCurrent = true;
            } else if (auto cached = readCache(cachePath, folders, log)) {
                known = std::move(*cached);
                cacheCurrent = true;
                auto fromCache = std::make_shared<Index>();
                fromCache->entries = known;
                fromCache->build();
                {
                    std::lock_guard lock(shared->mutex);
                    shared->latest = std::move(fromCache);
                    shared->known = true;
                    shared->settled.notify_all();
                }
                // Announced at once: the scan behind it may take long on a large or slow folder.
                QMetaObject::invokeMethod(
                    this, [this] { publish(); }, Qt::QueuedConnection);
            }

            QString tagsError;
            const SongTagsModule::Functions* tags = loadTags(&tagsError);
            auto next = std::make_shared<Index>();
            std::vector<Entry*> pending;
            if (!tags) {
                // What was known stays listed and the cache stays as it is, for when the module is back.
                log.append(
                    QStringLiteral("Media library: song tags cannot be read, so no new songs are found: %1")
                        .arg(tagsError));
                next->entries = known;
            } else {
                QStringList listed;
                tags->extensions(&listed);
                const QSet<QString> extensions(listed.cbegin(), listed.cend());
                QHash<QString, const Entry*> byPath;
                byPath.reserve(static_cast<qsizetype>(known.size()));
                for (const Entry& entry : known) {
                    byPath.insert(entry.item.path, &entry);
                }

                std::vector<std::size_t> unread;
                QSet<QString> seen;
                for (const QString& folder : folders) {
                    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
                    while (it.hasNext() && !shared->cancelled) {
                        const QString path = QDir::cleanPath(it.next());
                        if (!extensions.contains(QFileInfo(path).suffix().toLower()) || seen.contains(path)) {
                            continue;
                        }
                        seen.insert(path);
                        const std::optional<FileStamp> stamp = stampOf(path);
                        if (!stamp) {
                            continue;
                        }
                        const Entry* before = byPath.value(path);
                        if (before && before->size == stamp->size && before->modified == stamp->modified) {
                            next->entries.push_back(*before);
                            continue;
                        }
                        Entry entry;
                        entry.item.path = path;
                        entry.size = stamp->size;
                        entry.modified = stamp->modified;
                        unread.push_back(next->entries.size());
                        next->entries.push_back(std::move(entry));
                    }
                }

                pending.reserve(unread.size());
                for (const std::size_t i : unread) {
                    pending.push_back(&next->entries[i]);
                }
                readAll(pending, shared->cancelled, *tags);
                for (const Entry* entry : pending) {
                    if (!entry->playable) {
                        log.append(QStringLiteral("Media library: skipped '%1', it cannot be read as audio")
                                       .arg(entry->item.path));
                    }
                }
            }
            next->build();

            if (!shared->cancelled && tags) {
                // Both lists are in path order.
                const bool changed = !cacheCurrent || known != next->entries;
                if (changed && !writeCache(cachePath, folders, next->entries)) {
                    log.append(QStringLiteral("Media library: cannot write the cache '%1'").arg(cachePath));
                }
            }

            {
                std::lock_guard lock(shared->mutex);
                shared->latest = std::move(next);
                shared->known = true;
                shared->scanning = false;
                shared->readCount = static_cast<int>(pending.size());
                shared->log += log;
                shared->settled.notify_all();
            }
            // The library joins this thread before it goes, so it is still there to be posted to.
            QMetaObject::invokeMethod(
                this, [this] { publish(); }, Qt::QueuedConnection);
        });
}

void FolderMediaLibrary::publish() {
    std::shared_ptr<const Index> latest;
    QStringList lines;
    bool scanning = false;
    {
        std::lock_guard lock(m_shared->mutex);
        latest = m_shared->latest;
        lines.swap(m_shared->log);
        scanning = m_shared->scanning;
    }
    for (const QString& line : std::as_const(lines)) {
        log(line);
    }
    if (!scanning && m_shared->worker.joinable()) {
        m_shared->worker.join();
    }
    // A query that waited may have taken the index already; listeners still hear of it once.
    bool changed = false;
    if (latest && latest != m_announced) {
        changed = !m_announced || m_announced->songs != latest->songs;
        m_index = latest;
        m_announced = latest;
    }
    if (!scanning && m_rescanAsked) {
        m_rescanAsked = false;
        startScan();
    }
    if (changed) {
        emit libraryDidChange();
    }
}

} // namespace platform
