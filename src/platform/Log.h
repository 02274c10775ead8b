#pragma once

#include <QString>

#include <functional>

namespace platform {

// Free-text diagnostic lines without levels, written to standard error; tests capture them instead.
class Log {
public:
    using Sink = std::function<void(const QString& line)>;

    static void write(const QString& line);
    // Replaces where lines go; an empty sink restores standard error.
    static void setSink(Sink sink);
};

inline void log(const QString& line) {
    Log::write(line);
}

} // namespace platform
