#include "PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

#include <plist/plist++.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale.h>
#include <memory>
#include <string>
#include <vector>

namespace platform::PropertyList {

namespace {

// Property-list dates count seconds from the first moment of 2001, UTC.
const QDateTime& referenceDate() {
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// libplist reads XML reals with the C library, which follows the process locale (Qt sets it from the
// environment); a thread-local "C" locale keeps "150.5" from being read as 150 under a comma locale.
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

QVariant toVariant(PList::Node* node) {
    if (!node) {
        return {};
    }
    switch (node->GetType()) {
    case PLIST_BOOLEAN:
        return static_cast<PList::Boolean*>(node)->GetValue();
    case PLIST_UINT:
        // Signed in the file; libplist hands the bits over unsigned.
        return QVariant::fromValue(static_cast<qlonglong>(static_cast<PList::Integer*>(node)->GetValue()));
    case PLIST_UID:
        return QVariant::fromValue(static_cast<qlonglong>(static_cast<PList::Uid*>(node)->GetValue()));
    case PLIST_REAL:
        return static_cast<PList::Real*>(node)->GetValue();
    case PLIST_STRING:
        return QString::fromStdString(static_cast<PList::String*>(node)->GetValue());
    case PLIST_KEY:
        return QString::fromStdString(static_cast<PList::Key*>(node)->GetValue());
    case PLIST_DATA: {
        const std::vector<char> bytes = static_cast<PList::Data*>(node)->GetValue();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    case PLIST_DATE: {
        const timeval t = static_cast<PList::Date*>(node)->GetValue();
        // The fraction comes without its sign.
        const qint64 fractionMs = static_cast<qint64>(t.tv_usec) / 1000;
        const qint64 ms = static_cast<qint64>(t.tv_sec) * 1000 + (t.tv_sec < 0 ? -fractionMs : fractionMs);
        return referenceDate().addMSecs(ms);
    }
    case PLIST_ARRAY: {
        auto* array = static_cast<PList::Array*>(node);
        QVariantList list;
        const uint32_t size = array->GetSize();
        list.reserve(static_cast<qsizetype>(size));
        for (uint32_t i = 0; i < size; ++i) {
            QVariant item = toVariant((*array)[i]);
            if (item.isValid()) {
                list.append(item);
            }
        }
        return list;
    }
    case PLIST_DICT: {
        auto* dict = static_cast<PList::Dictionary*>(node);
        QVariantMap map;
        for (auto it = dict->Begin(); it != dict->End(); ++it) {
            QVariant item = toVariant(it->second);
            if (item.isValid()) {
                map.insert(QString::fromStdString(it->first), item);
            }
        }
        return map;
    }
    case PLIST_NONE:
        break;
    }
    return {};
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
    if (data.isEmpty() || data.size() > std::numeric_limits<int32_t>::max()) {
        return {};
    }
    std::unique_ptr<PList::Structure> root;
    if (data.startsWith("bplist00")) {
        root.reset(PList::Structure::FromBin(std::vector<char>(data.cbegin(), data.cend())));
    } else {
        CNumericLocale cLocale;
        root.reset(PList::Structure::FromXml(std::string(data.constData(), static_cast<size_t>(data.size()))));
    }
    QVariant value = toVariant(root.get());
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
    return fromData(file.readAll(), ok);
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
    // QSaveFile writes beside the target, syncs and renames, and removes its temporary on failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(xml) != xml.size()) {
        return false;
    }
    return file.commit();
}

} // namespace platform::PropertyList
