#include "platform/media/FolderMediaLibrary.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/FileRecovery.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/WorkerPools.h"
#include "platform/media/SongTagsModule.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QPromise>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtEndian>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>

namespace platform {

namespace {

constexpr quint32 kCacheMagic = 0x57544d4c; // "WTML"
constexpr quint32 kCacheVersion = 1;
// Far beyond any music folder; a count above it means a damaged cache, not a reason to allocate.
constexpr quint32 kMaxCachedFiles = 5'000'000;
constexpr quint32 kMaxFolders = 1000;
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

// Each character case-folded on its own, as a case-insensitive comparison folds it.
QString foldedCase(const QString& text) {
    QString folded;
    folded.reserve(text.size());
    const auto append = [&folded](char32_t c) {
        const char32_t f = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(f)) {
            folded.append(QChar(QChar::highSurrogate(f)));
            folded.append(QChar(QChar::lowSurrogate(f)));
        } else {
            folded.append(QChar(static_cast<char16_t>(f)));
        }
    };
    const QChar* at = text.constData();
    const QChar* const end = at + text.size();
    for (; at != end; ++at) {
        if (at->isHighSurrogate() && at + 1 != end && (at + 1)->isLowSurrogate()) {
            append(QChar::surrogateToUcs4(*at, *(at + 1)));
            ++at;
        } else {
            append(at->unicode());
        }
    }
    return folded;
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
    // Whatever reader filled them.
    cutTagText(entry.item.title);
    cutTagText(entry.item.artist);
    cutTagText(entry.item.albumTitle);
}

QDataStream& operator<<(QDataStream& out, const Entry& entry) {
    return out << entry.item.path << entry.size << entry.modified << entry.playable << entry.item.persistentID
               << entry.item.title << entry.item.artist << entry.item.albumTitle
               << entry.item.playbackDuration;
}

} // namespace

struct FolderMediaLibrary::Index {
    // Every audio file found, also those that cannot be played, by path.
    std::vector<Entry> entries;
    std::vector<MediaItem> songs;
    QHash<quint64, std::size_t> byId;

    // Entries read from the cache or kept from the last scan come with their identifier; only new ones
    // (0) get one made from their path.
    void build() {
        const auto byPath = [](const Entry& a, const Entry& b) { return a.item.path < b.item.path; };
        if (!std::is_sorted(entries.begin(), entries.end(), byPath)) {
            std::sort(entries.begin(), entries.end(), byPath);
        }
        songs.clear();
        byId.clear();
        QSet<quint64> taken;
        taken.reserve(static_cast<qsizetype>(entries.size()));
        std::size_t playable = 0;
        for (Entry& entry : entries) {
            // Two paths with one identifier are as good as impossible; the later one gets another.
            int salt = 0;
            while (entry.item.persistentID == 0 || taken.contains(entry.item.persistentID)) {
                entry.item.persistentID = identifierFor(entry.item.path, salt++);
            }
            taken.insert(entry.item.persistentID);
            playable += entry.playable ? 1 : 0;
        }

        // Ordered by title, then artist, without case; each key folded once instead of in every comparison.
        struct Keyed {
            QString title;
            QString artist;
            const MediaItem* item;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(playable);
        for (const Entry& entry : entries) {
            if (entry.playable) {
                keyed.push_back({foldedCase(entry.item.title), foldedCase(entry.item.artist), &entry.item});
            }
        }
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            if (const int byTitle = a.title.compare(b.title)) {
                return byTitle < 0;
            }
            if (const int byArtist = a.artist.compare(b.artist)) {
                return byArtist < 0;
            }
            return a.item->path < b.item->path;
        });
        songs.reserve(keyed.size());
        byId.reserve(static_cast<qsizetype>(keyed.size()));
        for (const Keyed& key : keyed) {
            byId.insert(key.item->persistentID, songs.size());
            songs.push_back(*key.item);
        }
    }
};

// What a scan hands to the main thread: the cache's index while it goes on, then its own.
struct FolderMediaLibrary::Scanned {
    std::shared_ptr<const Index> index;
    // The scan's own result only: the files whose tags it read (-1 in the cache's), what it has to say.
    int readCount = -1;
    QStringList log;
};

FolderMediaLibrary::FolderMediaLibrary(QStringList folders, QString cachePath, TagsLoader loadTags)
    : m_folders(std::move(folders)), m_cachePath(std::move(cachePath)), m_loadTags(loadTags),
      m_scan(new QFutureWatcher<Scanned>(this)) {
    // Both come on the main thread; a result taken already is not taken again.
    connect(m_scan, &QFutureWatcherBase::resultReadyAt, this, [this] { publish(); });
    connect(m_scan, &QFutureWatcherBase::finished, this, [this] { publish(); });
}

