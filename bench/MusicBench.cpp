// What the music takes of the user's time. The media library over 10,000 small tagged songs: the first
// scan, without a cache, beside TagLib reading every file on one thread (the same file work, done plainly);
// and a later launch's first answer from the cache beside a bare walk that stats every file, which any
// look at the folder needs. Then the music screen's first layout and paint with 500 picked songs beside a
// plain window listing 500 titles. Then the music picker as the user opens it: Select New Songs tapped on
// the music screen, the picker presented with its slide up from below, to the end of the first frame with
// the picker in sight (trainer_ms; first_frame_ms is the first frame after the tap, whatever it shows),
// over a library of 500 or 10,000 songs and a user database of 100,000 or 1,000,000 results; beside a
// plain page over the same window, without a slide, that reads the library's songs and shows their rows
// (title, artist and album, length) in a plain list. Each iteration runs the reference and the trainer in
// turn, so a busy machine slows both alike; each case reports both medians and their ratio. The files sit
// in the page cache after they are made: "cold" is without the library's cache, not without the system's.
#include "AudioFiles.h"
#include "UserHistory.h"

#include "core/ExercisesAppDelegate.h"
#include "settings/MusicViewController.h"

#include "platform/foundation/Services.h"
#include "platform/media/FolderMediaLibrary.h"
#include "platform/media/MediaPickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "BenchSupport.h"
#include "SongLibrary.h"
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <benchmark/benchmark.h>
#include <fileref.h>
#include <sys/stat.h>
#include <tag.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kSongs = 10000;
constexpr int kPicked = 500;

struct World {
    QString music;
    QString cache;
    bench::Trainer* trainer = nullptr;
    // The picker's smaller library, scanned, kept aside while the large one is the service.
    std::unique_ptr<platform::MediaLibrary> small;
};
World* g_world = nullptr;

void report(benchmark::State& state, const std::vector<double>& referenceMs,
            const std::vector<double>& trainerMs) {
    const double reference = bench::median(referenceMs);
    state.counters["reference_ms"] = reference;
    state.counters["trainer_ms"] = bench::median(trainerMs);
    state.counters["time_ratio"] = reference > 0 ? bench::median(trainerMs) / reference : 0;
}

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

int referenceReadEveryTag(const QString& music) {
    int read = 0;
    QDirIterator it(music, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray name = QFile::encodeName(it.next());
        TagLib::FileRef file(name.constData(), true, TagLib::AudioProperties::Average);
        if (!file.isNull() && file.tag() && !file.tag()->title().isEmpty()) {
            ++read;
        }
    }
    return read;
}

int referenceStatEveryFile(const QString& music) {
    int seen = 0;
    QDirIterator it(music, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat info {};
        if (::stat(QFile::encodeName(it.next()).constData(), &info) == 0) {
            ++seen;
        }
    }
    return seen;
}

void BM_LibraryFirstScanWithoutCache(benchmark::State& state) {
    std::vector<double> referenceMs, trainerMs;
    std::size_t songs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(referenceReadEveryTag(g_world->music));
        referenceMs.push_back(msSince(timer));

        QFile::remove(g_world->cache);
        timer.restart();
        platform::FolderMediaLibrary library({g_world->music}, g_world->cache);
        library.waitUntilReady();
        songs = library.songs().size();
        trainerMs.push_back(msSince(timer));
        state.SetIterationTime(trainerMs.back() / 1e3);
        library.waitUntilScanned();
    }
    state.counters["songs"] = static_cast<double>(songs);
    report(state, referenceMs, trainerMs);
}

void BM_LibraryFromCache(benchmark::State& state) {
    {
        platform::FolderMediaLibrary warm({g_world->music}, g_world->cache);
        warm.waitUntilScanned();
    }
    std::vector<double> referenceMs, trainerMs, rescanMs;
    std::size_t songs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(referenceStatEveryFile(g_world->music));
        referenceMs.push_back(msSince(timer));

        timer.restart();
        platform::FolderMediaLibrary library({g_world->music}, g_world->cache);
        library.waitUntilReady();
        songs = library.songs().size();
        trainerMs.push_back(msSince(timer));
        state.SetIterationTime(trainerMs.back() / 1e3);
        // The rescan behind it, which reads nothing when nothing changed.
        library.waitUntilScanned();
        rescanMs.push_back(msSince(timer));
    }
    state.counters["songs"] = static_cast<double>(songs);
    state.counters["with_rescan_ms"] = bench::median(rescanMs);
    report(state, referenceMs, trainerMs);
}

