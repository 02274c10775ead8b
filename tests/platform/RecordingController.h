#pragma once

#include "TestSupport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace testsupport {

// Calls in the order they came, as "Name call".
using Journal = std::vector<std::string>;

inline Journal join(Journal first, const Journal& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A screen that writes every life-cycle call it gets into a shared journal, as "Name call" with
// " animated" when the call says so.
class RecordingController : public platform::ViewController {
public:
    RecordingController(QString name, Journal* journal) : m_name(std::move(name)), m_journal(journal) {}

    static std::shared_ptr<RecordingController> make(const QString& name, Journal* journal) {
        return std::make_shared<RecordingController>(name, journal);
    }

    QString name() const { return m_name; }

    void viewDidLoad() override { note(QStringLiteral("load"), false); }
    void viewWillAppear(bool animated) override { note(QStringLiteral("willAppear"), animated); }
    void viewDidAppear(bool animated) override { note(QStringLiteral("didAppear"), animated); }
    void viewWillDisappear(bool animated) override { note(QStringLiteral("willDisappear"), animated); }
    void viewDidDisappear(bool animated) override { note(QStringLiteral("didDisappear"), animated); }

private:
    void note(const QString& call, bool animated) {
        m_journal->push_back(
            (m_name + QLatin1Char(' ') + call + (animated ? QStringLiteral(" animated") : QString()))
                .toStdString());
    }

    QString m_name;
    Journal* m_journal;
};

// A shown window whose navigation stack holds one recording screen, `root`; the journal starts empty.
class RecordingStackFixture : public ::testing::Test {
protected:
    explicit RecordingStackFixture(QString rootName) : m_rootName(std::move(rootName)) {}

    void SetUp() override {
        root = RecordingController::make(m_rootName, &journal);
        nav = std::make_shared<platform::NavigationController>(root);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(nav);
        window->show();
        journal.clear();
    }

    virtual bool animated() const { return false; }

    // The calls of one transition: a trailing '*' marks a call that carries the animated flag.
    Journal calls(const Journal& marked) const {
        Journal out;
        for (std::string call : marked) {
            if (!call.empty() && call.back() == '*') {
                call.pop_back();
                if (animated()) {
                    call += " animated";
                }
            }
            out.push_back(call);
        }
        return out;
    }

    // The will-calls come at once; the did-calls when the transition ends, `duration` later when
    // animated.
    void expectCalls(const Journal& willCalls, const Journal& didCalls, platform::Seconds duration) {
        const Journal will = calls(willCalls);
        if (animated()) {
            EXPECT_EQ(journal, will);
            testsupport::advance(duration - platform::Seconds(0.01));
            EXPECT_EQ(journal, will);
            testsupport::advance(0.02);
        }
        EXPECT_EQ(journal, join(will, calls(didCalls)));
        journal.clear();
    }

    Journal journal;
    std::shared_ptr<RecordingController> root;
    std::shared_ptr<platform::NavigationController> nav;
    std::unique_ptr<platform::Window> window;

private:
    QString m_rootName;
};

// Runs a recording fixture's tests once with animated transitions and once without.
template <typename Fixture> class AnimatedOrNot : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    bool animated() const override { return GetParam(); }
};

inline std::string animatedOrImmediate(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? std::string("Animated") : std::string("Immediate");
}

} // namespace testsupport
