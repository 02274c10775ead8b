#include "platform/foundation/WorkerPools.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace platform {

QThreadPool* WorkerPools::longRunning() {
    static QThreadPool* const pool = [] {
        // Deliberately not destroyed: each owner waits for its own work, and a pool torn down among the
        // statics at exit would outlive the application it was made under.
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("LongRunning"));
        // Room for every long job at once (a scan with its readers, an index build): none waits for another.
        made->setMaxThreadCount(std::max(8, QThread::idealThreadCount()));
        // A thread each, as long work starts seldom: a new thread starts on a free core, where one woken
        // from the pool's wait stays by the core that woke it, which is busy.
        made->setExpiryTimeout(0);
        return made;
    }();
    return pool;
}

} // namespace platform
