#pragma once

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class ExercisesAppDelegate;
namespace benchmark {
class State;
}
class QApplication;
class QWidget;

namespace platform {
class Application;
}

namespace bench {

// Points the trainer's XDG folders into a fresh temporary home and names the bundle, before Qt starts;
// false when the home could not be made.
bool useTemporaryHome(const QTemporaryDir& home, const char* bundleDir);

// Copies the files and folders inside `from` into `to`, which exists; false at the first that fails.
bool copyTree(const QString& from, const QString& to);

// The trainer of one benchmark run: its temporary home and Qt, then, once launched, its delegate and the
// running application in a window at phone size (390 x 844) with the phone's forms, or with
// `--idiom=pad` at tablet size (1024 x 768) with the tablet's forms, as each user sees it. Torn down in
// the reverse order.
class Trainer {
public:
    Trainer(int& argc, char** argv, const char* bundleDir);
    ~Trainer();

    // False when the home could not be made; nothing else is there then.
    bool ready() const { return qtApplication != nullptr; }
    // Makes the delegate, lets `beforeLaunch` set what the launch reads, launches and sizes the window.
    void launch(const std::function<void()>& beforeLaunch = {});
    // The application, then the delegate, ahead of what must outlive them.
    void quit();

    QTemporaryDir home;
    std::unique_ptr<QApplication> qtApplication;
    std::shared_ptr<ExercisesAppDelegate> delegate;
    std::unique_ptr<platform::Application> application;
    bool pad = false;
};

// Google Benchmark over the command line's benchmarks: initialise, run, shut down.
void runBenchmarks(int& argc, char** argv);

// The usual run: a trainer launched on a man's plan and left to settle, then the command line's
// benchmarks, with `current` pointing at it meanwhile. What main returns.
int runOnLaunchedTrainer(int& argc, char** argv, const char* bundleDir, Trainer*& current);

// Runs the event loop for `milliseconds`, so that what the launch queued settles.
void wait(int milliseconds);

// Runs the event loop until `window` has painted its next frame, as it runs after a change on screen: the
// posted polishes and layouts, then one paint of what they left to paint. That is the first frame the
// user waits for; a repaint() after it would paint the whole window a second time. False when no frame
// came within a few seconds.
bool paintNextFrame(QWidget& window);

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// One frame: what a screen's first load aims to fit in.
constexpr double kFrameMs = 16.0;

// The medians of the timed runs ("median_ms") and of the reference's (`referenceName`), their ratio and
// the frame aimed at, as the benchmark's counters.
void reportMedians(benchmark::State& state, const std::vector<double>& timedMs,
                   const std::vector<double>& referenceMs, const char* referenceName);

} // namespace bench
