#pragma once

class QThreadPool;

namespace platform {

// Where work off the main thread runs. All of it is started with QtConcurrent::run and followed through
// the QFuture it returns: waited for where the result is needed, or watched by a QFutureWatcher that the
// taker owns, so no result reaches an object that has gone; an owner cancels and waits in its destructor.
// Short work (a file written, a module loaded, a picture scaled) runs on Qt's shared pool; work that may
// run long gets a thread of this pool, so that short work never queues behind it.
class WorkerPools {
public:
    // For a music folder's scan and its tag readers, an index build.
    static QThreadPool* longRunning();
};

} // namespace platform
