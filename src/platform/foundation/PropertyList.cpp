#include "platform/foundation/PropertyList.h"

#include "platform/foundation/FileRecovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <memory>
#include <optional>
#include <vector>

namespace platform::PropertyList {

namespace {

// Property-list dates count seconds from the first moment of 2001, UTC.
const QDateTime& referenceDate() {
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// libplist reads and writes XML reals with the C library, which follows the process locale (Qt sets it
// from the environment); a thread-local "C" locale keeps "150.5" from being read as 150 under a comma
// locale.
class CNumericLocale {
public:
    CNumericLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (c) {
            m_previous = uselocale(c);
        }
    }
    ~CNumericLocale() {
        if (m_previous) {
            uselocale(m_previous);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_previous = nullptr;
};

struct NodeFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

// Deeper lists than any real one are taken as damage; they would also exhaust the stack below.
constexpr int kMaxDepth = 512;
// A binary list can share containers; expanded, its values may not grow past this many.
constexpr quint64 kMaxExpandedObjects = 1u << 20;

struct Conversion {
    int depth = 0;
    bool failed = false;
};

QVariant toVariant(plist_t node, Conversion& c);

QDateTime dateOf(plist_t node) {
    int32_t sec = 0;
    int32_t usec = 0;
    plist_get_date_val(node, &sec, &usec);
    // The fraction comes without its sign.
    const qint64 fractionMs = usec / 1000;
    const qint64 ms = static_cast<qint64>(sec) * 1000 + (sec < 0 ? -fractionMs : fractionMs);
    return referenceDate().addMSecs(ms);
}

// A value that holds no others.
QVariant scalarToVariant(plist_t node, plist_type type) {
    switch (type) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_UINT: {
        // Signed in the file; libplist hands the bits over unsigned.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QVariant::fromValue(static_cast<qlonglong>(value));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant::fromValue(static_cast<qlonglong>(value));
    }
    case PLIST_REAL: {
        double value = 0.0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return text ? QString::fromUtf8(text, static_cast<qsizetype>(length)) : QString();
    }
    case PLIST_KEY: {
        char* text = nullptr;
        plist_get_key_val(node, &text);
        const QString key = QString::fromUtf8(text);
        std::free(text);
        return key;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return bytes ? QByteArray(bytes, static_cast<qsizetype>(length)) : QByteArray();
    }
    case PLIST_DATE:
        return dateOf(node);
    default:
        return {};
    }
}

// Values that cannot be converted are left out.
QVariant arrayToVariant(plist_t node, Conversion& c) {
    QVariantList list;
    const uint32_t size = plist_array_get_size(node);
    list.reserve(static_cast<qsizetype>(size));
    for (uint32_t i = 0; i < size; ++i) {
        QVariant item = toVariant(plist_array_get_item(node, i), c);
        if (item.isValid()) {
            list.append(item);
        }
    }
    return list;
}

QVariant dictToVariant(plist_t node, Conversion& c) {
    QVariantMap map;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    if (!iter) {
        return map;
    }
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        if (!item) {
            std::free(key);
            break;
        }
        QVariant value = toVariant(item, c);
        if (key && value.isValid()) {
            map.insert(QString::fromUtf8(key), value);
        }
        std::free(key);
    }
    std::free(iter);
    return map;
}

QVariant toVariant(plist_t node, Conversion& c) {
    if (!node || c.failed) {
        return {};
    }
    const plist_type type = plist_get_node_type(node);
    if (type != PLIST_ARRAY && type != PLIST_DICT) {
        return scalarToVariant(node, type);
    }
    if (++c.depth > kMaxDepth) {
        c.failed = true;
        return {};
    }
    QVariant container = type == PLIST_ARRAY ? arrayToVariant(node, c) : dictToVariant(node, c);
    --c.depth;
    return c.failed ? QVariant() : container;
}

quint64 bigEndian(const uchar* p, int size) {
    quint64 value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// A binary list's trailer: where its offset table is and how wide its numbers are.
struct BinaryTrailer {
    int offsetSize = 0;
    int refSize = 0;
    quint64 count = 0;
    quint64 top = 0;
    quint64 table = 0;
};

// The trailer, when every field of it lies within the file.
std::optional<BinaryTrailer> readTrailer(const uchar* bytes, quint64 size) {
    if (size < 8 + 1 + 32) {
        return std::nullopt;
    }
    const uchar* trailer = bytes + size - 32;
    BinaryTrailer t;
    t.offsetSize = trailer[6];
    t.refSize = trailer[7];
    t.count = bigEndian(trailer + 8, 8);
    t.top = bigEndian(trailer + 16, 8);
    t.table = bigEndian(trailer + 24, 8);
    if (t.offsetSize < 1 || t.offsetSize > 8 || t.refSize < 1 || t.refSize > 8 || t.count == 0 ||
        t.count > size || t.top >= t.count || t.table < 9 || t.table > size - 32 ||
        t.count > (size - 32 - t.table) / t.offsetSize) {
        return std::nullopt;
    }
    return t;
}

// Walks a binary list's object graph from its top object, depth first and without recursion, keeping
// each object's expanded size once it is known.
class BinaryGraphCheck {
public:
    BinaryGraphCheck(const uchar* bytes, const BinaryTrailer& trailer)
        : m_bytes(bytes), m_t(trailer), m_state(trailer.count, Unseen), m_expanded(trailer.count, 1) {}

    // False on a reference out of the objects, a cycle, nesting deeper than kMaxDepth or more than
    // kMaxExpandedObjects values expanded.
    bool run() {
        if (!open(m_t.top)) {
            return false;
        }
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.next == frame.number) {
                if (!close()) {
                    return false;
                }
                continue;
            }
            const quint64 child = bigEndian(m_bytes + frame.first + frame.next * m_t.refSize, m_t.refSize);
            ++frame.next;
            if (!visit(frame.index, child)) {
                return false;
            }
        }
        return true;
    }

private:
    enum : uchar { Unseen, Open, Done };
    struct Frame {
        quint64 index;
        quint64 first;
        quint64 number;
        quint64 next;
    };

