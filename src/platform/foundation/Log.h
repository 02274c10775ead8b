#pragma once

#include <QString>

#include <functional>

namespace platform {

// Free-text diagnostic lines without levels, written to standard error; tests capture them instead.
// Every line is one line: control characters in it are written escaped ("\n", "\x1b").
class Log {
public:
    using Sink = std::function<void(const QString& line)>;

    // Kept: for a block whose own format spans lines (a value's description, its texts quoted), whose
    // line breaks stay; every other control character is escaped all the same.
    enum class Breaks { Escaped, Kept };

    static void write(const QString& line, Breaks breaks = Breaks::Escaped);
    // The text with its control characters (C0, DEL, C1, line and paragraph separators) escaped.
    static QString escaped(const QString& text, Breaks breaks = Breaks::Escaped);
    // Replaces where lines go; an empty sink restores standard error.
    static void setSink(Sink sink);
};

inline void log(const QString& line) {
    Log::write(line);
}
inline void logBlock(const QString& text) {
    Log::write(text, Log::Breaks::Kept);
}

} // namespace platform
