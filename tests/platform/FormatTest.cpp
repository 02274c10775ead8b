/*
 * Runs printf-style format strings with typed argument lists through platform::format and compares
 * the text that comes back. Table rows go through check(), which turns the UTF-8 literals into
 * QStrings and lets the rows after a mismatch still run. The tables cover arguments that fit,
 * arguments converted from another kind and specifiers left unfilled; a last test bounds the size
 * of the result.
 */
#include "platform/foundation/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using platform::FormatArg;

// Stands in the global namespace with QString because GoogleTest finds PrintTo by
// argument-dependent lookup; from the anonymous namespace below it would not be picked up.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct Case {
    const char* fmt;
    std::vector<FormatArg> args;
    const char* expected;
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Rows of every table fail at this one source line, so the message adds the format string
        // that tells them apart.
        EXPECT_EQ(platform::format(QString::fromUtf8(c.fmt), c.args), QString::fromUtf8(c.expected))
            << "format \"" << c.fmt << "\"";
    }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

} // namespace

// Width counts the sign, and zeros go after it: -42 under %05d is -0042. %c takes a character code
// or the first character of a text, so 72 and "i!" give Hi.
TEST(FormatTest, MatchingArguments) {
    check({
        {"%d", {42}, "42"},
        {"%i apples", {3}, "3 apples"},
        {"%ld", {1234567890123LL}, "1234567890123"},
        {"%lld", {-5LL}, "-5"},
        {"%u|%lu|%llu", {7u, 8ul, 9ull}, "7|8|9"},
        {"%02d:%02d", {5, 17}, "05:17"},
        {"%5d|%-5d|%05d", {42, 42, -42}, "   42|42   |-0042"},
        {"%+d % d", {5, 5}, "+5  5"},
        {"%.3d", {7}, "007"},
        {"%f", {1.5}, "1.500000"},
        {"%lf kcal", {150.5}, "150.500000 kcal"},
        {"%0.1lf kg", {72.5}, "72.5 kg"},
        {"%.3f", {2.0 / 3.0}, "0.667"},
        {"%5.2f|%-8.2f|%+.1f", {3.14159, -2.5, 1.0}, " 3.14|-2.50   |+1.0"},
        {"%06.2f", {-1.5}, "-01.50"},
        {"%.1f", {-0.04}, "-0.0"},
        {"%e", {150.5}, "1.505000e+02"},
        {"%g|%g", {0.0001, 100000.0}, "0.0001|100000"},
        // Exact binary halves round to even, as C does; a decimal half that is not one rounds by
        // the value the double really holds.
        {"%.1f|%0.1lf|%.1f|%.1f", {0.25, 6.25, -0.25, 0.75}, "0.2|6.2|-0.2|0.8"},
        {"%.0f|%.0f|%.0f|%.2f", {0.5, 1.5, 2.5, 0.125}, "0|2|2|0.12"},
        {"%.1f|%.1f|%.2f", {0.35, 0.45, 1.005}, "0.3|0.5|1.00"},
        {"%.1e|%.0e|%.2E", {1.25, 2.5, 1.125}, "1.2e+00|2e+00|1.12E+00"},
        {"%.2g|%g|%g|%.3g", {0.125, 1e-5, 1234567.0, 2.5e10}, "0.12|1e-05|1.23457e+06|2.5e+10"},
        {"%.1f|%f", {1e20, 1e-7}, "100000000000000000000.0|0.000000"},
        {"%@ and %s", {"cats", "dogs"}, "cats and dogs"},
        {"%.2s|%5s|%-5@|", {"abcdef", "ab", "cd"}, "ab|   ab|cd   |"},
        {"%@ – %d", {"Übung", 3}, "Übung – 3"},
        {"%d%% done", {50}, "50% done"},
        {"%x %X %#x %o", {255, 255, 255, 8}, "ff FF 0xff 10"},
        {"%c%c", {72, "i!"}, "Hi"},
        {"%2$@ %1$@", {"world", "hello"}, "hello world"},
    });
}

// Under %d a number too large stops at the 64-bit limit, NaN becomes 0, and text gives the number
// it starts with after blanks. Under %u, -1 wraps to 2^32 - 1.
TEST(FormatTest, ArgumentsOfTheWrongKindAreConverted) {
    check({
        {"%@", {150.5}, "150.5"},
        {"%@|%s", {12, -3}, "12|-3"},
        {"%@", {2.0}, "2"},
        {"%s", {0.1}, "0.1"},
        {"%d|%d", {3.9, -3.9}, "3|-3"},
        {"%d", {1e30}, "9223372036854775807"},
        {"%d", {kNaN}, "0"},
        {"%d|%i|%ld", {"12abc", "abc", "  -7 days"}, "12|0|-7"},
        {"%02d", {"3.9"}, "03"},
        {"%d", {"99999999999999999999999"}, "9223372036854775807"},
        {"%f", {3}, "3.000000"},
        {"%.1f|%0.1lf", {"2.74kg", "abc"}, "2.7|0.0"},
        {"%.2f", {" -1.5e1x"}, "-15.00"},
        {"%f|%5.1f|%F", {kNaN, -kInf, kInf}, "nan| -inf|INF"},
        {"%u", {-1}, "4294967295"},
    });
}

// An unknown specifier uses up no argument: in "%n%d" the 5 goes to %d. In "%%%" the first two
// signs make one and the last stands alone.
TEST(FormatTest, MissingExtraAndUnknownSpecifiers) {
    check({
        {"%d of %d", {1}, "1 of %d"},
        {"%@", {}, "%@"},
        {"%02d:%0.1lf", {}, "%02d:%0.1lf"},
        {"%3$@", {"a"}, "%3$@"},
        {"%d", {1, 2, 3}, "1"},
        {"plain text", {5}, "plain text"},
        {"", {5}, ""},
        {"%q", {5}, "%q"},
        {"%n%d", {5}, "%n5"},
        {"%5.2k then %d", {4}, "%5.2k then 4"},
        {"100%", {5}, "100%"},
        {"%", {}, "%"},
        {"%-05.", {1}, "%-05."},
        {"%l", {1}, "%l"},
        {"%%%", {1}, "%%"},
    });
}

TEST(FormatTest, HugeWidthsAreBounded) {
    const QString text = platform::format("%999999999999d|%.99999999999f", {1, 0.5});
    // The limit holds for both numbers together, so the width and the precision must each be
    // capped.
    EXPECT_LE(text.size(), 1100);
    EXPECT_TRUE(text.trimmed().startsWith("1|0.5"));
}