    // The references of object `index`, when it is a container; false when they lie outside the objects.
    bool children(quint64 index, quint64* first, quint64* number) const {
        *number = 0;
        const quint64 table = m_t.table;
        const quint64 offset = bigEndian(m_bytes + table + index * m_t.offsetSize, m_t.offsetSize);
        if (offset < 8 || offset >= table) {
            return false;
        }
        const int type = m_bytes[offset] >> 4;
        if (type != 0xA && type != 0xC && type != 0xD) {
            return true;
        }
        quint64 n = m_bytes[offset] & 0xF;
        quint64 start = offset + 1;
        if (n == 0xF) {
            if (start >= table || (m_bytes[start] >> 4) != 0x1) {
                return false;
            }
            const int intSize = 1 << (m_bytes[start] & 0xF);
            if (intSize > 8 || start + 1 + intSize > table) {
                return false;
            }
            n = bigEndian(m_bytes + start + 1, intSize);
            start += 1 + intSize;
        }
        if (type == 0xD) {
            if (n > m_t.count) {
                return false;
            }
            n *= 2;
        }
        if (n > (table - start) / m_t.refSize) {
            return false;
        }
        *first = start;
        *number = n;
        return true;
    }

    bool open(quint64 index) {
        Frame frame{index, 0, 0, 0};
        if (!children(index, &frame.first, &frame.number)) {
            return false;
        }
        m_state[index] = Open;
        m_stack.push_back(frame);
        return m_stack.size() <= static_cast<size_t>(kMaxDepth);
    }

    // The container on top is done: its size adds to its parent's.
    bool close() {
        const quint64 index = m_stack.back().index;
        m_state[index] = Done;
        m_stack.pop_back();
        return m_stack.empty() || grow(m_stack.back().index, m_expanded[index]);
    }

