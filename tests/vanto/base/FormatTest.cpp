/*
 * Pins the exact text that numbers, booleans, characters and nulls turn into, which follows .NET's
 * conventions. Tables of value, format and expected text go first through plain conversion, then
 * through single format strings, then through composite strings with numbered items. The last test
 * covers what must throw FormatError instead of giving text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vanto/base/Text.h"

using namespace vanto::text;

TEST(TextForms, DefaultTextOfNumbers) {
    struct Case {
        double v;
        const char* text;
    };
    // Doubles are written with the fewest digits that read back to the same value. Whether an
    // exponent is used depends on the digit count as well as the size: 1e15 has one significant
    // digit and becomes 1E+15, while the larger 1234567890123456 needs all its 16 digits and is
    // written out.
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {100, "100"},
        {-2.5, "-2.5"},
        {1e15, "1E+15"},
        {1e16, "1E+16"},
        {123456789012345, "123456789012345"},
        {1234567890123456, "1234567890123456"},
        {1.2345678901234568e17, "1.2345678901234568E+17"},
        {1e-5, "1E-05"},
        {1.5e-6, "1.5E-06"},
        {0.0001, "0.0001"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToText(c.v), c.text) << c.text;

    struct FloatCase {
        float v;
        const char* text;
    };
    // Floats need their own conversion: widened to double, 0.1f would print as
    // 0.10000000149011612. The exponent also starts earlier, at 1E+07, yet 16777216 is written out
    // because all eight digits count.
    const FloatCase floats[] = {
        {0.1f, "0.1"},
        {1.1f, "1.1"},
        {1e7f, "1E+07"},
        {16777216.f, "16777216"},
        {3.4028235e38f, "3.4028235E+38"},
    };
    for (const auto& c : floats) {
        EXPECT_EQ(ToText(c.v), c.text);
        EXPECT_EQ(FormatArg(c.v).ToString(), c.text);
    }

    EXPECT_EQ(ToText(true), "True");
    EXPECT_EQ(ToText(false), "False");
    EXPECT_EQ(ToText(-42), "-42");
    // This value does not fit a signed 64-bit integer; passed through one it would print as -1.
    EXPECT_EQ(ToText(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    // The minimum has no positive counterpart, so negating it before printing would overflow.
    EXPECT_EQ(ToText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatArg('x').ToString(), "x");
    EXPECT_EQ(FormatArg(nullptr).ToString(), "");
    EXPECT_EQ(FormatArg(static_cast<const char*>(nullptr)).ToString(), "");
}

TEST(TextForms, NumberFormatStrings) {
    struct Case {
        // Holding a FormatArg keeps each row's own C++ type, which decides the result: -1 in hex
        // is "ff" as int8_t but "FFFFFFFF" as int32_t.
        FormatArg v;
        const char* format;
        const char* text;
    };
    // The two rounding rules differ on purpose-made values. F2 works on the exact binary value, so
    // 1.005, stored slightly low, gives 1.00. The custom "0.0" first reduces to 15 digits, so
    // 0.15, also stored slightly low, is seen as a tie and gives 0.2. A result that rounds to zero
    // loses its sign (-0.04 gives 0.0) and, with three sections, takes the third one, as 0.001
    // does. Each comma that ends the digits divides by 1000, so "0,," turns 1234567 into 1.
    const Case cases[] = {
        // percent: half away from zero on the exact value, no space before "%", grouped
        {0.0625, "P1", "6.3%"},
        {0.125, "P0", "13%"},
        {0.425f, "P1", "42.5%"},
        {1.0, "P1", "100.0%"},
        {-0.5, "P0", "-50%"},
        {12.345678, "P", "1,234.57%"},
        {0, "P1", "0.0%"},
        // fixed and number
        {1.005, "F2", "1.00"},  // 1.00499999999999989...
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.0, "F2", "0.00"},
        {1e21, "F0", "1000000000000000000000"},
        {42, "F", "42.00"},
        {1234567.891, "N2", "1,234,567.89"},
        {1234.5, "N0", "1,235"},
        {-1234, "N0", "-1,234"},
        {999.996, "N2", "1,000.00"},
        // exponent and general
        {1234.5678, "E2", "1.23E+003"},
        {0.0, "E", "0.000000E+000"},
        {1234.5678, "e1", "1.2e+003"},
        {12345.678, "G3", "1.23E+04"},
        {0.000012345, "G3", "1.23E-05"},
        {123.456, "G5", "123.46"},
        {1e15, "G", "1E+15"},
        {0.1f, "R", "0.1"},
        {12345, "G2", "1.2E+04"},
        {3, "G", "3"},
        // integers only
        {42, "D5", "00042"},
        {-42, "D5", "-00042"},
        {7u, "D", "7"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {int32_t(-1), "X", "FFFFFFFF"},
        {int64_t(-1), "X", "FFFFFFFFFFFFFFFF"},
        {int8_t(-1), "x", "ff"},
        // custom: the value as seen at 15 (double) or 7 (float) digits, then half away from zero
        {1.25, "0.0", "1.3"},
        {1280.0f / 1024, "0.0", "1.3"},
        {1536 * 0.0009765625f, "0.0", "1.5"},
        {0.15, "0.0", "0.2"},
        {0.05, "0.0", "0.1"},
        {2.0, "0.0", "2.0"},
        {-0.04, "0.0", "0.0"},
        {-1.25, "0.0", "-1.3"},
        {1234.5, "#,##0", "1,235"},
        {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},
        {5, "0.00", "5.00"},
        {0.5, "#.##", ".5"},
        {1.0, "0.##", "1"},
        {1.256, "0.0#", "1.26"},
        {0.256, "0%", "26%"},
        {1234567, "0,,", "1"},
        {42, "00000", "00042"},
        {123.0, "0", "123"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);zero", "zero"},
        {0.001, "0.0;(0.0);zero", "zero"},
        {1.25, "0.0' km'", "1.3 km"},
        {12.5, "0.0\\#", "12.5#"},
        // non-numbers ignore the format
        {"abc", "P1", "abc"},
        {true, "F2", "True"},
        {nullptr, "0.0", ""},
    };
    // Many rows share a format, so the message carries the expected text as well.
    for (const auto& c : cases) EXPECT_EQ(c.v.ToString(c.format), c.text) << c.format << " -> " << c.text;

    EXPECT_EQ(FormatNumber(0.0625, "P1"), "6.3%");
    EXPECT_EQ(FormatNumber(1.25f, "0.0"), "1.3");
    EXPECT_EQ(FormatNumber(1234, "N0"), "1,234");
    // NaN ignores the format, so no percent sign is added.
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "P1"), "NaN");
}

TEST(TextForms, CompositeFormat) {
    struct Case {
        const char* fmt;
        std::vector<FormatArg> args;
        const char* text;
    };
    // An item is an index, then an optional width after a comma and an optional format after a
    // colon. A positive width pads on the left and a negative one on the right: 42 in width 5 gets
    // three leading spaces. Doubled braces stand for one, so "{{{0}}}" is a literal brace, an item
    // and a literal brace. A null argument adds nothing, and surplus arguments are ignored.
    const std::vector<Case> cases = {
        {"trw;LogTakeTime;Tag={0};Milliseconds={1}",
         {"Init", 12.5},
         "trw;LogTakeTime;Tag=Init;Milliseconds=12.5"},
        {"{1}-{0}-{1}", {"a", "b"}, "b-a-b"},
        {"a{0}", {1}, "a1"},
        {"{0:P1}", {0.0625f}, "6.3%"},
        {"{0:0.0}M", {1.25f}, "1.3M"},
        {"{0:G},{1:G}", {10054, 0}, "10054,0"},
        {"[{0,5}]", {42}, "[   42]"},
        {"[{0,-5}]", {"ab"}, "[ab   ]"},
        {"[{0,4}]", {"中文"}, "[  中文]"},  // padded by UTF-16 length
        {"[{0 , 6:F1}]", {3.14159}, "[   3.1]"},
        {"{{{0}}}", {1}, "{1}"},
        {"a}}b{{", {}, "a}b{"},
        {"{0}{1}{2}", {nullptr, true, 'c'}, "Truec"},
        {"no items", {1, 2}, "no items"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.text) << c.fmt;
    EXPECT_EQ(Fmt("{0} {1} {2} {3}", 1, std::string("s"), 0.5, "lit"), "1 s 0.5 lit");
}

TEST(TextForms, MalformedFormatsThrow) {
    // Argument 0 exists for each of these, so it is the syntax that must be refused and not a
    // missing argument.
    const char* malformed[] = {"{0", "{a}", "}", "x}y", "{}", "{-1}", "{0,}", "{0:x{}", "{0,a}", "{ 0 "};
    for (const char* f : malformed) EXPECT_THROW(Format(f, {1}), FormatError) << f;
    // The highest valid index is one less than the argument count; without arguments even {0}
    // throws.
    EXPECT_THROW(Format("{1}", {1}), FormatError);
    EXPECT_THROW(Format("{0}", {}), FormatError);
    // format letters the type does not take
    EXPECT_THROW(FormatNumber(1.5, "D2"), FormatError);
    EXPECT_THROW(FormatNumber(1.5, "X"), FormatError);
    // D and X exist but want integers; Z is no format at all. Both cases end in the same exception
    // type.
    EXPECT_THROW(FormatNumber(1.5, "Z"), FormatError);
    EXPECT_THROW(Format("{0:Q}", {5}), FormatError);
}
