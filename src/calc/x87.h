// SPDX-License-Identifier: GPL-3.0-or-later
// The x87 extended format in software: a 64-bit significand with its
// integer bit, a 15-bit exponent, round to nearest even, subnormals, and the
// invalid, division-by-zero and overflow flags kept in a status word of its
// own. The engine computes in it where the hardware has no such format
// (WebAssembly); on x86 it computes in the hardware's long double, and the
// tests hold this one against that bit for bit.
//
// The basic operations (+ - * /, square root, conversions) are exact
// integer arithmetic on the significands. The functions (log, exp, atan,
// sin, cos, ...) are evaluated in binary128 with guard digits and rounded
// once, so they are correctly rounded except within about 2^-100 of a
// rounding tie.
#pragma once

#include <cfloat>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace calc::x87 {

// The flags, as bits of Flags().
inline constexpr int kInvalid = 1;
inline constexpr int kDivisionByZero = 4;
inline constexpr int kOverflow = 8;

int Flags();
void ClearFlags();
void Raise(int flags);

// A long double literal is converted at compile time where long double is
// binary128, so that the engine's constants stay constexpr there.
#if LDBL_MANT_DIG == 113
#define TARVELO_X87_FROM_LONG_DOUBLE constexpr
#else
#define TARVELO_X87_FROM_LONG_DOUBLE
#endif

class Extended {
public:
    // The bytes of the x87 format in memory: the significand (bit 63 the
    // integer bit), then the sign and the biased exponent.
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;

    constexpr Extended() = default;
    Extended(double value);
    Extended(float value) : Extended(static_cast<double>(value)) {}
    // Exact from an x87 long double; a binary128 one (WebAssembly's) is
    // rounded to nearest even.
    TARVELO_X87_FROM_LONG_DOUBLE Extended(long double value);
    Extended(long long value);
    Extended(unsigned long long value);
    Extended(long value) : Extended(static_cast<long long>(value)) {}
    Extended(unsigned long value) : Extended(static_cast<unsigned long long>(value)) {}
    Extended(int value) : Extended(static_cast<long long>(value)) {}
    Extended(unsigned value) : Extended(static_cast<unsigned long long>(value)) {}

    static constexpr Extended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
        Extended e;
        e.significand = significand;
        e.signExponent = signExponent;
        return e;
    }

    // Rounded to nearest even, as the x87 unit stores a double (overflow
    // raises the flag).
    operator double() const;
    // Truncated towards zero; outside the type's range the invalid flag and
    // the lowest value, as the hardware's conversion gives.
    explicit operator long long() const;
    explicit operator int() const;
    explicit operator unsigned long long() const;
    explicit operator bool() const;
    // Exact: to the x87 long double, or to a binary128 one (WebAssembly's,
    // for printf and the like).
    explicit operator long double() const;

    bool negative() const { return signExponent >> 15; }
    int biasedExponent() const { return signExponent & 0x7fff; }

    Extended& operator+=(Extended b);
    Extended& operator-=(Extended b);
    Extended& operator*=(Extended b);
    Extended& operator/=(Extended b);
};

// Packing and rounding, shared by the operations and usable at compile time.
namespace detail {
using u128 = unsigned __int128;
inline constexpr std::uint64_t kTop = 1ULL << 63;
inline constexpr int kBias = 16383;
inline constexpr int kMaxBiased = 0x7fff;

constexpr int Clz64(std::uint64_t v) {
    return __builtin_clzll(v);
}

constexpr int Clz128(u128 v) {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    return high ? Clz64(high) : 64 + Clz64(static_cast<std::uint64_t>(v));
}

// v >> n with the bits shifted out ORed into bit 0, so that rounding still
// sees that something nonzero was lost.
constexpr u128 ShiftRightJam(u128 v, int n) {
    if (n <= 0)
        return v;
    if (n >= 128)
        return v != 0;
    const u128 lost = v & ((static_cast<u128>(1) << n) - 1);
    return (v >> n) | (lost != 0);
}

constexpr Extended Make(bool negative, int biased, std::uint64_t significand) {
    return Extended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased),
                              significand);
}

constexpr Extended Infinity(bool negative) {
    return Make(negative, kMaxBiased, kTop);
}

constexpr Extended Zero(bool negative) {
    return Make(negative, 0, 0);
}

// significand * 2^(exponent - 127) rounded to the format, to nearest even,
// bit 127 of the significand set (lower bits may carry a jammed sticky bit).
constexpr Extended RoundPack(bool negative, int exponent, u128 significand) {
    int biased = exponent + kBias;
    if (biased >= kMaxBiased) {
        Raise(kOverflow);
        return Infinity(negative);
    }
    if (biased <= 0) {
        significand = ShiftRightJam(significand, 1 - biased);
        biased = 0;
    }
    auto kept = static_cast<std::uint64_t>(significand >> 64);
    const auto rest = static_cast<std::uint64_t>(significand);
    if (rest > kTop || (rest == kTop && (kept & 1))) {
        ++kept;
        if (kept == 0) { // carried out of the significand
            kept = kTop;
            if (++biased >= kMaxBiased) {
                Raise(kOverflow);
                return Infinity(negative);
            }
        }
    }
    if (biased == 0 && (kept & kTop))
        biased = 1; // a subnormal rounded up into the normal range
    return Make(negative, biased, kept);
}

