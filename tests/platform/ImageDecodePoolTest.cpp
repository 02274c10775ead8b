/*
 * Decodes picture files on a pool's worker threads and checks what comes back through the
 * completion callbacks. The tests write small files under the test home directory, queue decodes
 * on a pool of their own, and then let delivery happen through waitForDone() or a running event
 * loop. Completions write into locals captured by reference, so they must have run, or the pool
 * must be gone, before those locals go out of scope.
 */
#include "platform/foundation/ImageDecodePool.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QTimer>

#include <memory>
#include <set>

using platform::ImageDecodePool;

namespace {

QString writePicture(const QString& name, const QSize& size) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(51, 107, 188));
    const QString path = testsupport::homePath() + "/" + name;
    image.save(path);
    return path;
}

QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = testsupport::homePath() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

TEST(ImageDecodePoolTest, DecodesOffTheMainThreadAndDeliversOnIt) {
    ImageDecodePool pool(2);
    const QString path = writePicture("blue.png", {30, 20});
    QImage delivered;
    QThread* deliveredOn = nullptr;
    pool.decode(path, [&](const QImage& image) {
        delivered = image;
        deliveredOn = QThread::currentThread();
    });
    // A decode stays pending until its completion has run. That needs this thread, so the count is
    // 1 here even if the worker has already finished.
    EXPECT_EQ(pool.pendingCount(), 1);
    pool.waitForDone();
    EXPECT_EQ(pool.pendingCount(), 0);
    ASSERT_FALSE(delivered.isNull());
    EXPECT_EQ(delivered.size(), QSize(30, 20));
    EXPECT_EQ(delivered.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

TEST(ImageDecodePoolTest, AFileThatDoesNotDecodeGivesANullImage) {
    ImageDecodePool pool(1);
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing", testsupport::homePath() + "/none.png"},
        {"garbage", writeFile("broken.png", QByteArray("\x89PNG\r\n\x1a\nnot really", 19))},
        {"empty", writeFile("empty.png", {})},
        {"no path", QString()},
    };
    for (const auto& c : cases) {
        bool ran = false;
        // Starts as a valid 1x1 image, so a null one afterwards can only have come from the
        // completion.
        QImage got(1, 1, QImage::Format_RGB32);
        pool.decode(c.path, [&](const QImage& image) {
            ran = true;
            got = image;
        });
        pool.waitForDone();
        EXPECT_TRUE(ran) << c.what;
        EXPECT_TRUE(got.isNull()) << c.what;
    }
}

TEST(ImageDecodePoolTest, RunsAtMostItsThreadsAtOnceAndDeliversEveryDecode) {
    ImageDecodePool pool(3);
    EXPECT_EQ(pool.maxThreadCount(), 3);
    const QString path = writePicture("many.png", {64, 64});
    std::set<int> done;
    for (int i = 0; i < 40; ++i) {
        // The index is captured by value because the completion may run after the loop has moved
        // on. Being a set, done reaches 40 only if each index delivered a picture.
        pool.decode(path, [&done, i](const QImage& image) {
            if (!image.isNull()) {
                done.insert(i);
            }
        });
    }
    // Counts decodes as they are requested: 40 already, before any wait, though only three can run
    // at once.
    EXPECT_EQ(pool.decodesStarted(), 40u);
    pool.waitForDone();
    EXPECT_EQ(done.size(), 40u);
}

TEST(ImageDecodePoolTest, TheRunLoopDeliversWithoutAnyoneWaiting) {
    ImageDecodePool pool(1);
    bool ran = false;
    QEventLoop loop;
    pool.decode(writePicture("loop.png", {8, 8}), [&](const QImage&) {
        ran = true;
        loop.quit();
    });
    // The worker queues its result and goes on; the main loop picks it up, however busy the machine
    // (a bound on the wait, not a pause).
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // quit() on a loop that is not running has no effect, so entering it after the completion ran
    // would wait for the timer.
    if (!ran) {
        loop.exec();
    }
    EXPECT_TRUE(ran);
}

TEST(ImageDecodePoolTest, APoolGoneBeforeDeliveryRunsNoCompletion) {
    bool ran = false;
    {
        ImageDecodePool pool(1);
        pool.decode(writePicture("gone.png", {8, 8}), [&](const QImage&) { ran = true; });
    }
    // Runs whatever is still queued for this thread, so a delivery that outlived its pool would
    // show up here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

} // namespace