void BM_MusicScreenFirstPaint500Songs(benchmark::State& state) {
    ExercisesAppDelegate& delegate = *g_world->trainer->delegate;
    platform::Window& window = *delegate.window;
    std::vector<double> referenceMs, trainerMs;
    std::vector<QString> titles;
    for (const quint64 id : delegate.selectedSongs) {
        titles.push_back(delegate.getSong(id).value_or(platform::MediaItem{}).title);
    }
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            QWidget reference;
            auto* column = new QVBoxLayout(&reference);
            column->addWidget(new QLabel(QStringLiteral("Songs picked")));
            auto* list = new QListWidget;
            for (const QString& title : titles) {
                list->addItem(title);
            }
            column->addWidget(list);
            reference.resize(window.size());
            reference.show();
            QCoreApplication::sendPostedEvents();
            reference.repaint();
            referenceMs.push_back(msSince(timer));
        }

        timer.restart();
        auto screen = std::make_shared<MusicViewController>();
        delegate.navigationController->pushViewController(screen, false);
        QCoreApplication::sendPostedEvents();
        window.repaint();
        trainerMs.push_back(msSince(timer));
        state.SetIterationTime(trainerMs.back() / 1e3);
        rows = screen->m_ctrlTable->numberOfRowsInSection(0);
        delegate.navigationController->popToRootViewController(false);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = rows;
    report(state, referenceMs, trainerMs);
}

constexpr int kSmallLibrary = 500;

// One user database per history size, written on first use and kept for the run.
QString historyDatabase(int results) {
    static std::map<int, QString> made;
    if (const auto it = made.find(results); it != made.end()) {
        return it->second;
    }
    const QString path = g_world->trainer->home.filePath(QStringLiteral("history-%1.sql").arg(results));
    const std::vector<int> exercises = bench::exerciseIds(bench::bundleExerciseDatabase());
    if (!bench::writeUserHistory(path, exercises, results, true)) {
        return {};
    }
    made[results] = path;
    return path;
}

// The plain page: the library's songs read, their rows listed under a title, painted over `window`, to
// the end of its first frame; negative when no frame came.
double referencePicker(platform::Window& window) {
    QElapsedTimer timer;
    timer.start();
    const std::vector<platform::MediaItem> songs = platform::Services::instance().mediaLibrary->songs();
    auto* page = new QWidget(&window);
    page->setGeometry(window.rect());
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QPushButton(QStringLiteral("Cancel"), page));
    bar->addWidget(new QLabel(QStringLiteral("Songs"), page), 1);
    bar->addWidget(new QPushButton(QStringLiteral("Done"), page));
    column->addLayout(bar);
    auto* list = new QListWidget(page);
    list->setUniformItemSizes(true);
    for (const platform::MediaItem& song : songs) {
        auto* item = new QListWidgetItem(QStringLiteral("%1\n%2 \u2014 %3    %4")
                                             .arg(song.title, song.artist, song.albumTitle,
                                                  platform::formatPlaybackDuration(song.playbackDuration)),
                                         list);
        item->setSizeHint(QSize(0, 60));
    }
    column->addWidget(list, 1);
    page->show();
    const bool painted = bench::paintNextFrame(window);
    const double ms = msSince(timer);
    delete page;
    QCoreApplication::processEvents();
    return painted ? ms : -1.0;
}

struct Opened {
    // The first frame after the tap, whatever it shows.
    double firstFrameMs = -1;
    // The first frame with some of the picker in the window: the slide starts below it.
    double pickerFrameMs = -1;
    // Frames painted before that one.
    int framesBefore = 0;
    bool rows = false;
};

// Select New Songs tapped on a music screen at rest, to the end of the first frame and of the first with
// the picker in sight. The picker is cancelled and the music screen left afterwards, each slide to its end.
Opened openPicker() {
    ExercisesAppDelegate& delegate = *g_world->trainer->delegate;
    platform::Window& window = *delegate.window;
    platform::NavigationController& navigation = *delegate.navigationController;
    Opened opened;
    auto music = std::make_shared<MusicViewController>();
    navigation.pushViewController(music, false);
    if (!bench::paintNextFrame(window)) {
        return opened;
    }
    bench::wait(100);
    const int slideMs = static_cast<int>(platform::ViewController::presentationDuration().count() * 1000.0);
    if (music->m_ctrlBtnSelectSongs->isVisible() && music->m_ctrlBtnSelectSongs->isEnabled()) {
        QElapsedTimer timer;
        timer.start();
        music->m_ctrlBtnSelectSongs->click();
        const QPointer<platform::MediaPickerController> picker =
            dynamic_cast<platform::MediaPickerController*>(navigation.presentedViewController());
        auto inSight = [&] {
            return picker && picker->isViewLoaded() &&
                   QRect(picker->view()->mapTo(&window, QPoint(0, 0)), picker->view()->size())
                       .intersects(window.rect());
        };
        // Where the tap placed it is what the first frame shows.
        const bool inSightAtOnce = inSight();
        if (picker && bench::paintNextFrame(window)) {
            opened.firstFrameMs = msSince(timer);
            if (inSightAtOnce) {
                opened.pickerFrameMs = opened.firstFrameMs;
            } else {
                opened.framesBefore = 1;
                while (!inSight() && timer.elapsed() < 3000) {
                    opened.framesBefore += bench::paintNextFrame(window) ? 1 : 0;
                }
                // The frame that shows where the picker now is.
                if (inSight() && bench::paintNextFrame(window)) {
                    opened.pickerFrameMs = msSince(timer);
                }
            }
            opened.rows = picker && picker->visibleRowCount() > 0;
        }
        bench::wait(slideMs + 100);
        if (picker) {
            picker->cancel();
            bench::wait(slideMs + 100);
        }
    }
    navigation.popToRootViewController(false);
    QCoreApplication::processEvents();
    return opened;
}

