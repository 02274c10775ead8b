#include "platform/Log.h"

#include <cstdio>

namespace platform {

namespace {

Log::Sink& sink() {
    static Log::Sink s;
    return s;
}

} // namespace

void Log::write(const QString& line) {
    if (sink()) {
        // A copy, so a sink that replaces itself while writing stays intact for this line.
        Sink current = sink();
        current(line);
        return;
    }
    const QByteArray text = line.toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void Log::setSink(Sink s) {
    sink() = std::move(s);
}

} // namespace platform
