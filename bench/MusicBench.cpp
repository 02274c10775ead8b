// What the music takes of the user's time. The media library over 10,000 small tagged songs: the first
// scan, without a cache, beside TagLib reading every file on one thread (the same file work, done plainly);
// and a later launch's first answer from the cache beside a bare walk that stats every file, which any
// look at the folder needs. Then the music screen's first layout and paint with 500 picked songs beside a
// plain window listing 500 titles. Each iteration runs the reference and the trainer in turn, so a busy
// machine slows both alike; each case reports both medians and their ratio. The files sit in the page
// cache after they are made: "cold" is without the library's cache, not without the system's.
#include "AudioFiles.h"

#include "core/ExercisesAppDelegate.h"
#include "settings/MusicViewController.h"

#include "platform/FolderMediaLibrary.h"
#include "platform/NavigationController.h"
#include "platform/Services.h"
#include "platform/Window.h"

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

#include <benchmark/benchmark.h>
#include <fileref.h>
#include <sys/stat.h>
#include <tag.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSongs = 10000;
constexpr int kPicked = 500;

struct World {
    QString music;
    QString cache;
    bench::Trainer* trainer = nullptr;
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

BENCHMARK(BM_LibraryFirstScanWithoutCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryFromCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_MusicScreenFirstPaint500Songs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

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
    if (!bench::writeSongLibrary(world.music, kSongs)) {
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
    std::vector<platform::MediaItem> songs = services.mediaLibrary->songs();
    songs.resize(std::min<std::size_t>(songs.size(), kPicked));
    trainer.delegate->StoreSongsInFile(songs);
    trainer.delegate->ReadSongsFromFile();

    bench::runBenchmarks(argc, argv);

    // The services outlive the application that uses them.
    trainer.quit();
    services.reset();
    return 0;
}