FolderMediaLibrary::~FolderMediaLibrary() {
    cancelPreviousPerformRequests(this);
    // The scan works on copies of its own and never calls back; it stops at its next step.
    QFuture<Scanned> scan = m_scan->future();
    scan.cancel();
    scan.waitForFinished();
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
    return m_index || m_latest || m_scan->future().resultCount() > m_taken;
}

void FolderMediaLibrary::rescan() {
    if (!m_started || m_deferred) {
        start();
        return;
    }
    if (scanning()) {
        m_rescanAsked = true;
        return;
    }
    startScan();
}

bool FolderMediaLibrary::scanning() const {
    return !m_scan->future().isFinished();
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
        takeResults();
        if (!m_latest) {
            return nothing;
        }
        m_index = m_latest;
    }
    return *m_index;
}

void FolderMediaLibrary::waitUntilReady() {
    start();
    startDeferred();
    const QFuture<Scanned> scan = m_scan->future();
    if (!m_latest && scan.resultCount() == 0) {
        // The cache's answer or the scan's, whichever comes first: every scan not cancelled gives one.
        scan.resultAt(0);
    }
    publish();
}

void FolderMediaLibrary::waitUntilScanned() {
    start();
    startDeferred();
    for (;;) {
        const int started = m_scansStarted;
        m_scan->future().waitForFinished();
        // Which starts the scan asked for meanwhile, if any.
        publish();
        if (m_scansStarted == started) {
            return;
        }
    }
}

int FolderMediaLibrary::lastScanReadCount() const {
    return m_readCount;
}

namespace {

// Reads the cache as QDataStream (version 6.4) wrote it, straight from the mapped file. Every count and
// length is checked against what is left before anything is allocated for it, and a text longer than is
// kept is cut without reading the rest of it.
class CacheReader {
public:
    CacheReader(const uchar* data, qint64 size) : m_at(data), m_end(data + size) {}

    bool ok() const { return m_ok; }
    // A text was cut: the file is worth writing again.
    bool cut() const { return m_cut; }

    quint32 u32() { return number<quint32>(); }
    qint64 i64() { return static_cast<qint64>(number<quint64>()); }
    quint64 u64() { return number<quint64>(); }
    bool boolean() { return take(1) && m_at[-1] != 0; }
    double real() {
        const quint64 bits = number<quint64>();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A text, of which at most `limit` characters are read.
    QString text(qsizetype limit = std::numeric_limits<qsizetype>::max()) {
        const quint32 bytes = u32();
        if (!m_ok || bytes == 0xffffffffu) {
            return {};
        }
        if (bytes % 2 != 0 || bytes > left()) {
            m_ok = false;
            return {};
        }
        QString value(std::min<qsizetype>(bytes / 2, limit), Qt::Uninitialized);
        qFromBigEndian<char16_t>(m_at, value.size(), value.data());
        m_at += bytes;
        return value;
    }

    // A tag text, cut to the length that is kept.
    QString tagText() {
        QString value = text(kMaxTagTextLength + 1);
        if (value.size() > kMaxTagTextLength) {
            cutTagText(value);
            m_cut = true;
        }
        return value;
    }

private:
    qint64 left() const { return m_end - m_at; }

    bool take(qint64 bytes) {
        if (!m_ok || left() < bytes) {
            m_ok = false;
            return false;
        }
        m_at += bytes;
        return true;
    }

    template <typename T> T number() {
        if (!take(sizeof(T))) {
            return 0;
        }
        return qFromBigEndian<T>(m_at - sizeof(T));
    }

    const uchar* m_at;
    const uchar* m_end;
    bool m_ok = true;
    bool m_cut = false;
};

struct CachedEntries {
    std::vector<Entry> entries;
    // Read with texts cut: the file is to be written again.
    bool stale = false;
};

std::optional<CachedEntries> readCache(const QString& path, const QStringList& folders, QStringList& log) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString damaged =
        QStringLiteral("Media library: the cache '%1' is damaged; scanning again").arg(path);
    qint64 size = file.size();
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    QByteArray copy;
    if (!data) {
        // Not every file system maps files.
        copy = file.readAll();
        data = reinterpret_cast<const uchar*>(copy.constData());
        size = copy.size();
    }
    CacheReader in(data, size);
    const quint32 magic = in.u32();
    const quint32 version = in.u32();
    if (!in.ok() || magic != kCacheMagic) {
        log.append(damaged);
        return std::nullopt;
    }
    if (version != kCacheVersion) {
        return std::nullopt;
    }
    const quint32 folderCount = in.u32();
    QStringList cachedFolders;
    for (quint32 i = 0; i < folderCount && i < kMaxFolders && in.ok(); ++i) {
        cachedFolders.append(in.text());
    }
    const quint32 count = in.u32();
    if (!in.ok() || folderCount > kMaxFolders || count > kMaxCachedFiles) {
        log.append(damaged);
        return std::nullopt;
    }
    if (cachedFolders != folders) {
        return std::nullopt;
    }
    CachedEntries cached;
    // An entry takes well over 32 bytes, so the file's size bounds what is worth reserving.
    cached.entries.reserve(std::min<std::size_t>(count, static_cast<std::size_t>(size / 32)));
    for (quint32 i = 0; i < count; ++i) {
        Entry entry;
        entry.item.path = in.text();
        entry.size = in.i64();
        entry.modified = in.i64();
        entry.playable = in.boolean();
        entry.item.persistentID = in.u64();
        entry.item.title = in.tagText();
        entry.item.artist = in.tagText();
        entry.item.albumTitle = in.tagText();
        entry.item.playbackDuration = in.real();
        if (!in.ok()) {
            log.append(damaged);
            return std::nullopt;
        }
        cached.entries.push_back(std::move(entry));
    }
    cached.stale = in.cut();
    return cached;
}

bool writeCache(const QString& path, const QStringList& folders, const std::vector<Entry>& entries) {
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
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
            return false;
        }
    }
    QDir().mkpath(QFileInfo(path).path());
    // What a kill during an earlier write left; this scan is the only writer.
    FileRecovery::removeStaleTemporaries(path);
    // Checked write by write: a buffered one on a full disk would leave an empty cache and say nothing.
    return FileRecovery::writeAtomically(path, bytes);
}

