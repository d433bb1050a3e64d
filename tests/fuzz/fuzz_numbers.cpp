// SPDX-License-Identifier: GPL-3.0-or-later
// Any text through ParseNumber with either separator: a conversion error or
// a value, nothing else. A value's label texts (2 and 3 decimals) must have
// the label form and read back to the value within the rounding of that
// form: kSignificantDigits significant digits and `decimals` decimals.
#include "numbers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what, std::string_view input, long double value,
                       const std::string& text, char separator, int decimals) {
    std::fprintf(stderr,
                 "%s\n  input: \"%.*s\"\n  value: %.21Lg\n  text: \"%s\"\n"
                 "  separator: '%c'  decimals: %d\n",
                 what, static_cast<int>(input.size()), input.data(), value, text.c_str(), separator,
                 decimals);
    std::abort();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// -?D+sepD{decimals} or -?D(sepD+)?ED{decimals,}
bool HasLabelForm(const std::string& s, char separator, int decimals) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    const std::size_t intStart = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    const std::size_t intDigits = i - intStart;
    if (intDigits == 0)
        return false;
    std::size_t fracDigits = 0;
    bool hasSeparator = false;
    if (i < s.size() && s[i] == separator) {
        hasSeparator = true;
        ++i;
        const std::size_t fracStart = i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        fracDigits = i - fracStart;
    }
    if (i == s.size()) // fixed form
        return hasSeparator && fracDigits == static_cast<std::size_t>(decimals) &&
               intDigits <= calc::kMaxIntegerDigits;
    if (s[i] != 'E' || intDigits != 1 || s[intStart] == '0' || (hasSeparator && fracDigits == 0) ||
        fracDigits > calc::kSignificantDigits - 1)
        return false;
    ++i;
    const std::size_t expStart = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i == s.size() && i - expStart >= static_cast<std::size_t>(decimals);
}

// The largest error the label form allows for `value`: half a unit of the
// last place kept, which is the `decimals`-th decimal or the last significant
// digit kept, whichever is coarser.
long double AllowedError(long double value, int decimals) {
    const long double magnitude = std::fabs(value);
    const long double lastDecimal = std::pow(10.0L, -decimals);
    if (magnitude == 0)
        return 0;
    // 10^(E-1) <= magnitude < 10^E; near a power of ten log10 may miss by
    // one, so take the coarser place there.
    const long double lg = std::log10(magnitude);
    long double E = std::floor(lg) + 1;
    if (lg - std::floor(lg) > 1 - 1e-9L)
        E += 1;
    const long double lastSignificant = std::pow(10.0L, E - calc::kSignificantDigits);
    const long double place = lastSignificant > lastDecimal ? lastSignificant : lastDecimal;
    // The eighteen-digit rounding before the label's own, and the parse.
    return place / 2 * (1 + 1e-12L) + magnitude * 1e-16L;
}

void CheckValue(std::string_view input, long double value, char separator) {
    if (!std::isfinite(value))
        Fail("ParseNumber gave a value that is not finite", input, value, "", separator, 0);
    for (int decimals : {2, 3}) {
        const std::string text = calc::FormatResult(value, decimals, separator);
        if (!HasLabelForm(text, separator, decimals))
            Fail("FormatResult gave a text not of the label form", input, value, text, separator,
                 decimals);
        long double back;
        try {
            back = calc::ParseNumber(text, separator);
        } catch (const calc::ConversionError&) {
            Fail("ParseNumber rejected a text of FormatResult", input, value, text, separator,
                 decimals);
        }
        if (!(std::fabs(back - value) <= AllowedError(value, decimals)))
            Fail("FormatResult's text reads back too far from the value", input, value, text,
                 separator, decimals);
        if (back == 0 && text[0] == '-')
            Fail("a zero label carries a minus sign", input, value, text, separator, decimals);
        if (back != 0 && (back < 0) != (value < 0))
            Fail("the label's sign differs from the value's", input, value, text, separator,
                 decimals);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (char separator : {'.', ','}) {
        long double value;
        try {
            value = calc::ParseNumber(input, separator);
        } catch (const calc::ConversionError&) {
            continue;
        }
        CheckValue(input, value, separator);
    }
    return 0;
}
