#include "platform/foundation/ImageDecodePool.h"

#include "platform/foundation/DisplayChanges.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

ImageDecodePool& ImageDecodePool::shared() {
    // Half the cores, at least one and at most four: decoding must leave room for the main thread.
    static ImageDecodePool pool(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
    return pool;
}

ImageDecodePool::ImageDecodePool(int maxThreads) : m_threads(std::make_unique<QThreadPool>()) {
    m_threads->setMaxThreadCount(std::max(1, maxThreads));
    m_threads->setObjectName(QStringLiteral("ImageDecodePool"));
}

ImageDecodePool::~ImageDecodePool() {
    m_threads->waitForDone();
    // The watchers go with their results undelivered.
    m_decodes.clear();
}

int ImageDecodePool::maxThreadCount() const {
    return m_threads->maxThreadCount();
}

int ImageDecodePool::pendingCount() const {
    return static_cast<int>(m_decodes.size());
}

void ImageDecodePool::decode(const QString& path, Completion completion) {
    const std::uint64_t id = ++m_started;
    auto watcher = std::make_unique<QFutureWatcher<QImage>>();
    QObject::connect(watcher.get(), &QFutureWatcherBase::finished, [this, id] { deliver(id); });
    watcher->setFuture(QtConcurrent::run(m_threads.get(), &ImageDecodePool::decodeFile, path));
    m_decodes.emplace(id, Decode{std::move(watcher), std::move(completion)});
}

// Main thread: runs the completion of a finished decode, once.
void ImageDecodePool::deliver(std::uint64_t id) {
    const auto it = m_decodes.find(id);
    if (it == m_decodes.end() || !it->second.watcher->future().isFinished()) {
        return;
    }
    const QImage image = it->second.watcher->result();
    Completion run = std::move(it->second.completion);
    // Its watcher may be the one calling: it goes on the next turn, deaf to what it has still to hear.
    QFutureWatcher<QImage>* watcher = it->second.watcher.release();
    watcher->disconnect();
    watcher->deleteLater();
    m_decodes.erase(it);
    if (run) {
        DisplayChanges::note();
        run(image);
    }
}

void ImageDecodePool::deliverFinished() {
    std::vector<std::uint64_t> finished;
    for (const auto& [id, decode] : m_decodes) {
        // Its watcher may not have heard yet.
        if (decode.watcher->future().isFinished()) {
            finished.push_back(id);
        }
    }
    for (const std::uint64_t id : finished) {
        deliver(id);
    }
}

void ImageDecodePool::waitForDone() {
    m_threads->waitForDone();
    deliverFinished();
}

QImage ImageDecodePool::decodeFile(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    QImageReader reader(path);
    QImage loaded = reader.read();
    if (loaded.isNull()) {
        return {};
    }
    // Unpacked into the pixel format the screen paints fastest, so the first paint converts nothing.
    QImage unpacked = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return unpacked.isNull() ? loaded : unpacked;
}

} // namespace platform