// Reads the tags of the entries in `pending` on a few threads: this one and helpers beside it.
void readAll(std::vector<Entry*>& pending, const std::function<bool()>& cancelled,
             const SongTagsModule::Functions& tags) {
    std::atomic<std::size_t> next{0};
    auto reader = [&] {
        for (std::size_t i = next++; i < pending.size() && !cancelled(); i = next++) {
            readTags(*pending[i], tags);
        }
    };
    const auto threads =
        static_cast<std::size_t>(std::clamp<int>(QThread::idealThreadCount(), 1, kMaxReaders));
    const auto helpers = std::min<std::size_t>(threads - 1, pending.size() / 32);
    std::vector<QFuture<void>> started;
    started.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        started.push_back(QtConcurrent::run(WorkerPools::longRunning(), reader));
    }
    reader();
    // A helper that has not started by now finds nothing left; waiting runs it here.
    for (QFuture<void>& helper : started) {
        helper.waitForFinished();
    }
}

} // namespace

// One scan, on a worker: the folders walked against what the last scan (or else the cache) found, the
// tags read of the files that are new or changed, the cache written again when the list changed.
class FolderMediaLibrary::Scan {
public:
    Scan(QStringList folders, QString cachePath, TagsLoader loadTags, std::shared_ptr<const Index> previous)
        : m_folders(std::move(folders)), m_cachePath(std::move(cachePath)), m_loadTags(loadTags),
          m_base(std::move(previous)), m_cacheCurrent(m_base != nullptr) {}

    void run(QPromise<Scanned>& promise) {
        m_promise = &promise;
        if (!m_base) {
            startFromCache();
        }
        auto next = std::make_shared<Index>();
        QString tagsError;
        const SongTagsModule::Functions* tags = m_loadTags(&tagsError);
        std::vector<Entry*> pending;
        if (!tags) {
            // What was known stays listed and the cache stays as it is, for when the module is back.
            m_log.append(
                QStringLiteral("Media library: song tags cannot be read, so no new songs are found: %1")
                    .arg(tagsError));
            next->entries = known();
        } else {
            pending = walkFolders(*tags, *next);
            readAll(
                pending, [this] { return cancelled(); }, *tags);
            logUnplayable(pending);
        }
        next->build();
        if (!cancelled() && tags) {
            keepInCache(*next);
        }
        promise.addResult(Scanned{std::move(next), static_cast<int>(pending.size()), m_log});
    }

private:
    bool cancelled() const { return m_promise->isCanceled(); }

    const std::vector<Entry>& known() const {
        static const std::vector<Entry> none;
        return m_base ? m_base->entries : none;
    }

