#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

namespace platform {

// One argument of a printf-style format: a whole number, a real or a text.
class FormatArg {
public:
    enum class Kind { Integer, Real, Text };

    FormatArg(int v) : m_kind(Kind::Integer), m_int(v) {}
    FormatArg(long v) : m_kind(Kind::Integer), m_int(v) {}
    FormatArg(long long v) : m_kind(Kind::Integer), m_int(v) {}
    FormatArg(unsigned v) : m_kind(Kind::Integer), m_int(v) {}
    FormatArg(unsigned long v) : m_kind(Kind::Integer), m_int(static_cast<long long>(v)) {}
    FormatArg(unsigned long long v) : m_kind(Kind::Integer), m_int(static_cast<long long>(v)) {}
    FormatArg(double v) : m_kind(Kind::Real), m_real(v) {}
    FormatArg(const QString& v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(const char* v) : m_kind(Kind::Text), m_text(QString::fromUtf8(v)) {}

    Kind kind() const { return m_kind; }
    long long integer() const;
    double real() const;
    QString text() const;

private:
    Kind m_kind;
    long long m_int = 0;
    double m_real = 0.0;
    QString m_text;
};

// Formats localised printf-style formats (%d %i %ld %@ %s %f %lf %0.1lf %02d %%, flags, width and
// precision) safely: an argument of the wrong kind is converted, a specifier without an argument is
// left as written, extra arguments are ignored and an unknown specifier is copied unchanged.
QString format(const QString& fmt, std::initializer_list<FormatArg> args);
QString format(const QString& fmt, const std::vector<FormatArg>& args);

} // namespace platform
