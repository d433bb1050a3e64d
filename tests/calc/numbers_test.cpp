#include "numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace calc;

namespace {

struct ParseCase {
    const char* text;
    char separator;
    long double expected;
};

class ParseNumberValid : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberValid, ReadsTheValue) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseNumber(c.text, c.separator), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseNumberValid,
    ::testing::Values(ParseCase{"  12.5  ", '.', 12.5L}, ParseCase{".", '.', 0.0L},
                      ParseCase{"5.", '.', 5.0L}, ParseCase{".5", '.', 0.5L},
                      ParseCase{"1e3", '.', 1000.0L}, ParseCase{"1E", '.', 1.0L},
                      ParseCase{"1e499", '.', 1e499L}, ParseCase{"1e0500", '.', 1e500L},
                      ParseCase{"-2.5e-3", '.', -0.0025L}, ParseCase{"+7", '.', 7.0L},
                      ParseCase{"1,5", ',', 1.5L}, ParseCase{",", ',', 0.0L},
                      ParseCase{"0.1", '.', 0.1L}, ParseCase{"5100", '.', 5100.0L},
                      ParseCase{"000123.4500", '.', 123.45L},
                      // beyond the exact fast path: 20 digits, a large scale
                      ParseCase{"12345678901234567890", '.', 12345678901234567890.0L},
                      ParseCase{"1e-30", '.', 1e-30L}, ParseCase{"1e-4999", '.', 0.0L}));

class ParseNumberInvalid : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberInvalid, RaisesConversionError) {
    const ParseCase& c = GetParam();
    EXPECT_THROW(ParseNumber(c.text, c.separator), ConversionError) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, ParseNumberInvalid,
                         ::testing::Values(ParseCase{"1e5000", '.', 0}, ParseCase{"1,5", '.', 0},
                                           ParseCase{"1.5", ',', 0}, ParseCase{"", '.', 0},
                                           ParseCase{"   ", '.', 0}, ParseCase{"-", '.', 0},
                                           ParseCase{"e5", '.', 0}, ParseCase{"1\t", '.', 0},
                                           ParseCase{"1 000", '.', 0}, ParseCase{"1.2.3", '.', 0},
                                           ParseCase{"- 5", '.', 0}, ParseCase{"1e99999", '.', 0},
                                           ParseCase{"9e4932", '.', 0}));

struct FormatCase {
    long double value;
    const char* two;   // decimals 2
    const char* three; // decimals 3
};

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
    ::testing::Values(FormatCase{0, "0.00", "0.000"}, FormatCase{0.5L, "0.50", "0.500"},
                      FormatCase{0.125L, "0.13", "0.125"}, FormatCase{0.0049L, "0.00", "0.005"},
                      FormatCase{123.4567L, "123.46", "123.460"},
                      FormatCase{1234.5678L, "1234.60", "1234.600"},
                      FormatCase{12345.678L, "12346.00", "12346.000"},
                      FormatCase{99999.996L, "1E05", "1E005"},
                      FormatCase{123456.7L, "1.2346E05", "1.2346E005"},
                      FormatCase{-1.5L, "-1.50", "-1.500"}, FormatCase{-0.004L, "0.00", "-0.004"},
                      FormatCase{-0.005L, "-0.01", "-0.005"},
                      FormatCase{1e-30L, "0.00", "0.000"}, FormatCase{1000000, "1E06", "1E006"},
                      FormatCase{9.99999e9L, "1E10", "1E010"},
                      FormatCase{1.5e300L, "1.5E300", "1.5E300"},
                      FormatCase{0.999L, "1.00", "0.999"}));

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

} // namespace
