#include "platform/graph/ChartModule.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ModuleLoader.h"

#include <QFuture>
#include <QLibrary>
#include <QtConcurrent>

#include <mutex>
#include <optional>

namespace platform::ChartModule {

namespace {

struct Loaded {
    QLibrary* library = nullptr;
    QString errors;
};

std::mutex g_mutex;
// The load under way or done, once prepare or canvasFactory has started it.
std::optional<QFuture<Loaded>> g_loading;
std::optional<CreateChartCanvas> g_override;

// Starts the load on a worker thread unless it has started; with the mutex held.
void startLoading() {
    if (g_loading) {
        return;
    }
    // Where to look is read here: a short test or a quick quit may take the application object away
    // while the worker still runs, and nothing waits for this load.
    g_loading = QtConcurrent::run([places = ModuleLoader::places(QStringLiteral("libwt-charts"))] {
        Loaded loaded;
        loaded.library = ModuleLoader::loadFrom(places, &loaded.errors);
        return loaded;
    });
}

CreateChartCanvas moduleFactory() {
    static const CreateChartCanvas factory = [] {
        QFuture<Loaded> loading;
        {
            const std::lock_guard lock(g_mutex);
            startLoading();
            loading = *g_loading;
        }
        const Loaded loaded = loading.result();
        if (!loaded.library) {
            Log::write(QStringLiteral("Charts cannot be drawn: the chart module does not load: %1")
                           .arg(loaded.errors));
            return static_cast<CreateChartCanvas>(nullptr);
        }
        auto created = reinterpret_cast<CreateChartCanvas>(loaded.library->resolve("wt_create_chart_canvas"));
        if (!created) {
            Log::write(
                QStringLiteral("Charts cannot be drawn: the chart module lacks wt_create_chart_canvas: %1")
                    .arg(loaded.library->errorString()));
        }
        return created;
    }();
    return factory;
}

} // namespace

void prepare() {
    const std::lock_guard lock(g_mutex);
    startLoading();
}

CreateChartCanvas canvasFactory() {
    if (g_override) {
        return *g_override;
    }
    return moduleFactory();
}

void setCanvasFactoryOverride(std::optional<CreateChartCanvas> factory) {
    g_override = factory;
}

} // namespace platform::ChartModule
