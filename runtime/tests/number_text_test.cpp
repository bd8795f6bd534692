/*
 * Tests writing and reading of whole and decimal numbers as text, with the decimal separator taken
 * from LocaleSettings. Tables give exact texts and values, including the limits of the 32-bit,
 * 64-bit and 80-bit extended types, and FailureOf turns a refused text into its message for
 * comparison. Further tests write a value, read it and write it again, expecting the same text.
 * Others check that conversions leave the caller's floating-point flags as they were and ignore
 * the process locale. FromBits relies on the little-endian x87 layout of long double.
 */
#include "runtime/number_text.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "runtime/failure.h"
#include "runtime/tests/locale_test_support.h"
#include "runtime/tests/test_platform.h"

namespace qor {
namespace {

using test_locales::WithDecimalSeparator;

// The two settings differ in the decimal separator alone, so a differing result must come from it.
const LocaleSettings kPoint = WithDecimalSeparator(".");
const LocaleSettings kComma = WithDecimalSeparator(",");

// The message of the Failure that `read` raises, or "" when it succeeds.
template <typename Read>
std::string FailureOf(Read read) {
    // Only Failure is caught. Any other exception leaves this helper and fails the test, so a
    // wrong exception type cannot pass as a refusal.
    try {
        read();
    } catch (const Failure &failure) {
        // The message is copied into the returned string before the exception object is destroyed.
        return failure.what();
    }
    return "";
}

// Builds an extended value from its 80 stored bits.
long double FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
    // The format uses ten bytes, but long double occupies 12 or 16 with padding. Zeroing the whole
    // array gives the padding a defined value before it is copied.
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    // The low byte comes first, matching the little-endian significand in front of it.
    // FromBits(0x3FFF, 0x8000000000000000) therefore gives 1.0.
    bytes[8] = static_cast<unsigned char>(signAndExponent & 0xFF);
    bytes[9] = static_cast<unsigned char>(signAndExponent >> 8);
    long double value;
    // Copying bytes stores patterns that no arithmetic could produce, such as unnormals, without
    // computing with them.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The smallest 64-bit value has no positive counterpart in its type, so its digits cannot be
// obtained by simply negating it first.
TEST(WholeNumberText, WritesPlainDigitsWithMinus) {
    const struct {
        std::int64_t value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {1000000, "1000000"},
        {2147483647, "2147483647"},
        {-2147483648LL, "-2147483648"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto &c : cases) EXPECT_EQ(WholeNumberText(c.value), c.text) << c.value;
}

// Hexadecimal texts give a 32-bit pattern rather than a magnitude: $FFFFFFFE is 4294967294 and
// comes back as 4294967294 - 4294967296 = -2. Decimal texts must fit the signed range instead.
// Leading zeros do not count towards a length limit in either form, hence the rows with 5000 of
// them.
TEST(ReadWholeNumber, ReadsValidTexts) {
    const struct {
        std::string text;
        std::int32_t value;
    } cases[] = {
        {"12", 12},
        {" 12", 12},
        {"   +12", 12},
        {"-0", 0},
        {"-12", -12},
        {"007", 7},
        {std::string(5000, '0') + "42", 42},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"0x1F", 31},
        {"0X1f", 31},
        {"x1F", 31},
        {"X1F", 31},
        {"$1f", 31},
        {" $aBc", 0xABC},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", std::numeric_limits<std::int32_t>::min()},
        {"$FFFFFFFF", -1},
        {"$000000001", 1},
        {"$" + std::string(5000, '0') + "FFFFFFFE", -2},
        {"0x0", 0},
    };
    for (const auto &c : cases) {
        // Only the first 40 characters go into the output, to keep the rows with thousands of
        // digits legible.
        EXPECT_EQ(ReadWholeNumber(c.text), c.value) << "'" << c.text.substr(0, 40) << "'";
    }
}

// Blanks are accepted in front but not behind, a tab is no blank, and a sign may not precede a
// hexadecimal prefix. The range rows lie one step outside: 2147483648, -2147483649 and $100000000.
// The row of 100000 nines must be refused and not wrap round to some small number.
TEST(ReadWholeNumber, RefusesInvalidTexts) {
    const std::string cases[] = {
        "",
        " ",
        "12 ",
        "\t12",
        "1 2",
        "+",
        "-",
        "- 1",
        "+-1",
        "--1",
        "-$10",
        "+$10",
        "-0x10",
        "$",
        "x",
        "0x",
        "$ 1",
        "$-1",
        "$1G",
        "0x1F ",
        "2147483648",
        "-2147483649",
        "99999999999999999999999999",
        std::string(100000, '9'),
        "$100000000",
        "$FFFFFFFFF",
        "1.5",
        "1e3",
        "1,000",
        "12a",
        "12\n",
        "\xEF\xBC\x91\xEF\xBC\x92",  // fullwidth digits
        "\xC3\xA4",
        "\xFF\xFE",
    };
    for (const auto &text : cases) {
        EXPECT_EQ(FailureOf([&] { ReadWholeNumber(text); }),
                  "'" + text + "' ist kein gültiger Integerwert")
            << "'" << text.substr(0, 40) << "'";
    }
}

TEST(ReadWholeNumber, MessageNamesTheTextAsPassed) {
    EXPECT_EQ(FailureOf([] { ReadWholeNumber("  12 "); }), "'  12 ' ist kein gültiger Integerwert");
    EXPECT_EQ(FailureOf([] { ReadWholeNumber("Größe"); }), "'Größe' ist kein gültiger Integerwert");
    // The view has an explicit length of 3, so the zero byte is part of the text. A reader that
    // stopped there would see a valid "1". The literal is split because "\02" would be a single
    // octal escape.
    EXPECT_THROW(ReadWholeNumber(std::string_view("1\0"
                                                  "2",
                                                  3)),
                 Failure);
}

// One value and its expected text; the comma form is derived in the test, so the table needs no
// second column.
struct DecimalCase {
    long double value;
    const char *text;  // with "." as separator
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of DecimalCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const DecimalCase &c, std::ostream *os) {
    *os << c.text;
}

class DecimalTextTest : public ::testing::TestWithParam<DecimalCase> {};

// The number of digits and the choice between fixed and exponent form must not depend on the
// separator, so the comma text is the point text with that one character exchanged.
TEST_P(DecimalTextTest, WritesFifteenSignificantDigits) {
    const DecimalCase &c = GetParam();
    EXPECT_EQ(DecimalText(c.value, kPoint), c.text);
    std::string comma = c.text;
    for (char &ch : comma) {
        if (ch == '.') ch = ',';
    }
    EXPECT_EQ(DecimalText(c.value, kComma), comma);
}

// The form is chosen after rounding: 999999999999999.5 has sixteen digits, rounds up at fifteen
// and becomes "1E15", while 1e14 is still written out. Literals without L start as doubles and
// keep the double's error when widened; 0.1 is then slightly more than a tenth, which fifteen
// digits do not show.
INSTANTIATE_TEST_SUITE_P(
    Examples, DecimalTextTest,
    ::testing::Values(
        DecimalCase{0.0L, "0"}, DecimalCase{-0.0L, "0"}, DecimalCase{1.0L, "1"},
        DecimalCase{100.0L, "100"}, DecimalCase{0.0001L, "0.0001"}, DecimalCase{0.00009L, "9E-5"},
        DecimalCase{0.000015L, "1.5E-5"}, DecimalCase{2.0L / 3.0L, "0.666666666666667"},
        DecimalCase{-0.5L, "-0.5"}, DecimalCase{11.25L, "11.25"}, DecimalCase{7.2, "7.2"},
        DecimalCase{0.1, "0.1"}, DecimalCase{5.454545454545454, "5.45454545454545"},
        DecimalCase{8.333333333333334, "8.33333333333333"},
        DecimalCase{static_cast<long double>(5.454545454545454) * 11, "60"},
        DecimalCase{1e14L, "100000000000000"}, DecimalCase{123456789012345.0L, "123456789012345"},
        DecimalCase{999999999999999.5L, "1E15"}, DecimalCase{1e15L, "1E15"},
        DecimalCase{1234567890123456.0L, "1.23456789012346E15"}, DecimalCase{-1.5e20L, "-1.5E20"},
        // The 16th digit decides after rounding to 18 digits: ...4999 becomes
        // ...500 first and then rounds up, where ...449 is cut.
        DecimalCase{1.234567890123454999L, "1.23456789012346"},
        DecimalCase{1.234567890123454499L, "1.23456789012345"},
        DecimalCase{1.0000000000000049L, "1"}, DecimalCase{1.0000000000000050L, "1.00000000000001"},
        // Rounding up to 0.0001 gives the fixed form.
        DecimalCase{0.00009999999999999999L, "0.0001"},
        DecimalCase{LDBL_MAX, "1.18973149535723E4932"},
        DecimalCase{-LDBL_MIN, "-3.36210314311209E-4932"},
        DecimalCase{LDBL_TRUE_MIN, "3.64519953188247E-4951"}));

TEST(DecimalText, UsesAMultiByteSeparator) {
    // The separator is two bytes of UTF-8, so it must be inserted as a string. The expected
    // literal is split before "25" because the hex escape would otherwise take those digits in.
    EXPECT_EQ(DecimalText(-11.25L, WithDecimalSeparator("\xC2\xB7")),
              "-11\xC2\xB7"
              "25");
}

// Bit 63 of the significand is the explicit integer bit. Patterns with a non-zero exponent and
// this bit clear are not valid numbers and give "NAN". With exponent 0 and the bit set, the
// pattern is still a number: 0x8000000000000000 equals LDBL_MIN, and 0xC000000000000000 is one and
// a half times that.
TEST(DecimalText, WritesEveryEncodingWithoutCrashing) {
    const struct {
        long double value;
        const char *text;
    } cases[] = {
        {std::numeric_limits<long double>::infinity(), "INF"},
        {-std::numeric_limits<long double>::infinity(), "-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<long double>::signaling_NaN(), "NAN"},
        {FromBits(0x7FFF, 0), "NAN"},                                         // pseudo-infinity
        {FromBits(0x7FFF, 0x4000000000000000ULL), "NAN"},                     // pseudo-NaN
        {FromBits(0x3FFF, 0x4000000000000000ULL), "NAN"},                     // unnormal
        {FromBits(0x8001, 0), "NAN"},                                         // pseudo-zero
        {FromBits(0x0000, 0x8000000000000000ULL), "3.36210314311209E-4932"},  // pseudo-denormal
        {FromBits(0x8000, 0xC000000000000000ULL), "-5.04315471466814E-4932"},
    };
    for (const auto &c : cases) EXPECT_EQ(DecimalText(c.value, kPoint), c.text);
}

TEST(DecimalText, RandomBitPatternsGiveReadableTexts) {
    // A fixed seed lets a failing pattern be drawn again on the next run.
    std::mt19937_64 random(4711);
    for (int i = 0; i < 20000; ++i) {
        const long double value =
            FromBits(static_cast<std::uint16_t>(random()), static_cast<std::uint64_t>(random()));
        const std::string text = DecimalText(value, kComma);
        ASSERT_FALSE(text.empty());
        // These words are output only; ReadDecimal takes numbers. About half the patterns end
        // here, because a random bit 63 is clear half the time.
        if (text == "NAN" || text == "INF" || text == "-INF") continue;
        // The texts are compared, not the values: fifteen digits cannot hold a 64-bit significand,
        // so the value read may differ from the one written.
        EXPECT_EQ(DecimalText(ReadDecimal(text, kComma), kComma), text);
    }
}

TEST(DecimalText, LeavesFloatingPointFlagsAlone) {
    // Signalling NaNs and unnormals raise the invalid flag as soon as the
    // processor operates on them, a comparison included.
    std::feclearexcept(FE_ALL_EXCEPT);
    // Cutting 2/3 to fifteen digits is inexact, so ordinary arithmetic inside the conversion would
    // leave FE_INEXACT behind unless it is removed.
    DecimalText(2.0L / 3.0L, kPoint);
    DecimalText(std::numeric_limits<long double>::signaling_NaN(), kPoint);
    DecimalText(FromBits(0x3FFF, 0x4000000000000000ULL), kPoint);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST(DecimalText, KeepsTheCallersFlagsAndTraps) {
    // Flags raised before a conversion stay; those it raises go; arithmetic
    // afterwards still runs with every floating-point trap off.
    std::feclearexcept(FE_ALL_EXCEPT);
    // This flag plays the part of one raised by the caller's earlier work; clearing all flags
    // after a conversion would lose it.
    std::feraiseexcept(FE_DIVBYZERO);
    DecimalText(std::numeric_limits<long double>::signaling_NaN(), kPoint);
    // The flags must also be restored when the conversion ends by throwing. This row overflows and
    // the next one underflows to zero, so both kinds of exit are covered.
    EXPECT_THROW(ReadDecimal("1e99999", kPoint), Failure);
    EXPECT_EQ(ReadDecimal("1e-99999", kPoint), 0.0L);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
    // volatile forces the division to happen at run time. It is inexact, so it would stop the
    // program if a conversion had left that trap enabled, and otherwise it adds FE_INEXACT to the
    // flag kept above.
    volatile double third = 1.0;
    third = third / 3.0;
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO | FE_INEXACT);
    // The flags belong to the thread, and later tests run in the same one.
    std::feclearexcept(FE_ALL_EXCEPT);
}

// 1 + 2^-64, written out exactly.
const std::string kHalfwayAfterOne =
    "1.0000000000000000000542101086242752217003726400434970855712890625";

// Serves the accepted and the refused texts; in the refused rows the value is just a filler and is
// not looked at.
struct ReadCase {
    std::string text;
    long double value;
    const char *separator = ".";
};

// Unlike whole numbers, decimals may have blanks behind them. A digit is not required once a
// separator is present, so "." is 0, and an exponent without digits counts as none. The very long
// rows need the place of the digits and the exponent to be combined before a limit applies: 1
// followed by 100000 zeros, times 10^-100000, is exactly 1. In the last row the "1" before
// "e30001" is one more digit, which lifts the number past halfway.
TEST(ReadDecimal, ReadsValidTexts) {
    const ReadCase cases[] = {
        {"4.2", 4.2L},
        {"  4.2  ", 4.2L},
        {"+4.2", 4.2L},
        {"-4.2", -4.2L},
        {"4,2", 4.2L, ","},
        {"-0,5", -0.5L, ","},
        {"4\xC2\xB7"
         "2",
         4.2L, "\xC2\xB7"},
        {"12", 12.0L},
        {"1.", 1.0L},
        {".5", 0.5L},
        {"-.5", -0.5L},
        {".", 0.0L},
        {",", 0.0L, ","},
        {".e", 0.0L},
        {"1E3", 1000.0L},
        {"1e3", 1000.0L},
        {"1E+3", 1000.0L},
        {"1.5E-3", 0.0015L},
        {"2.5e", 2.5L},
        {"2.5E-", 2.5L},
        {"0.0001", 0.0001L},
        {"9E-5", 9e-5L},
        {"0.666666666666667", 0.666666666666667L},
        {"5.45454545454545", 5.45454545454545L},
        {"000123", 123.0L},
        {"12345678901234567890123", 12345678901234567890123.0L},
        {"1.18973149535723E4932", 1.18973149535723E4932L},
        {"3.64519953188247E-4951", 3.64519953188247E-4951L},
        {"1e-5000", 0.0L},
        {"1e-99999999999999999999999", 0.0L},
        {"1" + std::string(100000, '0') + "e-100000", 1.0L},
        {"0." + std::string(100000, '0') + "1e100001", 1.0L},
        // Halfway between 1 and the next extended value, 1 + 2^-63: the even
        // one, unless a digit however far behind makes it more than halfway.
        {kHalfwayAfterOne, 1.0L},
        {kHalfwayAfterOne + std::string(30000, '0'), 1.0L},
        {kHalfwayAfterOne + std::string(30000, '0') + "1", 1.0L + std::ldexp(1.0L, -63)},
        {"0." + std::string(30000, '0') + "1" + kHalfwayAfterOne.substr(2) + "1e30001",
         1.0L + std::ldexp(1.0L, -63)},
    };
    for (const auto &c : cases) {
        // The comparison has no tolerance, so a result one unit away in the last place fails.
        EXPECT_EQ(ReadDecimal(c.text, WithDecimalSeparator(c.separator)), c.value)
            << "'" << c.text.substr(0, 40) << "'";
    }
}

// Too large is an error, while too small quietly gives 0: "1e5000" is refused here and "1e-5000"
// is accepted above. Grouping marks are not skipped either, so "1,000.5" fails with the comma as
// the separator.
TEST(ReadDecimal, RefusesInvalidTexts) {
    const ReadCase cases[] = {
        {"", 0},
        {" ", 0},
        {"+", 0},
        {"-", 0},
        {"E5", 0},
        {"e", 0},
        {"-e5", 0},
        {"\t1", 0},
        {"1\t", 0},
        {"1 5", 0},
        {"- 1", 0},
        {"+-1", 0},
        {"--1", 0},
        {"1.2.3", 0},
        {"..", 0},
        {"1,5", 0},
        {"1.5", 0, ","},
        {"1,000.5", 0, ","},
        {"1e5.0", 0},
        {"1e+-5", 0},
        {"1 e5", 0},
        {"1e 5", 0},
        {"1d5", 0},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"1\xC3\xA4", 0},
        {"\xD9\xA1", 0},  // Arabic-Indic one
        {"1e5000", 0},    // beyond extended precision
        {"-1e5000", 0},
        {"1e99999999999999999999999", 0},
        {std::string(6000, '9'), 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FailureOf([&] { ReadDecimal(c.text, WithDecimalSeparator(c.separator)); }),
                  "'" + c.text + "' ist kein gültiger Gleitkommawert")
            << "'" << c.text.substr(0, 40) << "'";
    }
}

TEST(ReadDecimal, MessageNamesTheTextAsPassed) {
    EXPECT_EQ(FailureOf([] { ReadDecimal(" 4,2 ", kPoint); }),
              "' 4,2 ' ist kein gültiger Gleitkommawert");
}

TEST(ReadDecimal, GivesTheExtendedValueNearestToTheText) {
    const long double minutes = ReadDecimal("4.2", kPoint);
    EXPECT_EQ(minutes, 4.2L);
    // The double nearest 4.2 lies a little above it and the extended value a little below. Times
    // 60, the former gives just over 252 and the latter just under, so truncation yields 252 or
    // 251. Reading through a double would therefore change the last expectation.
    EXPECT_LT(minutes, static_cast<long double>(4.2));  // below the double nearest 4.2
    // volatile keeps the multiplication from being folded at compile time.
    volatile long double sixty = 60;
    const long double seconds = minutes * sixty;
    EXPECT_LT(seconds, 252.0L);
    EXPECT_EQ(static_cast<long long>(seconds), 251);
}

TEST(NumberTexts, DoNotDependOnTheProcessLocale) {
    // A process locale with a decimal comma must change neither reading nor writing.
    if (std::setlocale(LC_ALL, test_platform::GermanCLocaleName()) == nullptr) {
        GTEST_SKIP() << "no German locale";
    }
    // The separator is copied at once because a later setlocale call may overwrite what localeconv
    // returned.
    const std::string decimalPoint = std::localeconv()->decimal_point;
    const std::string written = DecimalText(-1.25e-7L, kPoint);
    const long double point = ReadDecimal("0.25", kPoint);
    const std::string commaFailure = FailureOf([] { ReadDecimal("0,25", kPoint); });
    // The "C" locale is restored before the checks, since the setting applies to the whole process
    // and would reach later tests.
    std::setlocale(LC_ALL, "C");
    // Shows that the German locale really was in force; without a decimal comma the other checks
    // would prove nothing.
    EXPECT_EQ(decimalPoint, ",");
    EXPECT_EQ(written, "-1.25E-7");
    EXPECT_EQ(point, 0.25L);
    EXPECT_NE(commaFailure, "");
}

// The series reach both written forms: the negative values get to 1E15 at i = 300, and the 1e-7
// series stays below 0.0001. The last one starts as doubles; i = 200 gives 60/11, or
// 5.45454545454545.
TEST(DecimalText, RoundTripsThroughReadDecimal) {
    std::vector<long double> values;
    for (int i = 1; i <= 400; ++i) {
        values.push_back(static_cast<long double>(i) / 7);
        values.push_back(1.0L / i);
        values.push_back(-static_cast<long double>(i) * 1e13L / 3);
        values.push_back(static_cast<long double>(i) * 1e-7L / 9);
        values.push_back(static_cast<long double>(60.0 / (1.0 + 0.05 * i)));
    }
    for (const LocaleSettings &locale : {kPoint, kComma}) {
        for (long double value : values) {
            const std::string text = DecimalText(value, locale);
            EXPECT_EQ(DecimalText(ReadDecimal(text, locale), locale), text) << text;
        }
    }
}

}  // namespace
}  // namespace qor
