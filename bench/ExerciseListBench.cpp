// The exercise list as the user scrolls it: the main thread's time per scroll step while the pictures of
// the rows coming into view decode in the background, beside the same list with no pictures at all, in
// one run with the steps interleaved; and the time from opening the list to its first visible pictures,
// beside the time to the first paint of the same list without pictures.
#include "catalogue/ExerciseListViewController.h"
#include "catalogue/ImagePreloader.h"

#include "platform/foundation/ImageDecodePool.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include "catalogue/ExerciseListCellView.h"

#include "BenchSupport.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The same list with no picture for any row: the reference that does all the other work of a step.
class ListWithoutPictures : public ExerciseListViewController {
public:
    std::optional<QString> fileForLoadingAtIndex(int) override { return std::nullopt; }
};

// A list in a window of its own at phone size, shown and painted.
struct ShownList {
    explicit ShownList(std::shared_ptr<ExerciseListViewController> screen) : list(std::move(screen)) {
        list->m_iType = 1;
        window.resize(390, 844);
        list->view()->setParent(&window);
        list->view()->setGeometry(window.rect());
        window.show();
        list->viewDidAppear(false);
        QCoreApplication::sendPostedEvents();
        window.repaint();
    }
    ~ShownList() { list->cleanUp(); }

    // One step of a slow flick: a third of a row, back to the top at the end.
    double step() {
        QScrollBar* bar = list->m_ctrlTable->verticalScrollBar();
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 30);
        QCoreApplication::sendPostedEvents();
        window.repaint();
        return static_cast<double>(timer.nsecsElapsed()) / 1e3;
    }

    bool visiblePicturesShown() const {
        for (platform::TableViewCell* cell : list->m_ctrlTable->visibleCells()) {
            auto* row = qobject_cast<ExerciseListCellView*>(cell);
            if (!row || row->m_ctrlImage->image().isNull()) {
                return false;
            }
        }
        return true;
    }

    QWidget window;
    std::shared_ptr<ExerciseListViewController> list;
};

void BM_ScrollStepWhileDecoding(benchmark::State& state) {
    ShownList pictures(std::make_shared<ExerciseListViewController>());
    ShownList plain(std::make_shared<ListWithoutPictures>());
    std::vector<double> withPictures;
    std::vector<double> withoutPictures;
    for (auto _ : state) {
        // Interleaved, so both lists meet the same machine load.
        const double a = pictures.step();
        const double b = plain.step();
        withPictures.push_back(a);
        withoutPictures.push_back(b);
        state.SetIterationTime(a / 1e6);
        // Decodes finished meanwhile reach their rows at the next step, as while a finger moves.
        QCoreApplication::processEvents();
    }
    platform::ImageDecodePool::shared().waitForDone();
    const double m1 = bench::median(withPictures);
    const double m0 = bench::median(withoutPictures);
    state.counters["median_us_pictures"] = m1;
    state.counters["median_us_no_pictures"] = m0;
    state.counters["ratio"] = m0 > 0 ? m1 / m0 : 0.0;
    state.counters["decode_threads"] = platform::ImageDecodePool::shared().maxThreadCount();
}

BENCHMARK(BM_ScrollStepWhileDecoding)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->Repetitions(3);

// From a fresh list's push to the paint that shows every visible row's picture; the reference is the same
// list without pictures, to its first paint.
void BM_TimeToFirstVisiblePictures(benchmark::State& state) {
    std::vector<double> toPictures;
    std::vector<double> toPlainPaint;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            ShownList plain(std::make_shared<ListWithoutPictures>());
            toPlainPaint.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        timer.restart();
        ShownList shown(std::make_shared<ExerciseListViewController>());
        while (!shown.visiblePicturesShown()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        shown.window.repaint();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        toPictures.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        platform::ImageDecodePool::shared().waitForDone();
    }
    state.counters["median_ms_first_pictures"] = bench::median(toPictures);
    state.counters["median_ms_no_pictures_first_paint"] = bench::median(toPlainPaint);
}

BENCHMARK(BM_TimeToFirstVisiblePictures)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    bench::Trainer trainer(argc, argv, WT_BUNDLE_DIR);
    if (!trainer.ready()) {
        return 1;
    }
    trainer.launch();
    bench::runBenchmarks(argc, argv);
    // No decode may still reach a row once the application is gone.
    platform::ImageDecodePool::shared().waitForDone();
    return 0;
}
