#include "platform/foundation/Log.h"

#include <cstdio>

namespace platform {

namespace {

Log::Sink& sink() {
    static Log::Sink s;
    return s;
}

} // namespace

QString Log::escaped(const QString& text, Breaks breaks) {
    qsizetype i = 0;
    const bool keepBreaks = breaks == Breaks::Kept;
    const auto isControl = [keepBreaks](char16_t c) {
        return (c < 0x20 && !(keepBreaks && c == u'\n')) || (c >= 0x7f && c <= 0x9f) || c == 0x2028 ||
               c == 0x2029;
    };
    while (i < text.size() && !isControl(text.at(i).unicode())) {
        ++i;
    }
    if (i == text.size()) {
        return text;
    }
    QString out = text.left(i);
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!isControl(c)) {
            out += QChar(c);
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else {
            out += (c > 0xff ? QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'))
                             : QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0')));
        }
    }
    return out;
}

void Log::write(const QString& raw, Breaks breaks) {
    // Lines carry names and values from outside (file names, stored identifiers and settings): a control
    // character in one must not forge a line of its own, or move the cursor of the terminal reading it.
    const QString line = escaped(raw, breaks);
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
