/*
 * Keeps settings as a map in memory and mirrors that map in one property-list file. The
 * constructor loads the file. Setters pass through put() into m_values and then to save(), which
 * writes the whole map at once or, while a Batch is open, only marks it as changed. Readers fetch
 * the stored variant and turn it into the type asked for with the static conversions, which fall
 * back to an empty or zero value instead of failing. A background write must be waited for before
 * another write starts, so both save paths begin with finishBackgroundWrite().
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/FileRecovery.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace platform {

namespace {

const QString kAppId = QStringLiteral(WT_BUNDLE_ID);

// A static inside the function, so the store's holder exists from its first use and the store is
// destroyed at exit, which waits for a write still under way.
std::unique_ptr<UserDefaults>& standardStore() {
    static std::unique_ptr<UserDefaults> store;
    return store;
}

QString configHome() {
    // The XDG base directory rules ignore a relative value.
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative or unset value falls through to .config in the home folder.
    if (!env.isEmpty() && QDir::isAbsolutePath(env)) {
        return env;
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

bool isBlank(QChar c) {
    return c.isSpace();
}

// Start of the number in a text: blanks skipped, as the platform's numeric readers do.
qsizetype skipBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i))) {
        ++i;
    }
    return i;
}

// Reads as far as the digits go: "12abc" gives 12, while "abc" and the empty text give 0.
qint64 leadingInteger(const QString& text) {
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Accumulated negatively so the most negative value fits; overflow saturates.
    qint64 value = 0;
    bool overflow = false;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Tests before multiplying, as signed overflow is undefined. The division rounds towards
        // zero: with value at -922337203685477580 a digit 8 still passes and lands exactly on the
        // minimum, while a digit 9 makes the bound -922337203685477579 and stops.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (overflow) {
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    if (negative) {
        return value;
    }
    // The minimum has no positive counterpart, so the text 9223372036854775808 saturates here
    // instead of overflowing in the negation.
    return value == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -value;
}

// Like leadingInteger(), takes the longest number at the start and ignores the rest: "2.5kg" gives
// 2.5.
double leadingReal(const QString& text) {
    const QByteArray bytes = text.mid(skipBlanks(text)).toUtf8();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    bool negative = false;
    // The sign is taken by hand because from_chars accepts no plus. A second sign then fails the
    // digit check, so "--5" gives 0.
    if (begin != end && (*begin == '-' || *begin == '+')) {
        negative = *begin == '-';
        ++begin;
    }
    // Only decimal notation; from_chars would also take "inf" and "nan".
    if (begin == end || !((*begin >= '0' && *begin <= '9') || *begin == '.')) {
        return 0.0;
    }
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        value = std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        // Reached by a lone point, which passes the check above but holds no number.
        return 0.0;
    }
    return negative ? -value : value;
}

// Other integer and floating types as the store keeps them, so callers may pass an int or a float.
QVariant scalar(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
        return value;
    default:
        return PropertyList::normalized(value);
    }
}

// The characters of a value's texts (keys included) and the bytes of its data; counted only up to just
// past the limit.
qsizetype valueSize(const QVariant& value, qsizetype counted = 0) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return counted + value.toString().size();
    case QMetaType::QByteArray:
        return counted + value.toByteArray().size();
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        for (const QVariant& item : value.toList()) {
            // The running total goes into the recursion and comes back larger, so nested
            // containers share one limit instead of having one each.
            counted = valueSize(item, counted);
            if (counted > UserDefaults::kMaxValueSize) {
                break;
            }
        }
        return counted;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend() && counted <= UserDefaults::kMaxValueSize; ++it) {
            // Keys count as well: a map holding "Ann" under "name" adds 4 + 3 = 7.
            counted = valueSize(it.value(), counted + it.key().size());
        }
        return counted;
    }
    default:
        // Numbers, booleans, dates.
        return counted + 8;
    }
}

} // namespace

UserDefaults& UserDefaults::standard() {
    auto& store = standardStore();
    if (!store) {
        store = std::make_unique<UserDefaults>(standardFilePath());
    }
    return *store;
}

// References obtained from standard() before this call are dangling after it; callers must ask for
// the store again.
void UserDefaults::resetStandard() {
    // The old store's last write lands before the new one reads the file.
    standardStore().reset();
    standardStore() = std::make_unique<UserDefaults>(standardFilePath());
}

// Worked out from the environment on each call, which is how resetStandard() follows a changed
// configuration folder.
QString UserDefaults::standardFilePath() {
    return configHome() + QLatin1Char('/') + kAppId + QLatin1Char('/') + kAppId + QStringLiteral(".plist");
}

UserDefaults::UserDefaults(QString filePath) : m_path(std::move(filePath)) {
    load();
}

// A failure that comes to light here is logged but not tried again; a caller who needs the retry
// calls synchronize() first.
UserDefaults::~UserDefaults() {
    finishBackgroundWrite();
}

void UserDefaults::removeStaleTemporaries() const {
    // Only one trainer runs per user, so none of them belongs to a write still going on.
    for (const QString& name : FileRecovery::removeStaleTemporaries(m_path)) {
        log(QStringLiteral("User defaults: removed the stale temporary file %1").arg(name));
    }
}

void UserDefaults::load() {
    m_values.clear();
    m_writable = true;
    removeStaleTemporaries();
    // A missing file is the normal first start: the store is empty and stays writable.
    if (!QFileInfo::exists(m_path)) {
        return;
    }
    bool ok = false;
    const QVariant stored = PropertyList::read(m_path, &ok);
    if (ok && stored.typeId() == QMetaType::QVariantMap) {
        m_values = stored.toMap();
        // Over-long values leave only the map in memory; the file keeps them until the next write
        // replaces it.
        m_values.removeIf([](const auto& item) {
            if (valueSize(item.value()) <= kMaxValueSize) {
                return false;
            }
            log(QStringLiteral("User defaults: the value under %1 is longer than %2; left out")
                    .arg(item.key(), QString::number(kMaxValueSize)));
            return true;
        });
        return;
    }
    // Damaged or unreadable, the file is kept aside: the first change would otherwise write over it.
    QFile file(m_path);
    // Opened only to choose the wording of the log line; the file is moved aside in either case.
    const bool readable = file.open(QIODevice::ReadOnly);
    file.close();
    const QString what = readable ? QStringLiteral("was damaged") : QStringLiteral("cannot be read");
    const QString aside = FileRecovery::moveAside(m_path);
    if (!aside.isEmpty()) {
        log(QStringLiteral("User defaults file %1; moved to %2").arg(what, aside));
    } else {
        // Only load() sets this back, so the store goes on working in memory while each of its
        // writes fails.
        m_writable = false;
        log(QStringLiteral("User defaults file %1 and could not be moved aside; changes are not stored: %2")
                .arg(what, m_path));
    }
}

UserDefaults::Batch::Batch(UserDefaults& defaults, Write write) : m_defaults(defaults), m_write(write) {
    ++m_defaults.m_batches;
}

UserDefaults::Batch::~Batch() {
    // The count drops before saving, since save() with a batch still open would merely mark the
    // change again. With nested batches the one that ends last decides between the two ways of
    // writing; the mode of the inner ones has no effect. Without a change nothing is written.
    if (--m_defaults.m_batches == 0 && m_defaults.m_batchChanged) {
        m_defaults.m_batchChanged = false;
        if (m_write == Write::InBackground) {
            m_defaults.saveInBackground();
        } else {
            m_defaults.save();
        }
    }
}

bool UserDefaults::save() {
    if (m_batches > 0) {
        m_batchChanged = true;
        // True here means the change is noted, not that it is on disk.
        return true;
    }
    // In order: an older write landing after this one would put old values back.
    finishBackgroundWrite();
    // Counted before the outcome is known, so a failed attempt counts too.
    ++m_writes;
    m_unsaved = !m_writable || !PropertyList::write(m_path, m_values);
    if (m_unsaved) {
        log(QStringLiteral("User defaults could not be written to %1").arg(m_path));
    }
    return !m_unsaved;
}

void UserDefaults::saveInBackground() {
    finishBackgroundWrite();
    ++m_writes;
    if (!m_writable) {
        m_unsaved = true;
        log(QStringLiteral("User defaults could not be written to %1").arg(m_path));
        return;
    }
    // The worker writes its own copy of the values; the store goes on changing its own.
    m_unsaved = false;
    // m_unsaved is cleared ahead of the outcome; finishBackgroundWrite() raises it again if the
    // worker reports failure. The path and values are captured by copy, so the worker touches no
    // member of the store.
    m_backgroundWrite =
        QtConcurrent::run([path = m_path, values = m_values] { return PropertyList::write(path, values); });
}

void UserDefaults::finishBackgroundWrite() {
    if (!m_backgroundWrite) {
        return;
    }
    // Blocks until the worker is done.
    const bool written = m_backgroundWrite->result();
    m_backgroundWrite.reset();
    if (!written) {
        m_unsaved = true;
        log(QStringLiteral("User defaults could not be written to %1").arg(m_path));
    }
}

bool UserDefaults::contains(const QString& key) const {
    return m_values.contains(key);
}

QVariant UserDefaults::object(const QString& key) const {
    return m_values.value(key);
}

void UserDefaults::setObject(const QString& key, const QVariant& value) {
    if (put(key, value)) {
        save();
    }
}

void UserDefaults::setObjects(const QVariantMap& values) {
    bool changed = false;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // put() stands left of the || so that it runs for each entry; the other way round, the
        // first change would short-circuit the rest away.
        changed = put(it.key(), it.value()) || changed;
    }
    if (changed) {
        save();
    }
}

// Setting a value equal to the stored one still reports a change and so causes a write. A refused
// value leaves the old one under the key untouched.
bool UserDefaults::put(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        return m_values.remove(key) > 0;
    }
    // Normalized first, so the type and size checks judge the form that will be stored.
    QVariant stored = PropertyList::normalized(value);
    if (!stored.isValid()) {
        log(QStringLiteral("User defaults cannot store a value of type %1 under %2")
                .arg(QString::fromLatin1(value.typeName()), key));
        return false;
    }
    if (valueSize(stored) > kMaxValueSize) {
        log(QStringLiteral("User defaults cannot store a value longer than %1 under %2")
                .arg(QString::number(kMaxValueSize), key));
        return false;
    }
    m_values.insert(key, stored);
    return true;
}

void UserDefaults::removeObject(const QString& key) {
    if (m_values.remove(key) > 0) {
        save();
    }
}

QString UserDefaults::string(const QString& key) const {
    return textOf(object(key));
}
qint64 UserDefaults::integer(const QString& key) const {
    return integerOf(object(key));
}
double UserDefaults::real(const QString& key) const {
    return realOf(object(key));
}
bool UserDefaults::boolean(const QString& key) const {
    return boolOf(object(key));
}

// Unlike the other typed readers this converts nothing: a value that is not a list reads as an
// empty one.
QVariantList UserDefaults::array(const QString& key) const {
    const QVariant value = object(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

bool UserDefaults::synchronize() {
    // Must come first, as only the finished write tells whether m_unsaved holds.
    finishBackgroundWrite();
    return m_unsaved ? save() : true;
}

QString UserDefaults::textOf(const QVariant& original) {
    const QVariant value = scalar(original);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Whole numbers without an exponent, as a number's description reads ("1000000", not "1e+06").
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
            // Below 1e15 a double holds whole numbers exactly and the cast cannot overflow.
            // Negative zero becomes "0".
            return QString::number(static_cast<qint64>(d));
        }
        // The fewest digits that read back as the same double, so 0.1 gives "0.1".
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return {};
    }
}

qint64 UserDefaults::integerOf(const QVariant& original) {
    const QVariant value = scalar(original);
    switch (value.typeId()) {
    case QMetaType::QString:
        return leadingInteger(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // NaN fails both comparisons below and would reach the cast, which is undefined for it.
        if (std::isnan(d)) {
            return 0;
        }
        // The bound is 2^63, one above the largest qint64 and exact as a double, so equality must
        // saturate as well.
        if (d >= 9.2233720368547758e18) {
            return std::numeric_limits<qint64>::max();
        }
        if (d <= -9.2233720368547758e18) {
            return std::numeric_limits<qint64>::min();
        }
        // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(d);
    }
    default:
        return 0;
    }
}

double UserDefaults::realOf(const QVariant& original) {
    const QVariant value = scalar(original);
    switch (value.typeId()) {
    case QMetaType::QString:
        return leadingReal(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    // Integers beyond 2^53 may be rounded to the nearest double.
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble();
    default:
        return 0.0;
    }
}

// Numbers are true unless zero. A text is judged by one character, the first after blanks, one
// sign and leading zeros: "YES", "true" and "-1" are true, "NO" and the empty text false.
bool UserDefaults::boolOf(const QVariant& original) {
    const QVariant value = scalar(original);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (value.typeId() == QMetaType::LongLong) {
        return value.toLongLong() != 0;
    }
    if (value.typeId() == QMetaType::Double) {
        return value.toDouble() != 0.0;
    }
    if (value.typeId() != QMetaType::QString) {
        return false;
    }
    const QString text = value.toString();
    qsizetype i = skipBlanks(text);
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        ++i;
    }
    // Lets "010" be decided by its 1, while "000" runs out of characters and is false.
    while (i < text.size() && text.at(i) == u'0') {
        ++i;
    }
    if (i >= text.size()) {
        return false;
    }
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace platform
