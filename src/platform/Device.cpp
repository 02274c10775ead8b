#include "platform/Device.h"

#include "platform/Log.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

namespace platform {

namespace {

// A screen whose shorter side has this many pixels is a tablet's.
constexpr int kPadShortSide = 700;

std::optional<UserInterfaceIdiom>& chosenIdiom() {
    static std::optional<UserInterfaceIdiom> idiom;
    return idiom;
}

// The leading dotted number of a version text: "6.1.0" of "6.1.0-18-amd64"; empty when there is none.
QString leadingVersion(const QString& text) {
    static const QRegularExpression version(QStringLiteral("^\\d+(\\.\\d+)*"));
    const QRegularExpressionMatch match = version.match(text.trimmed());
    return match.hasMatch() ? match.captured(0) : QString();
}

} // namespace

UserInterfaceIdiom Device::userInterfaceIdiom() {
    if (chosenIdiom()) {
        return *chosenIdiom();
    }
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen) {
        return UserInterfaceIdiom::Phone;
    }
    const QSize size = screen->size();
    return std::min(size.width(), size.height()) >= kPadShortSide ? UserInterfaceIdiom::Pad
                                                                  : UserInterfaceIdiom::Phone;
}

void Device::parseArguments(const QStringList& arguments) {
    for (int i = 0; i < arguments.size(); ++i) {
        QString value;
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--idiom")) {
            if (i + 1 >= arguments.size()) {
                log(QStringLiteral("--idiom needs phone or pad"));
                return;
            }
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

QString Device::systemVersion() {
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

} // namespace platform
