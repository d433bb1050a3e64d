// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers.h"

#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace calc {

ConversionError::ConversionError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid floating point value") {}

namespace {

using u128 = unsigned __int128;

// Powers of ten that long double holds exactly (10^27 = 2^27 * 5^27 and
// 5^27 < 2^64), and the powers of five up to 5^27.
constexpr int kExactPowers = 27;

long double ExactPowerOfTen(int n) {
    static const long double table[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                        1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                        1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                        1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    return table[n];
}

constexpr std::uint64_t kPowersOfFive[kExactPowers + 1] = {1ULL,
                                                           5ULL,
                                                           25ULL,
                                                           125ULL,
                                                           625ULL,
                                                           3125ULL,
                                                           15625ULL,
                                                           78125ULL,
                                                           390625ULL,
                                                           1953125ULL,
                                                           9765625ULL,
                                                           48828125ULL,
                                                           244140625ULL,
                                                           1220703125ULL,
                                                           6103515625ULL,
                                                           30517578125ULL,
                                                           152587890625ULL,
                                                           762939453125ULL,
                                                           3814697265625ULL,
                                                           19073486328125ULL,
                                                           95367431640625ULL,
                                                           476837158203125ULL,
                                                           2384185791015625ULL,
                                                           11920928955078125ULL,
                                                           59604644775390625ULL,
                                                           298023223876953125ULL,
                                                           1490116119384765625ULL,
                                                           7450580596923828125ULL};

std::uint64_t PowerOfFive(int n) {
    return kPowersOfFive[n];
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

long double ParseNumber(std::string_view text, char separator) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < n && text[i] == ' ')
            ++i;
    };
    auto invalid = [&]() -> long double { throw ConversionError(std::string(text)); };

    skipBlanks();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    // All digits of the integer and fraction parts, leading zeros dropped.
    std::string digits;
    std::uint64_t mantissa = 0;
    bool consumed = false;
    int fractionDigits = 0;
    auto takeDigits = [&](bool fraction) {
        while (i < n && IsDigit(text[i])) {
            consumed = true;
            if (!(digits.empty() && text[i] == '0'))
                digits.push_back(text[i]);
            if (digits.size() <= 19 && !digits.empty())
                mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
            if (fraction)
                ++fractionDigits;
            ++i;
        }
    };
    takeDigits(false);
    if (i < n && text[i] == separator) {
        consumed = true;
        ++i;
        takeDigits(true);
    }
    if (!consumed)
        return invalid();

