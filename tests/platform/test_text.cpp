/*
 * Checks the text helpers that read and write numbers, patterns, fields and lines, each by a table
 * of inputs and the exact result expected. Val reads only a leading number. The integer
 * conversions truncate toward zero and clamp instead of wrapping. Str writes plain decimals that
 * Val reads back exactly. Format applies money and zero-padding patterns, and the splitters count
 * fields from 1 and accept every line end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Text.h"
#include "support/ShownMoney.h"

using namespace vt;

// Reading stops at the first character that cannot extend the number, so "-20,44" gives -20 and
// "1.2.3" gives 1.2. An exponent with no digits is dropped, so "1e" gives 1. A text with no digit
// at all, such as "", "-" or ".", gives 0.
TEST(TextVal, ReadsTheLeadingNumberOnly) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0},         {"abc", 0},        {"42", 42},         {"-20,44", -20},   {"300", 300},
        {" 7 days", 7},  {"3.5x", 3.5},     {"1e3", 1000},      {"1e", 1},         {"-", 0},
        {".5", 0.5},     {"12abc34", 12},   {"+8", 8},          {"0042", 42},      {"1.2.3", 1.2},
        {"5.", 5},       {"5. days", 5},    {"-5.", -5},        {".", 0},          {"5.e1", 50},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << c.text;
}

// A NaN gives 0, and a value past the range gives the type's limit. For example, 5e9 is above
// int32's largest value of 2147483647, so ToInt32 returns that largest value.
TEST(TextConversion, DropsTheFractionAndNeverWraps) {
    EXPECT_EQ(ToInteger(2.9), 2);
    EXPECT_EQ(ToInteger(-2.9), -2);
    EXPECT_EQ(ToInteger(std::nan("")), 0);
    EXPECT_EQ(ToInteger(1e30), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ToInteger(-1e30), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ToInt32(5e9), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ToInt32(-5e9), std::numeric_limits<int32_t>::min());
}

// A whole double comes out with no exponent and no fraction, so 1e20 is written as twenty-one
// digits. The loop requires every fractional value, 1/3 included, to survive Str and then Val
// unchanged.
TEST(TextStr, WritesPlainDecimalThatReadsBack) {
    EXPECT_EQ(Str(int64_t{-17}), "-17");
    EXPECT_EQ(Str(12.0), "12");
    EXPECT_EQ(Str(4500000000.0), "4500000000");
    EXPECT_EQ(Str(1e20), "100000000000000000000");
    for (double d : {0.1, 2.5, -3.75, 1234.5678, 1.0 / 3.0}) EXPECT_EQ(Val(Str(d)), d) << Str(d);
}

// In a pattern, a backslash makes the next character literal, # writes digits only as needed, 0
// forces a digit and a comma asks for groups of thousands. So 7 with "000" is "007", while 1234
// keeps all four digits. The money pattern has no fraction, so 1234567.4 shows as $1,234,567.
TEST(TextFormat, MoneyAndPaddingPatterns) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {0, "\\$###,###", "$0"},
        {999, "\\$###,###", "$999"},
        {1000, "\\$###,###", "$1,000"},
        {5500, "\\$###,###", "$5,500"},
        {1234567.4, "\\$###,###", "$1,234,567"},
        {-2500, "\\$###,###", "-$2,500"},
        {4.5e9, "\\$###,###", "$4,500,000,000"},
        {1e21, "\\$###,###", "$1,000,000,000,000,000,000,000"},
        {1234567, "###,###", "1,234,567"},
        {1234567, "#", "1234567"},
        {2.5, "#.00", "2.50"},
        {7, "000", "007"},
        {1234, "000", "1234"},
        {5, "00", "05"},
        {5, "00\\:", "05:"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

// The shared table of amounts and their shown forms runs the same money pattern over more values,
// negative ones included.
TEST(TextFormat, MoneyWritesItsMinusSignBeforeTheDollar) {
    for (const ShownMoney& c : ShownMoneyCases()) EXPECT_EQ(Format(c.amount, "\\$###,###"), c.shown) << c.amount;
}

// Index 0 and any index past the last field give an empty string, and the separator may be several
// characters long. An empty field between two separators still counts. A trailing separator leaves
// a last empty piece, and Split of an empty text gives one empty piece while CountFields gives 0.
TEST(TextFields, CountFromOneAndAreEmptyPastTheEnd) {
    EXPECT_EQ(NthField("a,b,c", ",", 1), "a");
    EXPECT_EQ(NthField("a,b,c", ",", 3), "c");
    EXPECT_EQ(NthField("a,b,c", ",", 4), "");
    EXPECT_EQ(NthField("a,b,c", ",", 0), "");
    EXPECT_EQ(NthField("a*$^b", "*$^", 2), "b");
    EXPECT_EQ(CountFields("", ","), 0);
    EXPECT_EQ(CountFields("a,,b", ","), 3);
    EXPECT_EQ(Split("a\rb\r", "\r").size(), 3u);
    EXPECT_EQ(Split("", ",").size(), 1u);
    EXPECT_EQ(Join({"x", "y", "z"}, ";"), "x;y;z");
}

// \n, \r\n and a lone \r all end a line. A final line end closes the last line rather than opening
// an empty one, so "\n" is one empty line and "" has none.
TEST(TextLines, AcceptEveryLineEndAndNoPhantomLastLine) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(TextLines("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(TextLines("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(TextLines("a\rb"), (Lines{"a", "b"}));
    EXPECT_EQ(TextLines("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(TextLines(""), Lines{});
    EXPECT_EQ(TextLines("\n"), (Lines{""}));
}