    bool visit(quint64 parent, quint64 child) {
        if (child >= m_t.count || m_state[child] == Open) {
            return false;
        }
        if (m_state[child] == Done) {
            return grow(parent, m_expanded[child]);
        }
        return open(child);
    }

    bool grow(quint64 index, quint64 by) {
        quint64& size = m_expanded[index];
        size += by;
        return size <= kMaxExpandedObjects;
    }

    const uchar* m_bytes;
    const BinaryTrailer m_t;
    std::vector<uchar> m_state;
    std::vector<quint64> m_expanded;
    std::vector<Frame> m_stack;
};

// libplist follows a binary list's object references without bounds on depth or on shared containers
// (a few hundred bytes can expand to billions of values); check the object graph before it does.
bool isSaneBinary(const QByteArray& data) {
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const std::optional<BinaryTrailer> trailer = readTrailer(bytes, static_cast<quint64>(data.size()));
    return trailer && BinaryGraphCheck(bytes, *trailer).run();
}

// libplist builds (and frees) an XML list's whole tree recursively before any depth can be checked, so
// a file of a few hundred thousand nested elements would exhaust the stack: the nesting is counted on the
// text first. Elements, not containers, are counted: the list's own element and a value inside the
// deepest container come on top of kMaxDepth. Markup that nests no elements (declarations, comments,
// processing instructions, character data) is skipped; a file that ends inside any of them is damaged.
bool isShallowXml(const QByteArray& data) {
    constexpr int kMaxElements = kMaxDepth + 2;
    const char* p = data.constData();
    const char* const end = p + data.size();
    const auto skipPast = [&](const char* from, QByteArrayView closing) {
        const QByteArrayView rest(from, end - from);
        const qsizetype at = rest.indexOf(closing);
        return at < 0 ? nullptr : from + at + closing.size();
    };
    int depth = 0;
    while (p < end) {
        const char* open = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (!open) {
            return true;
        }
        const QByteArrayView rest(open, end - open);
        if (rest.startsWith("<?")) {
            p = skipPast(open + 2, "?>");
        } else if (rest.startsWith("<!--")) {
            p = skipPast(open + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            p = skipPast(open + 9, "]]>");
        } else if (rest.startsWith("<!")) {
            // A document type, with its internal subset in brackets.
            int brackets = 0;
            p = nullptr;
            for (const char* q = open + 2; q < end; ++q) {
                if (*q == '[') {
                    ++brackets;
                } else if (*q == ']') {
                    --brackets;
                } else if (*q == '>' && brackets <= 0) {
                    p = q + 1;
                    break;
                }
            }
        } else {
            // A start or end tag; attribute values may hold '>'.
            char quote = 0;
            const char* close = nullptr;
            for (const char* q = open + 1; q < end; ++q) {
                if (quote) {
                    quote = *q == quote ? 0 : quote;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    close = q;
                    break;
                }
            }
            if (!close) {
                return false;
            }
            if (open[1] == '/') {
                --depth;
            } else if (close[-1] != '/' && ++depth > kMaxElements) {
                return false;
            }
            p = close + 1;
        }
        if (!p) {
            return false;
        }
    }
    return true;
}

bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Characters XML cannot carry (control characters, lone surrogates) are dropped, so a stray one in a
// user's text never makes the whole file unreadable.
QByteArray escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        switch (c) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '\r':
            // A literal carriage return would be folded into the line break by the reader.
            out += QLatin1String("&#13;");
            break;
        default:
            if (isXmlChar(c)) {
                out += QString::fromUcs4(&c, 1);
            }
        }
    }
    return out.toUtf8();
}

QByteArray realText(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+infinity" : "-infinity";
    }
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

