#pragma once

#include <QString>

#include <functional>

namespace platform {

// Free-text diagnostic lines without levels, written to standard error; tests capture them instead.
// Every line is one line: control characters in it are written escaped ("\n", "\x1b").
class Log {
public:
    using Sink = std::function<void(const QString& line)>;

    static void write(const QString& line);
    // The text with its control characters (C0, DEL, C1, line and paragraph separators) escaped.
    static QString escaped(const QString& text);
    // Replaces where lines go; an empty sink restores standard error.
    static void setSink(Sink sink);
};

inline void log(const QString& line) {
    Log::write(line);
}

} // namespace platform
