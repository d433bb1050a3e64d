// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_text.h"
#include "numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

using namespace calc;

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    char separator;
    long double expected;
};

// The name alone, as in every table: test discovery reads the printed row,
// and a text of its own could end in a backslash, which joins lines there.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseNumberValid : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberValid, ReadsTheValue) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseNumber(c.text, c.separator), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseNumberValid,
    ::testing::Values(
        ParseCase{"SpacesAround", "  12.5  ", '.', 12.5L},
        ParseCase{"SeparatorAlone", ".", '.', 0.0L}, ParseCase{"SeparatorLast", "5.", '.', 5.0L},
        ParseCase{"SeparatorFirst", ".5", '.', 0.5L}, ParseCase{"Exponent", "1e3", '.', 1000.0L},
        ParseCase{"ExponentWithoutDigits", "1E", '.', 1.0L},
        ParseCase{"LargeExponent", "1e499", '.', 1e499L},
        ParseCase{"ExponentLeadingZero", "1e0500", '.', 1e500L},
        ParseCase{"NegativeNegativeExponent", "-2.5e-3", '.', -0.0025L},
        ParseCase{"PlusSign", "+7", '.', 7.0L}, ParseCase{"Comma", "1,5", ',', 1.5L},
        ParseCase{"CommaAlone", ",", ',', 0.0L}, ParseCase{"OneTenth", "0.1", '.', 0.1L},
        ParseCase{"Integer", "5100", '.', 5100.0L},
        ParseCase{"LeadingAndTrailingZeros", "000123.4500", '.', 123.45L},
        // beyond the exact fast path: 20 digits, a large scale
        ParseCase{"TwentyDigits", "12345678901234567890", '.', 12345678901234567890.0L},
        ParseCase{"SmallExponent", "1e-30", '.', 1e-30L},
        ParseCase{"UnderflowToZero", "1e-4999", '.', 0.0L}),
    [](const auto& info) { return std::string(info.param.name); });

