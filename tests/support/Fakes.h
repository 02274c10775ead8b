#pragma once

#include "platform/Services.h"
#include "platform/SoundEffectService.h"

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

class FakeMailComposer : public platform::MailComposer {
public:
    bool canSendMail() override { return m_canSendMail; }
    bool handOff(const platform::MailMessage& message) override {
        handOffs.push_back(message);
        return nextHandOffResult;
    }
    void setCanSendMail(bool canSend) { m_canSendMail = canSend; }
    // The last message handed to the mail client; nullptr when none was.
    const platform::MailMessage* lastHandOff() const { return handOffs.empty() ? nullptr : &handOffs.back(); }
    std::vector<platform::MailMessage> handOffs;
    bool nextHandOffResult = true;

private:
    bool m_canSendMail = true;
};

class FakeStoreReview : public platform::StoreReview {
public:
    void requestReview(const QUrl& rateUrl) override { requests.append(rateUrl); }
    QList<QUrl> requests;
};

// The fakes installed for the running test.
FakeScreenSaver& screenSaver();
FakeUrlOpener& urlOpener();
FakeBadge& badge();
FakeSoundEffects& soundEffects();
FakeMailComposer& mailComposer();
FakeStoreReview& storeReview();

} // namespace testsupport
