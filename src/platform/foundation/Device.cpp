/*
 * Answers which interface idiom applies and which system version is running, and orders version
 * texts. Both answers look first at a process-wide optional, filled through parseArguments,
 * setIdiom or setSystemVersion, and only when it is empty do they ask the screen or QSysInfo.
 * Nothing derived is kept, so a changed override takes effect at the next call.
 */
#include "platform/foundation/Device.h"

#include "platform/foundation/Log.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace platform {

namespace {

// ASCII digits only, unlike QChar::isDigit, which accepts digits of other scripts; compareVersions
// relies on this when it orders digits by character code.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A screen whose shorter side has this many pixels is a tablet's.
constexpr int kPadShortSide = 700;

// Empty means the screen decides. A function-local static is built at first use, so it is ready
// even for a call made during static initialisation.
std::optional<UserInterfaceIdiom>& chosenIdiom() {
    static std::optional<UserInterfaceIdiom> idiom;
    return idiom;
}

std::optional<QString>& statedSystemVersion() {
    static std::optional<QString> version;
    return version;
}

// The leading dotted number of a version text: "6.1.0" of "6.1.0-18-amd64"; empty when there is none.
// Read by hand: the launch asks for it, and a regular expression would load and compile its engine first.
QString leadingVersion(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    // For "6.1.0-18" `end` moves to 1, 3 and 5, then the '-' stops the loop; "6." yields "6".
    for (qsizetype at = 0; at < trimmed.size() && isDigit(trimmed[at]);) {
        while (at < trimmed.size() && isDigit(trimmed[at])) {
            ++at;
        }
        end = at;
        // A dot counts only with a digit after it.
        if (at + 1 < trimmed.size() && trimmed[at] == QLatin1Char('.') && isDigit(trimmed[at + 1])) {
            ++at;
        } else {
            break;
        }
    }
    return trimmed.left(end);
}

} // namespace

UserInterfaceIdiom Device::userInterfaceIdiom() {
    if (chosenIdiom()) {
        return *chosenIdiom();
    }
    // The cast is null without an application or with a plain QCoreApplication, which has no
    // screens; the answer is then Phone.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen) {
        return UserInterfaceIdiom::Phone;
    }
    const QSize size = screen->size();
    // The shorter side makes the result independent of rotation: 1280x800 gives Pad, 640x1136
    // gives Phone.
    return std::min(size.width(), size.height()) >= kPadShortSide ? UserInterfaceIdiom::Pad
                                                                  : UserInterfaceIdiom::Phone;
}

// The last recognised idiom wins, and arguments other than --idiom are skipped without a message.
void Device::parseArguments(const QStringList& arguments) {
    for (int i = 0; i < arguments.size(); ++i) {
        QString value;
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--idiom")) {
            if (i + 1 >= arguments.size()) {
                log(QStringLiteral("--idiom needs phone or pad"));
                return;
            }
            // Steps past the value too, so it is not examined as an option itself.
            value = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--idiom="))) {
            value = argument.mid(8);
        } else {
            continue;
        }
        if (value.compare(QLatin1String("phone"), Qt::CaseInsensitive) == 0) {
            chosenIdiom() = UserInterfaceIdiom::Phone;
        } else if (value.compare(QLatin1String("pad"), Qt::CaseInsensitive) == 0) {
            chosenIdiom() = UserInterfaceIdiom::Pad;
        } else {
            log(QStringLiteral("Unknown idiom \"%1\" (phone or pad); the screen decides").arg(value));
        }
    }
}

void Device::setIdiom(std::optional<UserInterfaceIdiom> idiom) {
    chosenIdiom() = idiom;
}

void Device::setSystemVersion(std::optional<QString> version) {
    statedSystemVersion() = std::move(version);
}

QString Device::systemVersion() {
    if (statedSystemVersion()) {
        return *statedSystemVersion();
    }
    // A product version without a leading number, such as a code name, falls through to the
    // kernel's, then to "0", so a derived version is never empty. A stated one is returned
    // unchanged.
    QString version = leadingVersion(QSysInfo::productVersion());
    if (version.isEmpty()) {
        version = leadingVersion(QSysInfo::kernelVersion());
    }
    return version.isEmpty() ? QStringLiteral("0") : version;
}

namespace {
const QString& padSuffix() {
    static const QString suffix = QStringLiteral("_iPad");
    return suffix;
}
} // namespace

QString Device::interfaceName(const QString& name) {
    return isPad() ? name + padSuffix() : name;
}

bool Device::isPadInterface(const QString& name) {
    return name.endsWith(padSuffix());
}

// Returns -1, 0 or 1. Digit runs compare as numbers, other characters by code: "6.10" comes after
// "6.9".
int Device::compareVersions(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            QStringView x = QStringView(a).mid(i, endA - i);
            QStringView y = QStringView(b).mid(j, endB - j);
            // Leading zeros go, but one digit stays, so "00" equals "0".
            while (x.size() > 1 && x.front() == QLatin1Char('0')) {
                x = x.mid(1);
            }
            while (y.size() > 1 && y.front() == QLatin1Char('0')) {
                y = y.mid(1);
            }
            // Without leading zeros the longer run is the larger number; equal lengths compare as
            // text. No conversion to an integer means no overflow.
            if (x.size() != y.size()) {
                return x.size() < y.size() ? -1 : 1;
            }
            if (const int order = x.compare(y); order != 0) {
                return order < 0 ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            return a[i] < b[j] ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // With everything before it equal, the text with characters left over is the later one: "6.0"
    // comes after "6".
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

} // namespace platform