    long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        while (i < n && IsDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    skipBlanks();
    if (i != n)
        return invalid();

    long double value;
    const long scale = exponent - fractionDigits;
    if (digits.empty()) {
        value = 0;
    } else if (digits.size() <= 19 && scale >= -kExactPowers && scale <= kExactPowers) {
        // Both operands are exact, so one operation rounds correctly.
        const long double m = static_cast<long double>(mantissa);
        value = scale >= 0 ? m * ExactPowerOfTen(static_cast<int>(scale))
                           : m / ExactPowerOfTen(static_cast<int>(-scale));
    } else {
        // Digits and a decimal exponent, no decimal point: the C library's
        // correctly rounded conversion, whatever the process locale.
        std::string literal = digits + "e" + std::to_string(scale);
        errno = 0;
        value = std::strtold(literal.c_str(), nullptr);
        if (std::isinf(value))
            return invalid();
    }
    return negative ? -value : value;
}

namespace {
using detail::Decimal18;

// Exact integer arithmetic on the 64-bit mantissa for the usual range of
// results (1e-9 to 1e45); returns false outside it.
bool FastDecimal18(long double v, Decimal18& out) {
    // The x87 format: a 64-bit mantissa with its integer bit, then sign and
    // a 15-bit biased exponent. Read directly, so that no rounding-mode
    // switch of a conversion is needed.
    static_assert(sizeof(long double) >= 10, "x87 extended long double expected");
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &v, sizeof v);
    std::uint64_t m;
    std::memcpy(&m, bytes, 8);
    const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7fff;
    if (biased == 0 || !(m >> 63))
        return false;                  // subnormal: far outside the range handled here
    const int e2 = biased - 16383 + 1; // v = m * 2^(e2 - 64)
    // E from the binary exponent (floor((e2 - 1) log10 2) + 1, low by at most
    // one), then lifted by comparing with the power of ten; near a power of
    // ten the loop below corrects it.
    int E = (((e2 - 1) * 78913) >> 18) + 1;
    if (E >= 0 && E <= kExactPowers && v >= ExactPowerOfTen(E))
        ++E;
    else if (E < 0 && E >= -kExactPowers && v * ExactPowerOfTen(-E) >= 1)
        ++E;
    const u128 low = 100000000000000000ULL;   // 10^17
    const u128 high = 1000000000000000000ULL; // 10^18
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int q = 18 - E; // want round(v * 10^q), between 10^17 and 10^18
        if (q > kExactPowers || q < -kExactPowers)
            return false;
        u128 floorPart;
        int half; // remainder compared with one half: -1, 0, 1
        bool tooBig = false;
        if (q >= 0) {
            const u128 p = static_cast<u128>(m) * PowerOfFive(q);
            const int shift = -(e2 - 64 + q);
            if (shift <= 0) {
                tooBig = true;
                floorPart = 0;
                half = 0;
            } else if (shift >= 127) {
                floorPart = 0;
                half = -1;
            } else {
                floorPart = p >> shift;
                const u128 rem = p & ((static_cast<u128>(1) << shift) - 1);
                const u128 halfUnit = static_cast<u128>(1) << (shift - 1);
                half = rem < halfUnit ? -1 : (rem == halfUnit ? 0 : 1);
            }
        } else {
            const int t = -q;
            const int x = e2 - 64 - t;
            u128 num = m, den = PowerOfFive(t);
            if (x >= 0) {
                if (x > 63) {
                    tooBig = true;
                } else {
                    num <<= x;
                }
            } else {
                den <<= -x;
            }
            if (tooBig) {
                floorPart = 0;
                half = 0;
            } else {
                floorPart = num / den;
                const u128 rem2 = (num % den) * 2;
                half = rem2 < den ? -1 : (rem2 == den ? 0 : 1);
            }
        }
        if (tooBig || floorPart >= high) {
            ++E;
            continue;
        }
        if (floorPart < low) {
            --E;
            continue;
        }
        u128 n = floorPart;
        if (half > 0 || (half == 0 && (n & 1)))
            ++n;
        if (n == high) {
            n = low;
            ++E;
        }
        auto d = static_cast<std::uint64_t>(n);
        for (int k = 17; k >= 0; --k) {
            out.digits[k] = static_cast<char>('0' + d % 10);
            d /= 10;
        }
        out.exponent = E;
        return true;
    }
    return false;
}

} // namespace

Decimal18 detail::ToDecimal18Printf(long double v) {
    Decimal18 d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", v); // d.ddddddddddddddddde+XX
    d.digits[0] = buf[0];
    for (int k = 1; k < 18; ++k)
        d.digits[k] = buf[k + 1];
    d.exponent = std::atoi(buf + 20) + 1;
    return d;
}

Decimal18 detail::ToDecimal18(long double v) {
    Decimal18 d;
    return FastDecimal18(v, d) ? d : ToDecimal18Printf(v);
}

namespace {

std::string ZeroText(int decimals, char separator) {
    std::string s = "0";
    if (decimals > 0)
        s.push_back(separator);
    s.append(static_cast<std::size_t>(decimals), '0');
    return s;
}

} // namespace