void BM_PickerAsTapped(benchmark::State& state) {
    const QString database = historyDatabase(static_cast<int>(state.range(1)));
    if (database.isEmpty()) {
        state.SkipWithError("cannot write the user database");
        return;
    }
    ExercisesAppDelegate& delegate = *g_world->trainer->delegate;
    const QString before = delegate.userDataDBPath;
    delegate.userDataDBPath = database;
    auto& services = platform::Services::instance();
    const bool small = state.range(0) == kSmallLibrary;
    if (small) {
        std::swap(services.mediaLibrary, g_world->small);
    }
    std::vector<double> referenceMs, trainerMs, firstMs, framesBefore;
    const std::size_t songs = services.mediaLibrary->songs().size();
    for (auto _ : state) {
        const Opened opened = openPicker();
        const double reference = referencePicker(*delegate.window);
        if (opened.pickerFrameMs < 0 || !opened.rows || reference < 0) {
            state.SkipWithError("the picker showed no songs");
            break;
        }
        trainerMs.push_back(opened.pickerFrameMs);
        firstMs.push_back(opened.firstFrameMs);
        framesBefore.push_back(opened.framesBefore);
        referenceMs.push_back(reference);
        state.SetIterationTime(opened.pickerFrameMs / 1e3);
    }
    if (small) {
        std::swap(services.mediaLibrary, g_world->small);
    }
    delegate.userDataDBPath = before;
    state.counters["songs"] = static_cast<double>(songs);
    state.counters["first_frame_ms"] = bench::median(firstMs);
    state.counters["frames_before_in_sight"] = bench::median(framesBefore);
    report(state, referenceMs, trainerMs);
}

BENCHMARK(BM_LibraryFirstScanWithoutCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryFromCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_MusicScreenFirstPaint500Songs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_PickerAsTapped)
    ->ArgNames({"songs", "results"})
    ->Args({kSmallLibrary, 100000})
    ->Args({kSmallLibrary, 1000000})
    ->Args({kSongs, 100000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    bench::Trainer trainer(argc, argv, WT_BUNDLE_DIR);
    if (!trainer.ready()) {
        return 1;
    }

    World world;
    g_world = &world;
    world.trainer = &trainer;
    world.music = trainer.home.filePath(QStringLiteral("Music"));
    world.cache = trainer.home.filePath(QStringLiteral("cache/MediaLibrary.cache"));
    const QString smallMusic = trainer.home.filePath(QStringLiteral("SmallMusic"));
    if (!bench::writeSongLibrary(world.music, kSongs) ||
        !bench::writeSongLibrary(smallMusic, kSmallLibrary)) {
        std::fprintf(stderr, "cannot make the songs\n");
        return 1;
    }
    auto& services = platform::Services::instance();
    auto library = std::make_unique<platform::FolderMediaLibrary>(QStringList{world.music}, world.cache);
    platform::FolderMediaLibrary& folder = *library;
    services.mediaLibrary = std::move(library);
    services.musicPlayer = platform::makeQtMusicPlayer();
    trainer.launch();
    trainer.delegate->musicOn = true;
    folder.waitUntilScanned();
    {
        auto smallLibrary = std::make_unique<platform::FolderMediaLibrary>(
            QStringList{smallMusic}, trainer.home.filePath(QStringLiteral("cache/SmallMediaLibrary.cache")));
        smallLibrary->waitUntilScanned();
        world.small = std::move(smallLibrary);
    }
    std::vector<platform::MediaItem> songs = services.mediaLibrary->songs();
    songs.resize(std::min<std::size_t>(songs.size(), kPicked));
    trainer.delegate->StoreSongsInFile(songs);
    trainer.delegate->ReadSongsFromFile();

    bench::runBenchmarks(argc, argv);

    // The services outlive the application that uses them.
    trainer.quit();
    services.reset();
    world.small.reset();
    return 0;
}