constexpr Extended FromBinary128Bits(u128 bits, int scale) {
    const bool negative = bits >> 127;
    const int biased = static_cast<int>((bits >> 112) & 0x7fff);
    const u128 fraction = bits & ((static_cast<u128>(1) << 112) - 1);
    if (biased == kMaxBiased) {
        if (fraction == 0)
            return Infinity(negative);
        return Make(negative, kMaxBiased,
                    0xC000000000000000ULL | static_cast<std::uint64_t>(fraction >> 49));
    }
    if (biased == 0) {
        if (fraction == 0)
            return Zero(negative);
        const int shift = Clz128(fraction);
        return RoundPack(negative, -16367 - shift + scale, fraction << shift);
    }
    const u128 significand = ((static_cast<u128>(1) << 112) | fraction) << 15;
    return RoundPack(negative, biased - kBias + scale, significand);
}

} // namespace detail

#if LDBL_MANT_DIG == 113
constexpr Extended::Extended(long double value)
    : Extended(detail::FromBinary128Bits(__builtin_bit_cast(detail::u128, value), 0)) {}
#endif

Extended operator+(Extended a, Extended b);
Extended operator-(Extended a, Extended b);
Extended operator*(Extended a, Extended b);
Extended operator/(Extended a, Extended b);
Extended operator-(Extended a);
inline Extended operator+(Extended a) {
    return a;
}

// Ordered comparisons raise the invalid flag for a NaN operand (as the
// x87 unit's fcomi does); == and != do not.
bool operator<(Extended a, Extended b);
bool operator>(Extended a, Extended b);
bool operator<=(Extended a, Extended b);
bool operator>=(Extended a, Extended b);
bool operator==(Extended a, Extended b);
bool operator!=(Extended a, Extended b);

// Mixed with a built-in arithmetic type, the other operand is converted to
// Extended (exactly: every double and 64-bit integer is representable).
template <class T> using IfArithmetic = std::enable_if_t<std::is_arithmetic_v<T>, Extended>;
template <class T> using IfArithmeticBool = std::enable_if_t<std::is_arithmetic_v<T>, bool>;
#define TARVELO_X87_MIXED(op)                                                                      \
    template <class T> IfArithmetic<T> operator op(Extended a, T b) {                              \
        return a op Extended(b);                                                                   \
    }                                                                                              \
    template <class T> IfArithmetic<T> operator op(T a, Extended b) {                              \
        return Extended(a) op b;                                                                   \
    }
#define TARVELO_X87_MIXED_COMPARE(op)                                                              \
    template <class T> IfArithmeticBool<T> operator op(Extended a, T b) {                          \
        return a op Extended(b);                                                                   \
    }                                                                                              \
    template <class T> IfArithmeticBool<T> operator op(T a, Extended b) {                          \
        return Extended(a) op b;                                                                   \
    }
TARVELO_X87_MIXED(+)
TARVELO_X87_MIXED(-)
TARVELO_X87_MIXED(*)
TARVELO_X87_MIXED(/)
TARVELO_X87_MIXED_COMPARE(<)
TARVELO_X87_MIXED_COMPARE(>)
TARVELO_X87_MIXED_COMPARE(<=)
TARVELO_X87_MIXED_COMPARE(>=)
TARVELO_X87_MIXED_COMPARE(==)
TARVELO_X87_MIXED_COMPARE(!=)
#undef TARVELO_X87_MIXED
#undef TARVELO_X87_MIXED_COMPARE

bool isnan(Extended x);
bool isinf(Extended x);
bool isfinite(Extended x);
bool signbit(Extended x);
bool isnormal(Extended x);
Extended fabs(Extended x);
Extended sqrt(Extended x);
Extended trunc(Extended x);
Extended floor(Extended x);
Extended ceil(Extended x);
Extended round(Extended x); // halves away from zero
Extended ldexp(Extended x, int exponent);
Extended frexp(Extended x, int* exponent);
Extended nextafter(Extended x, Extended toward);

Extended log(Extended x);
Extended log2(Extended x);
Extended log10(Extended x);
Extended exp(Extended x);
Extended pow(Extended x, Extended y);
Extended atan(Extended x);
Extended sin(Extended x);
Extended cos(Extended x);

} // namespace calc::x87

// The limits of the format, as std::numeric_limits<long double> gives them
// for the x87 unit.
template <> class std::numeric_limits<calc::x87::Extended> {
    using E = calc::x87::Extended;

public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = true;
    static constexpr bool is_iec559 = true;
    static constexpr int radix = 2;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;
    static constexpr E min() noexcept { return E::FromBits(0x0001, 0x8000000000000000ULL); }
    static constexpr E max() noexcept { return E::FromBits(0x7ffe, 0xFFFFFFFFFFFFFFFFULL); }
    static constexpr E lowest() noexcept { return E::FromBits(0xfffe, 0xFFFFFFFFFFFFFFFFULL); }
    static constexpr E epsilon() noexcept { return E::FromBits(0x3fc0, 0x8000000000000000ULL); }
    static constexpr E infinity() noexcept { return E::FromBits(0x7fff, 0x8000000000000000ULL); }
    static constexpr E quiet_NaN() noexcept { return E::FromBits(0x7fff, 0xC000000000000000ULL); }
    static constexpr E denorm_min() noexcept { return E::FromBits(0x0000, 1); }
};
