#pragma once

#include "ViewController.h"

#include <QStringList>

#include <memory>
#include <ostream>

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

} // namespace testsupport
