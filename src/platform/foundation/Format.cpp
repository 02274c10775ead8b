/*
 * Renders printf-style formats into a QString from typed arguments, independent of the C locale.
 * The main loop copies literal text, has each directive parsed into a small struct, picks the
 * argument by position or by a running index, and passes both to the renderer for that conversion.
 * The argument converts itself to the type the directive asks for, so a mismatch such as "%d" with
 * a text gives a defined value. Sign or base prefix and digits stay apart until the shared padding
 * step, because zeros go between them. Directives that cannot be carried out appear in the output
 * as written.
 */
#include "platform/foundation/Format.h"

#include <QLocale>

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

namespace {

// Widths and precisions beyond this come only from damaged formats.
constexpr int kMaxWidth = 512;

// ASCII digits only; QChar::isDigit would also accept digits of other scripts, which the
// arithmetic on u'0' cannot handle.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int skipSpaces(const QString& text) {
    int i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    return i;
}

// Like atoll: the leading whole number of a text, 0 when there is none; clamps instead of overflowing.
long long leadingInteger(const QString& text) {
    int i = skipSpaces(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    unsigned long long magnitude = 0;
    // The negative side reaches one further: 9223372036854775808 against 9223372036854775807.
    const unsigned long long limit = negative ? 0ull - static_cast<unsigned long long>(LLONG_MIN)
                                              : static_cast<unsigned long long>(LLONG_MAX);
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const unsigned digit = text[i].unicode() - u'0';
        // Tests before multiplying, so the product cannot overflow. At 922337203685477580 a
        // following 7 still fits the positive limit, while an 8 clamps to it.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // 2^63 has no positive long long to negate, so the lowest value is returned directly.
        return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
    }
    return static_cast<long long>(magnitude);
}