    // The cache becomes the base, and is announced at once: the scan behind it may take long on a large
    // or slow folder.
    void startFromCache() {
        std::optional<CachedEntries> cached = readCache(m_cachePath, m_folders, m_log);
        if (!cached) {
            return;
        }
        auto fromCache = std::make_shared<Index>();
        fromCache->entries = std::move(cached->entries);
        fromCache->build();
        m_cacheCurrent = !cached->stale;
        m_base = fromCache;
        m_promise->addResult(Scanned{std::move(fromCache), -1, {}});
    }

    // Every audio file under the folders into `next`, in the order found: what is known and unchanged
    // as it was, the rest still to be read (returned).
    std::vector<Entry*> walkFolders(const SongTagsModule::Functions& tags, Index& next) {
        QStringList listed;
        tags.extensions(&listed);
        const QSet<QString> extensions(listed.cbegin(), listed.cend());
        QHash<QString, const Entry*> byPath;
        byPath.reserve(static_cast<qsizetype>(known().size()));
        for (const Entry& entry : known()) {
            byPath.insert(entry.item.path, &entry);
        }

        std::vector<std::size_t> unread;
        QSet<QString> seen;
        for (const QString& folder : m_folders) {
            QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext() && !cancelled()) {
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
                    next.entries.push_back(*before);
                    continue;
                }
                Entry entry;
                entry.item.path = path;
                entry.size = stamp->size;
                entry.modified = stamp->modified;
                unread.push_back(next.entries.size());
                next.entries.push_back(std::move(entry));
            }
        }

        // Pointers only once the list has stopped growing.
        std::vector<Entry*> pending;
        pending.reserve(unread.size());
        for (const std::size_t i : unread) {
            pending.push_back(&next.entries[i]);
        }
        return pending;
    }

    void logUnplayable(const std::vector<Entry*>& read) {
        for (const Entry* entry : read) {
            if (!entry->playable) {
                m_log.append(QStringLiteral("Media library: skipped '%1', it cannot be read as audio")
                                 .arg(entry->item.path));
            }
        }
    }

    void keepInCache(const Index& next) {
        // Both lists are in path order.
        const bool changed = !m_cacheCurrent || known() != next.entries;
        if (changed && !writeCache(m_cachePath, m_folders, next.entries)) {
            m_log.append(QStringLiteral("Media library: cannot write the cache '%1'").arg(m_cachePath));
        }
    }

    const QStringList m_folders;
    const QString m_cachePath;
    const TagsLoader m_loadTags;
    // What the last scan or the cache found, by path.
    std::shared_ptr<const Index> m_base;
    // The cache file holds what m_base holds.
    bool m_cacheCurrent;
    QStringList m_log;
    QPromise<Scanned>* m_promise = nullptr;
};

void FolderMediaLibrary::startScan() {
    // What the last scan found, and what it had to say, before its results make way for the next's.
    takeResults();
    auto scan = std::make_shared<Scan>(m_folders, m_cachePath, m_loadTags, m_latest);
    m_taken = 0;
    ++m_scansStarted;
    // Its promise made here rather than by QtConcurrent::run, whose future, when waited for, runs a task
    // still queued for its thread on the waiting one: a wait for the cache's answer would wait for the
    // whole scan.
    auto promise = std::make_shared<QPromise<Scanned>>();
    promise->start();
    m_scan->setFuture(promise->future());
    WorkerPools::longRunning()->start([promise, scan] {
        try {
            if (!promise->isCanceled()) {
                scan->run(*promise);
            }
        } catch (...) {
            // Whoever waits hears of it instead of waiting for ever.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
}

void FolderMediaLibrary::takeResults() {
    const QFuture<Scanned> scan = m_scan->future();
    for (const int count = scan.resultCount(); m_taken < count; ++m_taken) {
        const Scanned& result = scan.resultAt(m_taken);
        m_latest = result.index;
        if (result.readCount >= 0) {
            m_readCount = result.readCount;
        }
        m_unlogged += result.log;
    }
}

void FolderMediaLibrary::publish() {
    takeResults();
    const QStringList lines = std::exchange(m_unlogged, {});
    for (const QString& line : lines) {
        log(line);
    }
    const bool busy = scanning();
    // A query that waited may have taken the index already; listeners still hear of it once.
    bool changed = false;
    if (m_latest && m_latest != m_announced) {
        changed = !m_announced || m_announced->songs != m_latest->songs;
        m_index = m_latest;
        m_announced = m_latest;
    }
    if (!busy && m_scan->future().resultCount() > 0) {
        // Taken: the finished scan's results (the cache's index among them) need not stay.
        m_scan->setFuture({});
        m_taken = 0;
    }
    if (!busy && m_rescanAsked) {
        m_rescanAsked = false;
        startScan();
    }
    if (changed) {
        emit libraryDidChange();
    }
}

} // namespace platform
