#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

enum class UserInterfaceIdiom { Phone = 0, Pad = 1 };

// The device the trainer runs on: "--idiom phone|pad" decides, otherwise a screen whose shorter side
// has at least 700 pixels is a pad.
class Device {
public:
    static UserInterfaceIdiom userInterfaceIdiom();
    static bool isPad() { return userInterfaceIdiom() == UserInterfaceIdiom::Pad; }
    // Takes "--idiom phone|pad" (or "--idiom=pad") from the arguments.
    static void parseArguments(const QStringList& arguments);
    static void setIdiom(std::optional<UserInterfaceIdiom> idiom);
    // The operating system's version, as "12" or "6.1.0"; the one set here while one is.
    static QString systemVersion();
    static void setSystemVersion(std::optional<QString> version);
    // Compares runs of digits by their value and everything else character by character, so "9.3" comes
    // before "11.0"; a text that is a beginning of the other comes first. -1, 0 or 1.
    static int compareVersions(const QString& a, const QString& b);
    // Name of an interface file on this device: the "_iPad" variant on a pad.
    static QString interfaceName(const QString& name);
    // The one rule for which form a name means: a name ending in "_iPad" is the tablet form.
    static bool isPadInterface(const QString& name);
};

} // namespace platform