std::string FormatResult(long double value, int decimals, char separator) {
    if (!std::isfinite(value))
        return std::string();
    if (value == 0)
        return ZeroText(decimals, separator);
    const bool negative = value < 0;
    Decimal18 d = detail::ToDecimal18(std::fabs(value));
    int E = d.exponent;
    const int k = E + decimals;
    if (k < 0)
        return ZeroText(decimals, separator);

    char kept[kSignificantDigits + 1];
    int count = k < kSignificantDigits ? k : kSignificantDigits;
    if (count == 0) {
        if (d.digits[0] < '5')
            return ZeroText(decimals, separator);
        kept[0] = '1';
        count = 1;
        ++E;
    } else {
        for (int j = 0; j < count; ++j)
            kept[j] = d.digits[j];
        if (d.digits[count] >= '5') {
            int j = count - 1;
            while (j >= 0 && kept[j] == '9')
                kept[j--] = '0';
            if (j >= 0) {
                ++kept[j];
            } else {
                kept[0] = '1';
                count = 1;
                ++E;
            }
        }
    }
    while (count > 0 && kept[count - 1] == '0')
        --count;
    if (count == 0)
        return ZeroText(decimals, separator);

    std::string s;
    if (negative)
        s.push_back('-');
    if (E > kMaxIntegerDigits) {
        s.push_back(kept[0]);
        if (count > 1) {
            s.push_back(separator);
            s.append(kept + 1, static_cast<std::size_t>(count - 1));
        }
        s.push_back('E');
        std::string power = std::to_string(E - 1);
        if (static_cast<int>(power.size()) < decimals)
            s.append(static_cast<std::size_t>(decimals) - power.size(), '0');
        s += power;
        return s;
    }
    int next = 0; // next kept digit to write
    if (E <= 0) {
        s.push_back('0');
    } else {
        for (int j = 0; j < E; ++j)
            s.push_back(next < count ? kept[next++] : '0');
    }
    if (decimals > 0) // a count shows no separator
        s.push_back(separator);
    int written = 0;
    if (E < 0) {
        const int zeros = -E < decimals ? -E : decimals;
        s.append(static_cast<std::size_t>(zeros), '0');
        written = zeros;
    }
    for (; written < decimals; ++written)
        s.push_back(next < count ? kept[next++] : '0');
    return s;
}

std::string GeneralText(long double value, int digits, char separator) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lg", digits, value);
    return ChangeSeparator(buffer, separator);
}

std::string ChangeSeparator(std::string text, char separator) {
    for (char& c : text)
        if (c == '.' || c == ',')
            c = separator;
    return text;
}

char32_t CheckKey(char32_t key, char separator) {
    if (key == 8 || (key >= U'0' && key <= U'9'))
        return key;
    if (key == U',' || key == U'.')
        return static_cast<char32_t>(static_cast<unsigned char>(separator));
    return 0;
}

