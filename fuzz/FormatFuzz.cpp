// libFuzzer target: the localised-format formatter with any format text and a mix of arguments.
#include "platform/foundation/Format.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first bytes pick the arguments' kinds and values, the rest is the format.
    std::int64_t number = 0;
    double real = 0.0;
    const std::size_t head = sizeof number + sizeof real;
    if (size >= head) {
        std::memcpy(&number, data, sizeof number);
        std::memcpy(&real, data + sizeof number, sizeof real);
        data += head;
        size -= head;
    }
    const QString fmt = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    platform::format(fmt, {});
    platform::format(fmt, {static_cast<long long>(number), real, fmt, std::numeric_limits<int>::min()});
    platform::format(fmt, {QStringLiteral("text"), 7, -0.0, std::numeric_limits<double>::infinity()});
    return 0;
}
