#include "platform/WorkerPools.h"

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
        return made;
    }();
    return pool;
}

} // namespace platform
