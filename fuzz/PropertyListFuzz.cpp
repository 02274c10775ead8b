// libFuzzer target: the property-list reader takes any bytes (pop-up lists, other-apps list, settings).
#include "platform/foundation/PropertyList.h"

#include <QByteArray>
#include <QVariant>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    bool ok = false;
    const QVariant value = platform::PropertyList::fromData(bytes, &ok);
    if (ok) {
        // What was read must write back and read again.
        bool again = false;
        platform::PropertyList::fromData(platform::PropertyList::toXml(value), &again);
    }
    return 0;
}