bool isInteger(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

void appendXml(QByteArray& out, const QVariant& value, int depth) {
    const QByteArray indent(depth, '\t');
    const int type = value.typeId();
    if (type == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        if (map.isEmpty()) {
            out += indent + "<dict/>\n";
            return;
        }
        out += indent + "<dict>\n";
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out += indent + "\t<key>" + escaped(it.key()) + "</key>\n";
            appendXml(out, it.value(), depth + 1);
        }
        out += indent + "</dict>\n";
    } else if (type == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        if (list.isEmpty()) {
            out += indent + "<array/>\n";
            return;
        }
        out += indent + "<array>\n";
        for (const QVariant& item : list) {
            appendXml(out, item, depth + 1);
        }
        out += indent + "</array>\n";
    } else if (type == QMetaType::QString) {
        out += indent + "<string>" + escaped(value.toString()) + "</string>\n";
    } else if (type == QMetaType::Bool) {
        out += indent + (value.toBool() ? "<true/>\n" : "<false/>\n");
    } else if (type == QMetaType::LongLong) {
        out += indent + "<integer>" + QByteArray::number(value.toLongLong()) + "</integer>\n";
    } else if (type == QMetaType::Double) {
        out += indent + "<real>" + realText(value.toDouble()) + "</real>\n";
    } else if (type == QMetaType::QDateTime) {
        out += indent + "<date>" +
               value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1() +
               "</date>\n";
    } else if (type == QMetaType::QByteArray) {
        out += indent + "<data>" + value.toByteArray().toBase64() + "</data>\n";
    }
}

} // namespace

QVariant normalized(const QVariant& value) {
    const int type = value.typeId();
    if (isInteger(type)) {
        if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
            if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qlonglong>::max())) {
                return {};
            }
        }
        return QVariant::fromValue(value.toLongLong());
    }
    switch (type) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid()) {
            return {};
        }
        const QDateTime utc = date.toUTC();
        return QDateTime(utc.date(), QTime(utc.time().hour(), utc.time().minute(), utc.time().second()),
                         QTimeZone::utc());
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& item : value.toList()) {
            QVariant n = normalized(item);
            if (!n.isValid()) {
                return {};
            }
            list.append(n);
        }
        return list;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            QVariant n = normalized(it.value());
            if (!n.isValid()) {
                return {};
            }
            map.insert(it.key(), n);
        }
        return map;
    }
    default:
        return {};
    }
}

QVariant fromData(const QByteArray& data, bool* ok) {
    if (ok) {
        *ok = false;
    }
    if (data.isEmpty() || data.size() > kMaxBytes) {
        return {};
    }
    plist_t parsed = nullptr;
    const auto length = static_cast<uint32_t>(data.size());
    CNumericLocale cLocale;
    if (data.startsWith("bplist00")) {
        if (!isSaneBinary(data)) {
            return {};
        }
        // A binary list may hold keys with a NUL inside, on which libplist's accessors abort; its XML
        // form cuts them there, so the binary list is read through its XML form.
        plist_t binary = nullptr;
        plist_from_bin(data.constData(), length, &binary);
        const Node binaryRoot(binary);
        char* xml = nullptr;
        uint32_t xmlLength = 0;
        if (binary) {
            plist_to_xml(binary, &xml, &xmlLength);
        }
        if (xml) {
            plist_from_xml(xml, xmlLength, &parsed);
            plist_to_xml_free(xml);
        }
    } else {
        if (!isShallowXml(data)) {
            return {};
        }
        plist_from_xml(data.constData(), length, &parsed);
    }
    const Node root(parsed);
    Conversion conversion;
    QVariant value = toVariant(root.get(), conversion);
    if (value.isValid() && ok) {
        *ok = true;
    }
    return value;
}

QVariant read(const QString& path, bool* ok) {
    if (ok) {
        *ok = false;
    }
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Read one byte past the limit: a longer file is damage, and is never read whole.
    return fromData(file.read(kMaxBytes + 1), ok);
}

QByteArray toXml(const QVariant& value) {
    const QVariant plain = normalized(value);
    if (!plain.isValid()) {
        return {};
    }
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n";
    appendXml(out, plain, 0);
    out += "</plist>\n";
    return out;
}

bool write(const QString& path, const QVariant& value) {
    const QByteArray xml = toXml(value);
    if (xml.isEmpty() || path.isEmpty()) {
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    return FileRecovery::writeAtomically(path, xml);
}

} // namespace platform::PropertyList
