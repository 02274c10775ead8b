#include "platform/ImageDecodePool.h"

#include "platform/DisplayChanges.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

// What the workers and the main thread share: the finished images, under a lock.
struct ImageDecodePool::Shared {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, QImage>> finished;
    bool deliveryPosted = false;
    // Main thread only.
    std::map<std::uint64_t, Completion> completions;
    std::uint64_t nextId = 1;
};

// Main thread: runs the completions of the finished decodes, in the order they finished.
void ImageDecodePool::deliver(const std::shared_ptr<Shared>& state) {
    std::vector<std::pair<std::uint64_t, QImage>> done;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        done.swap(state->finished);
        state->deliveryPosted = false;
    }
    for (auto& [id, image] : done) {
        auto it = state->completions.find(id);
        if (it == state->completions.end()) {
            continue;
        }
        Completion run = std::move(it->second);
        state->completions.erase(it);
        if (run) {
            DisplayChanges::note();
            run(image);
        }
    }
}

ImageDecodePool& ImageDecodePool::shared() {
    // Half the cores, at least one and at most four: decoding must leave room for the main thread.
    static ImageDecodePool pool(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
    return pool;
}

ImageDecodePool::ImageDecodePool(int maxThreads)
    : m_shared(std::make_shared<Shared>()), m_threads(std::make_unique<QThreadPool>()) {
    m_threads->setMaxThreadCount(std::max(1, maxThreads));
    m_threads->setObjectName(QStringLiteral("ImageDecodePool"));
}

ImageDecodePool::~ImageDecodePool() {
    m_threads->waitForDone();
}

int ImageDecodePool::maxThreadCount() const {
    return m_threads->maxThreadCount();
}

int ImageDecodePool::pendingCount() const {
    return static_cast<int>(m_shared->completions.size());
}

void ImageDecodePool::decode(const QString& path, Completion completion) {
    const std::uint64_t id = m_shared->nextId++;
    m_shared->completions.emplace(id, std::move(completion));
    ++m_started;
    std::weak_ptr<Shared> weak = m_shared;
    m_threads->start([weak, id, path] {
        QImage image = decodeFile(path);
        std::shared_ptr<Shared> state = weak.lock();
        if (!state) {
            return;
        }
        bool post = false;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->finished.emplace_back(id, std::move(image));
            post = !std::exchange(state->deliveryPosted, true);
        }
        QCoreApplication* application = QCoreApplication::instance();
        if (post && application) {
            // Queued: the worker goes on at once, the main thread delivers when it next runs its loop.
            QMetaObject::invokeMethod(
                application,
                [weak] {
                    if (std::shared_ptr<Shared> alive = weak.lock()) {
                        deliver(alive);
                    }
                },
                Qt::QueuedConnection);
        }
    });
}

void ImageDecodePool::deliverFinished() {
    // A copy: a completion may destroy the pool's last user, and with it the pool.
    std::shared_ptr<Shared> keep = m_shared;
    deliver(keep);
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