// Like strtod in the C locale: the leading decimal number of a text, 0 when there is none.
double leadingReal(const QString& text) {
    const int start = skipSpaces(text);
    QByteArray bytes = text.mid(start, 400).toLatin1();
    bool negative = false;
    // std::from_chars accepts a minus but no plus, so the sign is taken off by hand.
    if (!bytes.isEmpty() && (bytes[0] == '-' || bytes[0] == '+')) {
        negative = bytes[0] == '-';
        bytes.remove(0, 1);
    }
    // A second sign means there is no number: without this check "+-5" would be read as -5.
    if (bytes.isEmpty() || bytes[0] == '-' || bytes[0] == '+') {
        return 0.0;
    }
    double value = 0.0;
    const char* begin = bytes.constData();
    const auto [end, error] = std::from_chars(begin, begin + bytes.size(), value);
    if (error == std::errc::invalid_argument) {
        return 0.0;
    }
    // std::from_chars leaves the value untouched here, so the exponent's sign tells the two cases
    // apart: "1e-999" becomes 0 and "1e999" infinity.
    if (error == std::errc::result_out_of_range) {
        const QByteArray number(begin, static_cast<int>(end - begin));
        const qsizetype e = number.toLower().indexOf('e');
        const bool tiny = e >= 0 && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

// Cuts towards zero, so -2.7 gives -2. Casting a double outside the range of long long is
// undefined, hence the clamp a little inside 2^63 (about 9.22e18) and the separate answer for NaN.
long long truncated(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 9.2e18) {
        return LLONG_MAX;
    }
    if (v <= -9.2e18) {
        return LLONG_MIN;
    }
    return static_cast<long long>(std::trunc(v));
}

// One parsed directive; the defaults stand for parts not written. Precision needs -1 for that,
// because 0 has a meaning of its own: "%f" prints six decimals, "%.0f" none.
struct Directive {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    int width = 0;
    int precision = -1;
    int position = 0;  // 1-based argument number of "%2$@"; 0 takes the next argument
    bool wide = false; // l, ll, j, z, t: a 64-bit value
    QChar conversion;
};

enum class Conversion { Signed, Unsigned, Real, Text, Character, Unknown };

// Letters not listed, such as 'p' or 'n', are Unknown; format then copies the directive out and
// uses up no argument for it.
Conversion classify(QChar c) {
    switch (c.unicode()) {
    case u'd':
    case u'i':
        return Conversion::Signed;
    case u'u':
    case u'x':
    case u'X':
    case u'o':
        return Conversion::Unsigned;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
        return Conversion::Real;
    case u'@':
    case u's':
        return Conversion::Text;
    case u'c':
        return Conversion::Character;
    default:
        return Conversion::Unknown;
    }
}

// Fills up to the width, counting the prefix. With width 6, "-" and "42" give "-00042" with the
// zero flag, "   -42" without, and "-42   " with the left flag, which wins over zero. Longer
// results are not cut.
QString padded(const QString& prefix, const QString& body, const Directive& directive, bool zeroPadding) {
    const int length = static_cast<int>(prefix.size() + body.size());
    if (directive.width <= length) {
        return prefix + body;
    }
    const int fill = directive.width - length;
    if (directive.left) {
        return prefix + body + QString(fill, u' ');
    }
    if (zeroPadding && directive.zero) {
        return prefix + QString(fill, u'0') + body;
    }
    return QString(fill, u' ') + prefix + body;
}

// For integers the precision is a least number of digits: "%.3d" of 7 gives "007". As in C, a
// value of 0 with precision 0 prints no digits at all.
QString withPrecisionDigits(QString digits, const Directive& directive) {
    if (directive.precision == 0 && digits == u"0") {
        return {};
    }
    if (directive.precision > digits.size()) {
        digits.prepend(QString(directive.precision - digits.size(), u'0'));
    }
    return digits;
}

QString renderSigned(const FormatArg& arg, const Directive& directive) {
    const long long v = arg.integer();
    const bool negative = v < 0;
    // Negated as unsigned, since LLONG_MIN has no positive counterpart in long long.
    const unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    const QString digits = withPrecisionDigits(QString::number(magnitude), directive);
    const QString sign = negative          ? QStringLiteral("-")
                         : directive.plus  ? QStringLiteral("+")
                         : directive.space ? QStringLiteral(" ")
                                           : QString();
    // As in C, a given precision switches off the zero flag: "%05.2d" of 7 is "   07".
    return padded(sign, digits, directive, directive.precision < 0);
}

QString renderUnsigned(const FormatArg& arg, const Directive& directive) {
    const long long v = arg.integer();
    // A negative value wraps as the C library would for the value's size.
    const unsigned long long u = v < 0 && !directive.wide
                                     ? static_cast<unsigned long long>(static_cast<unsigned int>(v))
                                     : static_cast<unsigned long long>(v);
    const QChar c = directive.conversion;
    const int base = c == u'o' ? 8 : (c == u'x' || c == u'X') ? 16 : 10;
    QString digits = withPrecisionDigits(QString::number(u, base), directive);
    QString prefix;
    // Comes after the precision step, so existing leading zeros count, and the empty digits of
    // "%#.0o" with 0 become "0".
    if (directive.alternate && base == 8 && !digits.startsWith(u'0')) {
        digits.prepend(u'0');
    } else if (directive.alternate && base == 16 && u != 0) {
        // Kept apart from the digits so that zeros land behind it: "%#06x" of 255 gives "0x00ff".
        // Zero gets no prefix, as in C.
        prefix = QStringLiteral("0x");
    }
    if (c == u'X') {
        digits = digits.toUpper();
        prefix = prefix.toUpper();
    }
    return padded(prefix, digits, directive, directive.precision < 0);
}

// As C's printf writes it: rounded on the exact binary value, so halves go to even (0.25 -> "0.2"),
// which QString::number does not do. std::to_chars, since snprintf would follow the C locale.
QString cFloatingPoint(double magnitude, char style, int precision) {
    const std::chars_format form = style == 'f'   ? std::chars_format::fixed
                                   : style == 'e' ? std::chars_format::scientific
                                                  : std::chars_format::general;
    // The largest double has 309 integer digits; the precision is bounded by kMaxWidth.
    std::string buffer(static_cast<std::size_t>(precision) + 330, '\0');
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, form, precision);
    if (result.ec != std::errc()) {
        return QString::number(magnitude, style, precision);
    }
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString renderReal(const FormatArg& arg, const Directive& directive) {
    const double v = arg.real();
    const QChar c = directive.conversion;
    const bool upper = c.isUpper();
    // signbit also sees negative zero, so -0.0 prints as "-0.000000"; a NaN gets no minus.
    const bool negative = std::signbit(v) && !std::isnan(v);
    const double magnitude = std::fabs(v);
    int precision = directive.precision < 0 ? 6 : directive.precision;
    QString body;
    const bool finite = std::isfinite(v);
    if (std::isnan(v)) {
        body = QStringLiteral("nan");
    } else if (std::isinf(v)) {
        body = QStringLiteral("inf");
    } else {
        const char style = static_cast<char>(c.toLower().unicode());
        // For 'g' the precision counts significant digits, and C takes 0 as 1.
        if (style == 'g' && precision == 0) {
            precision = 1;
        }
        body = cFloatingPoint(magnitude, style, precision);
        // The '#' flag keeps the point when no decimals follow: "%#.0f" of 3 is "3.".
        if (directive.alternate && style == 'f' && precision == 0) {
            body.append(u'.');
        }
    }
    if (upper) {
        body = body.toUpper();
    }
    const QString sign = negative          ? QStringLiteral("-")
                         : directive.plus  ? QStringLiteral("+")
                         : directive.space ? QStringLiteral(" ")
                                           : QString();
    // The zero flag applies to finite values only; "inf" and "nan" are padded with spaces.
    return padded(sign, body, directive, finite);
}

QString renderText(const FormatArg& arg, const Directive& directive) {
    QString text = arg.text();
    // For text the precision is a maximum: "%.3s" of "abcdef" gives "abc".
    if (directive.precision >= 0) {
        text.truncate(directive.precision);
    }
    return padded({}, text, directive, false);
}

// A text gives its first character, and a surrogate pair is taken whole. Other arguments are read
// as a Unicode code point, where 0, surrogates and values above 0x10FFFF yield nothing; the width
// is still filled.
QString renderCharacter(const FormatArg& arg, const Directive& directive) {
    QString text;
    if (arg.kind() == FormatArg::Kind::Text) {
        const QString source = arg.text();
        if (!source.isEmpty()) {
            text = source.left(source[0].isHighSurrogate() && source.size() > 1 ? 2 : 1);
        }
    } else {
        const long long code = arg.integer();
        const bool valid = code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (valid) {
            const char32_t c = static_cast<char32_t>(code);
            text = QString::fromUcs4(&c, 1);
        }
    }
    return padded({}, text, directive, false);
}

// Advances i past the digits and returns 0 when there are none, so "%.f" means precision 0.
// Clamping at each digit keeps the sum from overflowing: "9999" goes 9, 99, 512, 512.
int parseNumber(const QString& fmt, int& i) {
    int value = 0;
    while (i < fmt.size() && isDigit(fmt[i])) {
        value = std::min(kMaxWidth, value * 10 + (fmt[i].unicode() - u'0'));
        ++i;
    }
    return value;
}

// Reads the specifier starting at fmt[start] == '%'; returns the index after it, or -1 when the format
// ends inside it.
int parseSpec(const QString& fmt, int start, Directive& directive) {
    const int n = static_cast<int>(fmt.size());
    int i = start + 1;
    // Reads ahead with j, since digits are a position only if '$' follows. In "%05d" none does, so
    // i stays put and the same characters are read again as the zero flag and width 5.
    int j = i;
    const int position = parseNumber(fmt, j);
    if (j > i && j < n && fmt[j] == u'$' && position > 0) {
        directive.position = position;
        i = j + 1;
    }
    for (; i < n; ++i) {
        const QChar c = fmt[i];
        if (c == u'-') {
            directive.left = true;
        } else if (c == u'0') {
            directive.zero = true;
        } else if (c == u'+') {
            directive.plus = true;
        } else if (c == u' ') {
            directive.space = true;
        } else if (c == u'#') {
            directive.alternate = true;
        } else {
            break;
        }
    }
    directive.width = parseNumber(fmt, i);
    if (i < n && fmt[i] == u'.') {
        ++i;
        directive.precision = parseNumber(fmt, i);
    }
    // Two letters at most, enough for "ll" and "hh". 'h' and 'L' are skipped without effect on the
    // value.
    for (int lengths = 0; i < n && lengths < 2; ++i, ++lengths) {
        const QChar c = fmt[i];
        if (c == u'l' || c == u'j' || c == u'z' || c == u't') {
            directive.wide = true;
        } else if (c != u'h' && c != u'L') {
            break;
        }
    }
    if (i >= n) {
        return -1;
    }
    directive.conversion = fmt[i];
    return i + 1;
}

} // namespace