namespace {

template <class T> T ReadBack(const char* text);
template <> double ReadBack<double>(const char* text) {
    return std::strtod(text, nullptr);
}
template <> long double ReadBack<long double>(const char* text) {
    return std::strtold(text, nullptr);
}

template <class T> std::string ShortestPrintf(T value) {
    if (!std::isfinite(value))
        return std::string();
    constexpr bool extended = sizeof(T) > sizeof(double);
    constexpr int kMaxDigits = extended ? 40 : 17;
    char buf[96];
    const bool negative = std::signbit(value);
    // The decimal digits of the magnitude with the exponent of the first.
    std::string significant;
    int exponent = 0;
    auto split = [&](int digits) {
        if (extended)
            std::snprintf(buf, sizeof buf, "%.*Le", digits - 1,
                          static_cast<long double>(std::fabs(value)));
        else
            std::snprintf(buf, sizeof buf, "%.*e", digits - 1,
                          static_cast<double>(std::fabs(value)));
        significant.clear();
        const char* p = buf;
        for (; *p != 'e'; ++p)
            if (*p != '.')
                significant.push_back(*p);
        exponent = std::atoi(p + 1);
    };
    auto readsBack = [&] {
        std::string text =
            significant.substr(0, 1) + "." + significant.substr(1) + "e" + std::to_string(exponent);
        return std::fabs(ReadBack<T>(text.c_str())) == std::fabs(value);
    };
    // A digit string one unit of its last place up or down (same length).
    auto step = [&](int direction) {
        std::string d = significant;
        int i = static_cast<int>(d.size()) - 1;
        if (direction > 0) {
            while (i >= 0 && d[i] == '9')
                d[i--] = '0';
            if (i < 0) {
                d.insert(d.begin(), '1');
                d.pop_back();
                ++exponent;
            } else {
                ++d[i];
            }
        } else {
            while (i >= 0 && d[i] == '0')
                d[i--] = '9';
            --d[i];
            if (d[0] == '0' && d.size() > 1) {
                d.erase(d.begin());
                d.push_back('9');
                --exponent;
            }
        }
        significant = d;
    };
    for (int digits = 1;; ++digits) {
        split(digits);
        if (digits >= kMaxDigits || readsBack())
            break;
        // Beside a power of two the nearer neighbour is below, so a decimal
        // a step further from the value may read back when the nearest
        // does not.
        const std::string nearest = significant;
        const int nearestExponent = exponent;
        step(1);
        if (readsBack())
            break;
        significant = nearest;
        exponent = nearestExponent;
        if (significant != std::string(significant.size(), '0') && significant[0] != '0') {
            step(-1);
            if (significant[0] != '0' && readsBack())
                break;
        }
        significant = nearest;
        exponent = nearestExponent;
    }
    while (significant.size() > 1 && significant.back() == '0')
        significant.pop_back();
    const int count = static_cast<int>(significant.size());
    std::string scientific = significant.substr(0, 1);
    if (count > 1)
        scientific += "." + significant.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    scientific += power;
    std::string fixed;
    if (value == 0) {
        fixed = "0";
    } else if (exponent >= count - 1) {
        // A whole number is written with all its digits, exact (as long as
        // the shortest digits padded with zeros).
        if (extended)
            std::snprintf(buf, sizeof buf, "%.0Lf",
                          static_cast<long double>(value < 0 ? -value : value));
        else
            std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value < 0 ? -value : value));
        fixed = buf;
    } else if (exponent >= 0) {
        fixed = significant.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                significant.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + significant;
    }
    const std::string& chosen = scientific.size() < fixed.size() ? scientific : fixed;
    return negative ? "-" + chosen : chosen;
}

template <class T> std::string Shortest(T value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    if (!std::isfinite(value))
        return std::string();
    char buf[128];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
#else
    return ShortestPrintf(value);
#endif
}

} // namespace

std::string ShortestText(double value) {
    return Shortest(value);
}

std::string ShortestText(long double value) {
    return Shortest(value);
}

std::string detail::ShortestTextPrintf(double value) {
    return ShortestPrintf(value);
}

std::string detail::ShortestTextPrintf(long double value) {
    return ShortestPrintf(value);
}

namespace {

// e^v. An overflow raises the overflow flag, as IEEE 754 has it and glibc's
// expl does; MinGW's raises only "inexact" and returns infinity, so the
// fault surfaced later as a division by zero. Raised here, a fault reads the
// same on Windows as on Linux ("Floating point overflow").
long double Exp(long double v) {
    const long double e = std::exp(v);
#ifdef _WIN32
    if (std::isinf(e) && std::isfinite(v))
        std::feraiseexcept(FE_OVERFLOW);
#endif
    return e;
}

} // namespace

long double Power(long double x, long double y) {
    if (y == 0)
        return 1;
    if (x == 0 && y > 0)
        return 0;
    if (y == std::trunc(y) && std::fabs(y) <= 2147483647.0L) {
        const long long exponent = static_cast<long long>(y);
        unsigned long long n = static_cast<unsigned long long>(exponent < 0 ? -exponent : exponent);
        long double base = x;
        long double result = 1;
        while (n > 0) {
            while ((n & 1) == 0) {
                n >>= 1;
                base *= base;
            }
            --n;
            result *= base;
        }
        return exponent < 0 ? 1 / result : result;
    }
    return Exp(y * std::log(x));
}

} // namespace calc
