#pragma once

#include "Services.h"

#include <QList>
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

// The fakes installed for the running test.
FakeScreenSaver& screenSaver();
FakeUrlOpener& urlOpener();
FakeBadge& badge();

} // namespace testsupport