class ParseNumberInvalid : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberInvalid, RaisesConversionError) {
    const ParseCase& c = GetParam();
    EXPECT_THROW(ParseNumber(c.text, c.separator), ConversionError) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseNumberInvalid,
    ::testing::Values(
        ParseCase{"ExponentBeyondRange", "1e5000", '.', 0},
        ParseCase{"CommaForPoint", "1,5", '.', 0}, ParseCase{"PointForComma", "1.5", ',', 0},
        ParseCase{"Empty", "", '.', 0}, ParseCase{"OnlySpaces", "   ", '.', 0},
        ParseCase{"SignAlone", "-", '.', 0}, ParseCase{"NoMantissa", "e5", '.', 0},
        ParseCase{"Tab", "1\t", '.', 0}, ParseCase{"InnerSpace", "1 000", '.', 0},
        ParseCase{"TwoSeparators", "1.2.3", '.', 0}, ParseCase{"SpaceAfterSign", "- 5", '.', 0},
        ParseCase{"HugeExponent", "1e99999", '.', 0}, ParseCase{"AboveTheRange", "9e4932", '.', 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    long double value;
    const char* two;   // decimals 2
    const char* three; // decimals 3
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatResultTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatResultTable, GivesTheLabelText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatResult(c.value, 2, '.'), c.two);
    EXPECT_EQ(FormatResult(c.value, 3, '.'), c.three);
    // The other separator changes nothing but the separator.
    EXPECT_EQ(FormatResult(c.value, 2, ','), ChangeSeparator(c.two, ','));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatResultTable,
    ::testing::Values(FormatCase{"Zero", 0, "0.00", "0.000"},
                      FormatCase{"Half", 0.5L, "0.50", "0.500"},
                      FormatCase{"OneEighth", 0.125L, "0.13", "0.125"},
                      FormatCase{"BelowHalfAHundredth", 0.0049L, "0.00", "0.005"},
                      FormatCase{"ThreeIntegerDigits", 123.4567L, "123.46", "123.460"},
                      FormatCase{"FourIntegerDigits", 1234.5678L, "1234.60", "1234.600"},
                      FormatCase{"FiveIntegerDigits", 12345.678L, "12346.00", "12346.000"},
                      FormatCase{"RoundsUpToSixDigits", 99999.996L, "1E05", "1E005"},
                      FormatCase{"SixIntegerDigits", 123456.7L, "1.2346E05", "1.2346E005"},
                      FormatCase{"Negative", -1.5L, "-1.50", "-1.500"},
                      FormatCase{"NegativeRoundsToZero", -0.004L, "0.00", "-0.004"},
                      FormatCase{"NegativeHalfAHundredth", -0.005L, "-0.01", "-0.005"},
                      FormatCase{"Tiny", 1e-30L, "0.00", "0.000"},
                      FormatCase{"Million", 1000000, "1E06", "1E006"},
                      FormatCase{"RoundsUpToElevenDigits", 9.99999e9L, "1E10", "1E010"},
                      FormatCase{"ThreeExponentDigits", 1.5e300L, "1.5E300", "1.5E300"},
                      FormatCase{"RoundsUpToOne", 0.999L, "1.00", "0.999"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatResult, ACountWithoutDecimalsHasNoSeparator) {
    EXPECT_EQ(FormatResult(59, 0, '.'), "59");
    EXPECT_EQ(FormatResult(59.5L, 0, ','), "60");
    EXPECT_EQ(FormatResult(0.4L, 0, '.'), "0");
    EXPECT_EQ(FormatResult(0, 0, ','), "0");
    EXPECT_EQ(FormatResult(123456, 0, '.'), "1.2346E5"); // the exponent as wide as the decimals
}

TEST(FormatResult, SeparatorComma) {
    EXPECT_EQ(FormatResult(1234.5678L, 2, ','), "1234,60");
    EXPECT_EQ(FormatResult(123456.7L, 2, ','), "1,2346E05");
}

// The 18 digits from exact integer arithmetic must agree with the C
// library's correctly rounded conversion across the whole range.
TEST(Decimal18, AgreesWithPrintf) {
    std::mt19937_64 rng(20261220);
    std::uniform_real_distribution<double> exponent(-40, 60);
    std::uniform_real_distribution<double> mantissa(1, 10);
    for (int i = 0; i < 200000; ++i) {
        long double v = static_cast<long double>(mantissa(rng)) *
                        std::pow(10.0L, std::floor(static_cast<long double>(exponent(rng))));
        if (i % 4 == 0) // nearest to round decimals, where carries happen
            v = std::nearbyint(v * 1e6L) / 1e6L;
        if (!(v > 0))
            continue;
        const detail::Decimal18 fast = detail::ToDecimal18(v);
        const detail::Decimal18 slow = detail::ToDecimal18Printf(v);
        ASSERT_EQ(std::string(fast.digits, 18), std::string(slow.digits, 18)) << (double)v;
        ASSERT_EQ(fast.exponent, slow.exponent) << (double)v;
    }
    for (long double v : {1.0L, 10.0L, 1e17L, 1e18L, 1e-9L, 999999999999999999.5L, 0.1L}) {
        const detail::Decimal18 fast = detail::ToDecimal18(v);
        const detail::Decimal18 slow = detail::ToDecimal18Printf(v);
        EXPECT_EQ(std::string(fast.digits, 18), std::string(slow.digits, 18)) << (double)v;
        EXPECT_EQ(fast.exponent, slow.exponent) << (double)v;
    }
}

// (With glibc's printf and strtod, which are correctly rounded; MinGW's are
// not, and it has the floating-point to_chars anyway.)
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && defined(__GLIBC__)
// The printf fallback of ShortestText gives std::to_chars's text, digits and
// form alike: random doubles and long doubles over the whole range, powers
// of two (whose lower neighbour is nearer), the limits, whole numbers at the
// point where the scientific form becomes shorter.
TEST(ShortestText, PrintfFallbackGivesToCharsText) {
    std::vector<double> doubles = {0.0,
                                   -0.0,
                                   1.0,
                                   0.1,
                                   0.3,
                                   1e22,
                                   1e21,
                                   123456.0,
                                   1e-7,
                                   1.5e-7,
                                   5e-324,
                                   DBL_MIN,
                                   DBL_MAX,
                                   100000000000000000000.0,
                                   9007199254740993.0};
    std::vector<long double> extended = {LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN,
                                         1e-320L,  2.5e602L, -3e-4000L};
    std::mt19937_64 rng(5);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            doubles.push_back(d);
        doubles.push_back(std::ldexp(1.0, static_cast<int>(rng() % 2098) - 1074));
        doubles.push_back(static_cast<double>(rng() % 100000000) *
                          std::pow(10.0, static_cast<int>(rng() % 40) - 20));
        if (i % 10 == 0)
            extended.push_back(std::ldexp(static_cast<long double>(rng() | 1ULL << 63),
                                          static_cast<int>(rng() % 32000) - 16000));
    }
    for (double d : doubles) {
        char buf[64];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
        ASSERT_EQ(ec, std::errc());
        ASSERT_EQ(calc::detail::ShortestTextPrintf(d), std::string(buf, end)) << buf;
    }
    for (long double v : extended) {
        char buf[96];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        ASSERT_EQ(ec, std::errc());
        ASSERT_EQ(calc::detail::ShortestTextPrintf(v), std::string(buf, end)) << buf;
    }
    EXPECT_EQ(calc::ShortestText(HUGE_VAL), "");
    EXPECT_EQ(calc::ShortestText(static_cast<long double>(NAN)), "");
}
#endif

TEST(ChangeSeparator, ReplacesBothSeparators) {
    EXPECT_EQ(ChangeSeparator("1.5", ','), "1,5");
    EXPECT_EQ(ChangeSeparator("1,2.3", ','), "1,2,3");
    EXPECT_EQ(ChangeSeparator("1,5", '.'), "1.5");
    EXPECT_EQ(ChangeSeparator("", ','), "");
    EXPECT_EQ(ChangeSeparator("Каркас", ','), "Каркас");
}

TEST(CheckKey, PassesDigitsBackspaceAndSeparators) {
    for (char32_t c = U'0'; c <= U'9'; ++c)
        EXPECT_EQ(CheckKey(c, ','), c);
    EXPECT_EQ(CheckKey(8, '.'), 8u);
    EXPECT_EQ(CheckKey(U'.', ','), U',');
    EXPECT_EQ(CheckKey(U',', '.'), U'.');
    for (char32_t dropped : {U'-', U'e', U'E', U' ', char32_t(22), char32_t(13), U'+', U'ж'})
        EXPECT_EQ(CheckKey(dropped, '.'), 0u) << static_cast<unsigned>(dropped);
}

TEST(Power, FollowsTheRulesInOrder) {
    EXPECT_EQ(Power(0, 0), 1.0L);
    EXPECT_EQ(Power(0, 0.2L), 0.0L);
    const long double x = 0.001L;
    EXPECT_EQ(Power(x, 4), (x * x) * (x * x)); // squaring twice
    EXPECT_EQ(Power(2, -3), 0.125L);
    EXPECT_EQ(Power(-2, 3), -8.0L);
    EXPECT_EQ(Power(10, 0.05L), std::exp(0.05L * std::log(10.0L)));
    EXPECT_TRUE(std::isnan(Power(-2, 0.5L)));
}

// The error box adds a full stop after a last character whose code is
// above that of '.', and none after '.' or anything below it.
TEST(ErrorBoxText, FullStopOnlyAfterCharactersAboveThePoint) {
    const std::pair<const char*, const char*> cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"Unable to write to /tmp/a.ini", "Unable to write to /tmp/a.ini."},
        {"Stop!", "Stop!"}, // '!' is below '.'
        {"Done.", "Done."},
        {"a,", "a,"},  // ',' is below '.'
        {"a-", "a-"},  // '-' is the code just below '.'
        {"a/", "a/."}, // '/' is the code just above it
        {"x 1", "x 1."},
        {"trailing blank ", "trailing blank "},
        {"Ошибка", "Ошибка."}, // a letter of two UTF-8 bytes
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorBoxText(message), shown) << '"' << message << '"';
}

} // namespace
