#pragma once

#include "Services.h"
#include "SoundEffectService.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace testsupport {

class FakeScreenSaver : public platform::ScreenSaverInhibitor {
public:
    void setInhibited(bool inhibited) override { calls.push_back(inhibited); }
    std::vector<bool> calls;
};

class FakeUrlOpener : public platform::UrlOpener {
public:
    void open(const QUrl& url, std::function<void(bool)> completion) override;
    QList<QUrl> opened;
    bool nextResult = true;
};

class FakeBadge : public platform::BadgeDisplay {
public:
    void setBadge(int number) override { numbers.push_back(number); }
    std::vector<int> numbers;
};

class FakeSoundEffects : public platform::SoundEffectService {
public:
    struct Play {
        QString path;
        double volume;
    };
    void play(const QString& path, double volume) override { played.push_back({path, volume}); }
    void stop(const QString& path) override { stopped.append(path); }
    void prepare(const QString& path) override { prepared.append(path); }
    std::vector<Play> played;
    QStringList stopped;
    QStringList prepared;
};

// The fakes installed for the running test.
FakeScreenSaver& screenSaver();
FakeUrlOpener& urlOpener();
FakeBadge& badge();
FakeSoundEffects& soundEffects();

} // namespace testsupport
