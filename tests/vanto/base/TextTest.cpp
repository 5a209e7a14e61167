/*
 * Covers the reverse of formatting, from text to numbers, and the string helpers. Parsers return
 * an empty optional for text they refuse, so a failure cannot be mistaken for a zero. The later
 * tests cover trimming, splitting, joining and replacing, and then how UTF-8 text is measured and
 * validated, broken sequences included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vanto/base/Text.h"

using namespace vanto::text;
using namespace std::string_literals;

TEST(TextParse, Integers) {
    struct Case {
        // A std::string, not a char pointer, so that the row with trailing zero bytes reaches the
        // parser whole.
        std::string s;
        std::optional<int32_t> v;
    };
    // Values outside the range are refused, not wrapped or clamped: 2147483647 passes and
    // 2147483648 does not. Zero bytes at the end are tolerated, but a sign must stand directly
    // before its digits.
    const Case cases[] = {
        {" 42 ", 42},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"\t13\r\n", 13},
        {"12\0\0"s, 12},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1 2", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
        {"- 5", std::nullopt},
        {"1.0", std::nullopt},
        {"\xC2\xA0"
         "5",
         std::nullopt},              // only ASCII white space around numbers
        {"\xD9\xA1", std::nullopt},  // not an ASCII digit
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.s), c.v) << "[" << c.s << "]";

    EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ParseInt64(" -9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseInt64("2147483648"), 2147483648LL);
}

TEST(TextParse, Doubles) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* s;
        std::optional<double> v;
    };
    // Commas are skipped in the integer part wherever they stand, so "1,5" is 15; one at the start
    // or after the point is refused. Unlike the integer parsers, a value out of range is no
    // failure: it becomes infinity, or zero when too small.
    const Case cases[] = {
        {"3.5", 3.5},
        {" -1e3 ", -1000},
        {"1E-05", 1e-5},
        {".5", 0.5},
        {"5.", 5},
        {"+0.25", 0.25},
        {"1,234.5", 1234.5},
        {"1,5", 15},
        {"-Infinity", -inf},
        {"infinity", inf},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {"5e-324", 5e-324},
        {"0.1", 0.1},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {",5", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1.5,0", std::nullopt},
        {"- 1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDouble(c.s), c.v) << "[" << c.s << "]";
    // NaN is unequal to itself, so a table row compared with EXPECT_EQ could not pass.
    auto nan = ParseDouble(" NaN ");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
    // Texts written by ToText read back to the same value.
    for (double v : {0.1, 1.0 / 3, 1e15, 1.5e-6, -123.456, 1.7976931348623157e308})
        EXPECT_EQ(ParseDouble(ToText(v)), v);
    EXPECT_EQ(ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(ParseFloat("3.4028235E+38"), std::numeric_limits<float>::max());
    // 1e39 would fit a double; the float range decides here.
    EXPECT_EQ(ParseFloat("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ParseFloat("x"), std::nullopt);
}

TEST(TextStrings, TrimSplitJoinReplace) {
    struct TrimCase {
        std::string in, out;
    };
    // Trimming goes by whole code points and knows Unicode spaces, unlike the number parsers
    // above. U+00A0 is the two bytes C2 A0 in UTF-8, so a lone A0 must stay.
    const TrimCase trims[] = {
        {"  a b  ", "a b"},
        {"\t\r\n x \v\f", "x"},
        {"\u3000中文\u00A0", "中文"},
        {"\u2009x\u202F\u0085", "x"},
        {"\uFEFFx", "\uFEFFx"},      // a byte-order mark is not white space
        {"\xA0x\xA0", "\xA0x\xA0"},  // a stray byte is not a no-break space
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : trims) EXPECT_EQ(Trim(c.in), c.out) << "[" << c.in << "]";
    EXPECT_EQ(TrimEnd("abc\0\0"s, '\0'), "abc");
    EXPECT_EQ(TrimEnd("\0"s, '\0'), "");
    // Zeros are cut from the end only; one between other characters stays.
    EXPECT_EQ(TrimEnd("a\0b"s, '\0'), "a\0b"s);

    using V = std::vector<std::string>;
    // Empty pieces are kept, so there is one piece more than there are separators: three commas
    // give four pieces, and an empty text gives one.
    EXPECT_EQ(Split("a,,b,", ','), (V{"a", "", "b", ""}));
    EXPECT_EQ(Split("", ','), (V{""}));
    EXPECT_EQ(Split("1.2.3", '.'), (V{"1", "2", "3"}));
    EXPECT_EQ(Split("a::b::", "::"), (V{"a", "b", ""}));
    // Matches are taken from the left and do not overlap: the first two letters match and a single
    // "a" is left.
    EXPECT_EQ(Split("aaa", "aa"), (V{"", "a"}));
    // An empty separator matches nowhere, and the text comes back as one piece.
    EXPECT_EQ(Split("x", ""), (V{"x"}));
    EXPECT_EQ(Join(V{"a", "", "b"}, " | "), "a |  | b");
    EXPECT_EQ(Join(V{}, ","), "");

    // Letters outside ASCII keep their case; only A to Z change.
    EXPECT_EQ(ToLowerAscii("ÀBC中Z"), "Àbc中z");
    EXPECT_EQ(ToUpperAscii("abcß"), "ABCß");
    // The scan goes on behind each replacement: "aa" becomes "b" and the last "a" has no partner.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("a.b.c", ".", "/"), "a/b/c");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("abc", "b", ""), "ac");
}

TEST(TextStrings, Utf8AndUtf16Counts) {
    struct Case {
        std::string s;
        size_t utf16;
        bool valid;
    };
    // Code points above U+FFFF count as two units, so "a😀中" is 1 + 2 + 1 = 4. Broken input is
    // counted as if replaced by U+FFFD: a truncated but well-begun sequence counts once, whereas
    // in an overlong, surrogate or too large one each byte counts by itself.
    const Case cases[] = {
        {"abc", 3, true},
        {"中文", 2, true},
        {"😀", 2, true},
        {"a😀中", 4, true},
        {"", 0, true},
        {"\xEF\xBF\xBD", 1, true},  // a real replacement character
        {"\xFF", 1, false},
        {"\xE4\xB8", 1, false},  // truncated: one replacement
        {"\xF0\x9F\x98"
         "a",
         2, false},
        {"\xC0\xAF", 2, false},          // overlong
        {"\xED\xA0\x80", 3, false},      // surrogate
        {"\xF4\x90\x80\x80", 4, false},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16Length(c.s), c.utf16) << "[" << c.s << "]";
        EXPECT_EQ(IsValidUtf8(c.s), c.valid) << "[" << c.s << "]";
    }
    const uint8_t bytes[] = {0x00, 0xAB, 0xFF, 0x10};
    EXPECT_EQ(HexLower(bytes), "00abff10");
}
