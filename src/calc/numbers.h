// SPDX-License-Identifier: GPL-3.0-or-later
// The number rules shared by every page: input text to number, number to
// label text, separator normalisation, the keystroke filter, and powers.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace calc {

// Raised by ParseNumber for a text that is not a number.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& text);
};

// The value of an input text in extended precision. Blanks (code 32) around
// the number, an optional sign, digits with at most one `separator`, an
// optional exponent. Throws ConversionError.
long double ParseNumber(std::string_view text, char separator);

// The significant digits a result label keeps at most.
inline constexpr int kSignificantDigits = 5;
// The most digits a result label shows before the point; a value with more
// is shown in scientific form.
inline constexpr int kMaxIntegerDigits = 5;

// The label text of a result: at most kSignificantDigits significant digits,
// exactly `decimals` digits after the separator (none, nor the separator,
// for 0), scientific form
// ("1.2346E05") when more than kMaxIntegerDigits digits stand before the
// point.
std::string FormatResult(long double value, int decimals, char separator);

// The value in printf's %g form with `digits` significant digits, its point
// written as the separator.
std::string GeneralText(long double value, int digits, char separator);

// Every '.' and ',' replaced by the separator; everything else unchanged.
std::string ChangeSeparator(std::string text, char separator);

// The keystroke filter of numeric edits: backspace and digits pass, '.' and
// ',' become the separator, anything else gives 0 (the keystroke is dropped).
char32_t CheckKey(char32_t key, char separator);

// x^y: x^0 = 1; 0^y = 0 for y > 0; a whole y of magnitude up to 2147483647
// by repeated squaring (reciprocal for negative y); otherwise exp(y ln x).
long double Power(long double x, long double y);

// The shortest text that reads back as the same value, in std::to_chars's
// form without a format: fixed or scientific ("1e+20"), whichever is
// shorter, fixed on a tie; empty for an infinity or a NaN.
std::string ShortestText(double value);
std::string ShortestText(long double value);

namespace detail {
// ShortestText through printf and strtod, for a C++ library without the
// floating-point std::to_chars.
std::string ShortestTextPrintf(double value);
std::string ShortestTextPrintf(long double value);

// A positive finite value as 0.d1...d18 x 10^exponent: eighteen significant
// digits rounded to nearest, ties to even. ToDecimal18 works in exact
// integer arithmetic where it can; ToDecimal18Printf asks the C library.
struct Decimal18 {
    char digits[18];
    int exponent;
};
Decimal18 ToDecimal18(long double value);
Decimal18 ToDecimal18Printf(long double value);
} // namespace detail

} // namespace calc