// Gives an integer for whatever the argument holds: a real 3.9 becomes 3, the text "12 kg" becomes
// 12.
long long FormatArg::integer() const {
    switch (m_kind) {
    case Kind::Integer:
        return m_int;
    case Kind::Real:
        return truncated(m_real);
    case Kind::Text:
        return leadingInteger(m_text);
    }
    return 0;
}

double FormatArg::real() const {
    switch (m_kind) {
    case Kind::Integer:
        return static_cast<double>(m_int);
    case Kind::Real:
        return m_real;
    case Kind::Text:
        return leadingReal(m_text);
    }
    return 0.0;
}

QString FormatArg::text() const {
    switch (m_kind) {
    case Kind::Integer:
        return QString::number(m_int);
    case Kind::Real:
        // The shortest digits that read back as the same double, so 0.1 prints as "0.1".
        return QString::number(m_real, 'g', QLocale::FloatingPointShortest);
    case Kind::Text:
        return m_text;
    }
    return {};
}

QString format(const QString& fmt, std::initializer_list<FormatArg> args) {
    // The explicit vector selects the other overload; passing the list on as it is would call this
    // one again.
    return format(fmt, std::vector<FormatArg>(args));
}

QString format(const QString& fmt, const std::vector<FormatArg>& args) {
    QString out;
    out.reserve(fmt.size() + 16 * static_cast<qsizetype>(args.size()));
    const int n = static_cast<int>(fmt.size());
    std::size_t nextArg = 0;
    int i = 0;
    while (i < n) {
        const int percent = static_cast<int>(fmt.indexOf(u'%', i));
        if (percent < 0) {
            out.append(QStringView(fmt).mid(i));
            break;
        }
        out.append(QStringView(fmt).mid(i, percent - i));
        // Only a directly following '%' is an escape. "%5%" goes through parseSpec, is Unknown and
        // comes out unchanged.
        if (percent + 1 < n && fmt[percent + 1] == u'%') {
            out.append(u'%');
            i = percent + 2;
            continue;
        }
        Directive directive;
        const int end = parseSpec(fmt, percent, directive);
        // The format ended inside a directive, as in "50%", so the rest is literal text.
        if (end < 0) {
            out.append(QStringView(fmt).mid(percent));
            break;
        }
        const QStringView written = QStringView(fmt).mid(percent, end - percent);
        i = end;
        const Conversion conversion = classify(directive.conversion);
        if (conversion == Conversion::Unknown) {
            out.append(written);
            continue;
        }
        // Positions count from 1 and leave the running index alone: "%2$@ %@" with "a" and "b"
        // gives "b a".
        const std::size_t index =
            directive.position > 0 ? static_cast<std::size_t>(directive.position - 1) : nextArg++;
        // With too few arguments the directive stays visible in the output, and nothing is read
        // beyond the vector.
        if (index >= args.size()) {
            out.append(written);
            continue;
        }
        const FormatArg& arg = args[index];
        switch (conversion) {
        case Conversion::Signed:
            out.append(renderSigned(arg, directive));
            break;
        case Conversion::Unsigned:
            out.append(renderUnsigned(arg, directive));
            break;
        case Conversion::Real:
            out.append(renderReal(arg, directive));
            break;
        case Conversion::Text:
            out.append(renderText(arg, directive));
            break;
        case Conversion::Character:
            out.append(renderCharacter(arg, directive));
            break;
        // Handled before an argument was picked; listed so that the switch names each conversion.
        case Conversion::Unknown:
            break;
        }
    }
    return out;
}

} // namespace platform
