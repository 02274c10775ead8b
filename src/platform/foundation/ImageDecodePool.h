#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QThreadPool;
template <typename T> class QFutureWatcher;

namespace platform {

// Decodes picture files into images on a few worker threads of its own pool and hands each finished image
// to the main thread through a watcher of its decode. A worker never waits for the main thread: it
// queues its result and goes on, so quitting the run loop while decodes are under way cannot deadlock. Only
// images are made off the main thread; pixmaps are made from them where the completions run.
class ImageDecodePool {
public:
    using Completion = std::function<void(const QImage& image)>;

    // The pool the program shares; created on first use.
    static ImageDecodePool& shared();

    // At most `maxThreads` decodes run at once; the rest wait their turn.
    explicit ImageDecodePool(int maxThreads);
    // Waits for the decodes under way; their completions are dropped.
    ~ImageDecodePool();
    ImageDecodePool(const ImageDecodePool&) = delete;
    ImageDecodePool& operator=(const ImageDecodePool&) = delete;

    // Decodes the file off the main thread; `completion` runs later on the main thread with the image
    // (null when the file does not decode). Call from the main thread.
    void decode(const QString& path, Completion completion);

    int maxThreadCount() const;
    // Decodes started since the pool was made.
    std::uint64_t decodesStarted() const { return m_started; }
    // Decodes whose completion has not run yet.
    int pendingCount() const;

    // Waits until every decode has finished and runs their completions now (tests and benchmarks).
    void waitForDone();
    // Runs the completions of the decodes that have finished.
    void deliverFinished();

    // The decode itself: the picture loaded and unpacked into premultiplied 32-bit pixels, or a null
    // image when the file cannot be read or decoded. Safe on any thread.
    static QImage decodeFile(const QString& path);

private:
    struct Decode {
        std::unique_ptr<QFutureWatcher<QImage>> watcher;
        Completion completion;
    };
    void deliver(std::uint64_t id);

    std::unique_ptr<QThreadPool> m_threads;
    // By start, the decodes whose completion has not run.
    std::map<std::uint64_t, Decode> m_decodes;
    std::uint64_t m_started = 0;
};

} // namespace platform
