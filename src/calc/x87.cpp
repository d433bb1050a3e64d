// SPDX-License-Identifier: GPL-3.0-or-later
#include "x87.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace calc::x87 {

namespace {

using u128 = unsigned __int128;
using detail::Clz128;
using detail::Clz64;
using detail::Infinity;
using detail::kBias;
using detail::kMaxBiased;
using detail::kTop;
using detail::Make;
using detail::RoundPack;
using detail::ShiftRightJam;
using detail::Zero;

int g_flags = 0;

// The x87 unit's default NaN ("real indefinite"), the result of an invalid
// operation.
Extended Indefinite() {
    return Make(true, kMaxBiased, 0xC000000000000000ULL);
}

Extended InvalidResult() {
    Raise(kInvalid);
    return Indefinite();
}

bool IsNan(Extended x) {
    return x.biasedExponent() == kMaxBiased && (x.significand << 1) != 0;
}

bool IsInf(Extended x) {
    return x.biasedExponent() == kMaxBiased && (x.significand << 1) == 0;
}

bool IsZero(Extended x) {
    return x.biasedExponent() == 0 && x.significand == 0;
}

// A NaN operand's result: the NaN quieted; of two NaNs, the one with the
// larger significand. A signalling NaN raises the invalid flag.
Extended PropagateNan(Extended a, Extended b) {
    const bool an = IsNan(a), bn = IsNan(b);
    if ((an && !(a.significand & (1ULL << 62))) || (bn && !(b.significand & (1ULL << 62))))
        Raise(kInvalid);
    // Of equal significands, the positive one (whichever operand it is).
    Extended r = an ? a : b;
    if (an && bn &&
        ((b.significand << 1) > (a.significand << 1) ||
         ((b.significand << 1) == (a.significand << 1) && !b.negative())))
        r = b;
    r.significand |= 3ULL << 62;
    return r;
}

// A finite nonzero value as significand * 2^(exponent - 63), the
// significand's bit 63 set.
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Unpacked Unpack(Extended x) {
    Unpacked u{x.negative(), x.biasedExponent() - kBias, x.significand};
    if (x.biasedExponent() == 0) {
        const int shift = Clz64(x.significand);
        u.significand <<= shift;
        u.exponent = 1 - kBias - shift;
    }
    return u;
}

Extended AddMagnitudes(Extended a, Extended b, bool subtract) {
    const bool bNegative = b.negative() != subtract;
    if (IsNan(a) || IsNan(b))
        return PropagateNan(a, b);
    if (IsInf(a) || IsInf(b)) {
        if (IsInf(a) && IsInf(b) && a.negative() != bNegative)
            return InvalidResult();
        return IsInf(a) ? a : Infinity(bNegative);
    }
    if (IsZero(b)) {
        if (IsZero(a))
            return Zero(a.negative() && bNegative);
        return a;
    }
    if (IsZero(a))
        return Make(bNegative, b.biasedExponent(), b.significand);
    Unpacked x = Unpack(a), y = Unpack(b);
    y.negative = bNegative;
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand))
        std::swap(x, y);
    const u128 big = static_cast<u128>(x.significand) << 63;
    const u128 small =
        ShiftRightJam(static_cast<u128>(y.significand) << 63, x.exponent - y.exponent);
    const u128 sum = x.negative == y.negative ? big + small : big - small;
    if (sum == 0)
        return Zero(false);
    const int shift = Clz128(sum);
    return RoundPack(x.negative, x.exponent + 1 - shift, sum << shift);
}

// Ordering key of a non-NaN value: sign and magnitude (zeros equal).
int Compare(Extended a, Extended b) {
    if (IsZero(a) && IsZero(b))
        return 0;
    const u128 ma = (static_cast<u128>(a.biasedExponent()) << 64) | a.significand;
    const u128 mb = (static_cast<u128>(b.biasedExponent()) << 64) | b.significand;
    const int magnitude = ma < mb ? -1 : (ma > mb ? 1 : 0);
    if (a.negative() != b.negative())
        return a.negative() ? -1 : 1;
    return a.negative() ? -magnitude : magnitude;
}

bool Ordered(Extended a, Extended b) {
    if (IsNan(a) || IsNan(b)) {
        Raise(kInvalid);
        return false;
    }
    return true;
}

Extended FromMagnitude(bool negative, unsigned long long magnitude) {
    if (magnitude == 0)
        return Zero(false);
    const int shift = Clz64(magnitude);
    return Make(negative, kBias + 63 - shift, magnitude << shift);
}

// The integer part of a finite value, truncated; sets *inexact.
Extended Truncate(Extended x, bool* fractional) {
    *fractional = false;
    if (!isfinite(x) || IsZero(x))
        return x;
    const int e = x.biasedExponent() - kBias;
    if (e >= 63)
        return x;
    if (e < 0) {
        *fractional = true;
        return Zero(x.negative());
    }
    const std::uint64_t mask = ~0ULL >> (e + 1); // the fraction's bits
    *fractional = (x.significand & mask) != 0;
    return Make(x.negative(), x.biasedExponent(), x.significand & ~mask);
}

} // namespace

int Flags() {
    return g_flags;
}

void ClearFlags() {
    g_flags = 0;
}

void Raise(int flags) {
    g_flags |= flags;
}

Extended::Extended(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
    if (biased == 0x7ff) {
        std::uint64_t s = kTop | (fraction << 11);
        if (fraction != 0 && !(fraction & (1ULL << 51))) {
            Raise(kInvalid); // a signalling NaN is quieted on loading
            s |= 1ULL << 62;
        }
        *this = Make(negative, kMaxBiased, s);
    } else if (biased == 0) {
        if (fraction == 0) {
            *this = Zero(negative);
        } else {
            const int shift = Clz64(fraction);
            *this = Make(negative, kBias - 1011 - shift, fraction << shift);
        }
    } else {
        *this = Make(negative, biased - 1023 + kBias, kTop | (fraction << 11));
    }
}

namespace detail {
u128 ToBinary128Bits(Extended x);
} // namespace detail

#if LDBL_MANT_DIG != 113
Extended::Extended(long double value) {
#if LDBL_MANT_DIG == 64
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    std::memcpy(&significand, bytes, 8);
    signExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
#else
    *this = Extended(static_cast<double>(value));
#endif
}
#endif

Extended::Extended(long long value)
    : Extended(FromMagnitude(value < 0, value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value))) {}

Extended::Extended(unsigned long long value) : Extended(FromMagnitude(false, value)) {}

Extended::operator double() const {
    const bool neg = negative();
    std::uint64_t bits = neg ? 1ULL << 63 : 0;
    if (IsNan(*this)) {
        bits |= (0x7ffULL << 52) | (1ULL << 51) | ((significand >> 11) & ((1ULL << 52) - 1));
    } else if (IsInf(*this)) {
        bits |= 0x7ffULL << 52;
    } else if (!IsZero(*this)) {
        const Unpacked u = Unpack(*this);
        int e = u.exponent;
        if (e >= -1022) {
            std::uint64_t kept = u.significand >> 11;
            const std::uint64_t rest = u.significand & 0x7ff;
            if (rest > 0x400 || (rest == 0x400 && (kept & 1))) {
                if (++kept == (1ULL << 53)) {
                    kept >>= 1;
                    ++e;
                }
            }
            if (e > 1023) {
                Raise(kOverflow);
                bits |= 0x7ffULL << 52;
            } else {
                bits |= (static_cast<std::uint64_t>(e + 1023) << 52) | (kept & ((1ULL << 52) - 1));
            }
        } else {
            const int shift = 11 + (-1022 - e); // bits of the significand dropped
            if (shift < 66) {
                const u128 wide = static_cast<u128>(u.significand) << 62;
                const int total = shift + 62;
                auto kept = static_cast<std::uint64_t>(wide >> total);
                const u128 rest = wide & ((static_cast<u128>(1) << total) - 1);
                const u128 half = static_cast<u128>(1) << (total - 1);
                if (rest > half || (rest == half && (kept & 1)))
                    ++kept;
                bits |= kept; // 2^52 here is the smallest normal's bit pattern
            }
        }
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

Extended::operator long long() const {
    if (IsNan(*this) || IsInf(*this)) {
        Raise(kInvalid);
        return LLONG_MIN;
    }
    bool fractional;
    const Extended t = Truncate(*this, &fractional);
    if (IsZero(t))
        return 0;
    const int e = t.biasedExponent() - kBias;
    if (e > 63 || (e == 63 && !(t.negative() && t.significand == kTop))) {
        Raise(kInvalid);
        return LLONG_MIN;
    }
    const std::uint64_t magnitude = t.significand >> (63 - e);
    return t.negative() ? static_cast<long long>(0ULL - magnitude)
                        : static_cast<long long>(magnitude);
}

Extended::operator int() const {
    if (IsNan(*this) || IsInf(*this)) {
        Raise(kInvalid);
        return INT_MIN;
    }
    bool fractional;
    const Extended t = Truncate(*this, &fractional);
    const int e = t.biasedExponent() - kBias;
    if (!IsZero(t) && e >= 31 && !(e == 31 && t.negative() && t.significand == kTop)) {
        Raise(kInvalid);
        return INT_MIN;
    }
    return static_cast<int>(static_cast<long long>(t));
}

Extended::operator unsigned long long() const {
    if (*this >= Extended(9223372036854775808.0))
        return static_cast<unsigned long long>(
                   static_cast<long long>(*this - 9223372036854775808.0)) +
               (1ULL << 63);
    return static_cast<unsigned long long>(static_cast<long long>(*this));
}

Extended::operator long double() const {
    long double value;
#if LDBL_MANT_DIG == 64
    unsigned char bytes[sizeof value] = {};
    std::memcpy(bytes, &significand, 8);
    bytes[8] = static_cast<unsigned char>(signExponent);
    bytes[9] = static_cast<unsigned char>(signExponent >> 8);
    std::memcpy(&value, bytes, sizeof value);
#elif LDBL_MANT_DIG == 113
    const u128 bits = detail::ToBinary128Bits(*this);
    std::memcpy(&value, &bits, sizeof value);
#else
    value = static_cast<double>(*this);
#endif
    return value;
}

Extended::operator bool() const {
    return !IsZero(*this);
}

Extended& Extended::operator+=(Extended b) {
    return *this = *this + b;
}
Extended& Extended::operator-=(Extended b) {
    return *this = *this - b;
}
Extended& Extended::operator*=(Extended b) {
    return *this = *this * b;
}
Extended& Extended::operator/=(Extended b) {
    return *this = *this / b;
}

Extended operator+(Extended a, Extended b) {
    return AddMagnitudes(a, b, false);
}

Extended operator-(Extended a, Extended b) {
    return AddMagnitudes(a, b, true);
}

Extended operator-(Extended a) {
    a.signExponent ^= 0x8000;
    return a;
}

Extended operator*(Extended a, Extended b) {
    const bool negative = a.negative() != b.negative();
    if (IsNan(a) || IsNan(b))
        return PropagateNan(a, b);
    if (IsInf(a) || IsInf(b)) {
        if (IsZero(a) || IsZero(b))
            return InvalidResult();
        return Infinity(negative);
    }
    if (IsZero(a) || IsZero(b))
        return Zero(negative);
    const Unpacked x = Unpack(a), y = Unpack(b);
    const u128 product = static_cast<u128>(x.significand) * y.significand;
    const int shift = Clz128(product);
    return RoundPack(negative, x.exponent + y.exponent + 1 - shift, product << shift);
}

Extended operator/(Extended a, Extended b) {
    const bool negative = a.negative() != b.negative();
    if (IsNan(a) || IsNan(b))
        return PropagateNan(a, b);
    if (IsInf(a)) {
        if (IsInf(b))
            return InvalidResult();
        return Infinity(negative);
    }
    if (IsInf(b))
        return Zero(negative);
    if (IsZero(b)) {
        if (IsZero(a))
            return InvalidResult();
        Raise(kDivisionByZero);
        return Infinity(negative);
    }
    if (IsZero(a))
        return Zero(negative);
    const Unpacked x = Unpack(a), y = Unpack(b);
    const u128 numerator = static_cast<u128>(x.significand) << 64;
    const u128 q1 = numerator / y.significand;
    const u128 r1 = numerator % y.significand;
    const u128 q2 = (r1 << 62) / y.significand;
    const u128 r2 = (r1 << 62) % y.significand;
    const u128 quotient = (q1 << 62) | q2 | (r2 != 0);
    const int shift = Clz128(quotient);
    return RoundPack(negative, x.exponent - y.exponent + 1 - shift, quotient << shift);
}

bool operator<(Extended a, Extended b) {
    return Ordered(a, b) && Compare(a, b) < 0;
}
bool operator>(Extended a, Extended b) {
    return Ordered(a, b) && Compare(a, b) > 0;
}
bool operator<=(Extended a, Extended b) {
    return Ordered(a, b) && Compare(a, b) <= 0;
}
bool operator>=(Extended a, Extended b) {
    return Ordered(a, b) && Compare(a, b) >= 0;
}
bool operator==(Extended a, Extended b) {
    return !IsNan(a) && !IsNan(b) && Compare(a, b) == 0;
}
bool operator!=(Extended a, Extended b) {
    return !(a == b);
}

bool isnan(Extended x) {
    return IsNan(x);
}
bool isinf(Extended x) {
    return IsInf(x);
}
bool isfinite(Extended x) {
    return x.biasedExponent() != kMaxBiased;
}
bool signbit(Extended x) {
    return x.negative();
}
bool isnormal(Extended x) {
    return x.biasedExponent() != 0 && x.biasedExponent() != kMaxBiased && (x.significand & kTop);
}

Extended fabs(Extended x) {
    x.signExponent &= 0x7fff;
    return x;
}

Extended sqrt(Extended x) {
    if (IsNan(x))
        return PropagateNan(x, x);
    if (IsZero(x))
        return x;
    if (x.negative())
        return InvalidResult();
    if (IsInf(x))
        return x;
    const Unpacked u = Unpack(x);
    // x = n * 2^(2h) with n between 2^126 and 2^128.
    const bool odd = (u.exponent & 1) != 0;
    const u128 n = static_cast<u128>(u.significand) << (odd ? 64 : 63);
    const int h = odd ? (u.exponent - 127) / 2 : (u.exponent - 126) / 2;
    auto root = static_cast<std::uint64_t>(
        std::min(std::sqrt(static_cast<double>(n)), 18446744073709549568.0));
    root = static_cast<std::uint64_t>((root + n / root) / 2);
    while (static_cast<u128>(root) * root > n)
        --root;
    while (root != ~0ULL && static_cast<u128>(root + 1) * (root + 1) <= n)
        ++root;
    // The exact root lies above root + 1/2 exactly when n - root^2 > root;
    // it never lies on the half.
    const u128 remainder = n - static_cast<u128>(root) * root;
    const std::uint64_t rest = remainder == 0 ? 0 : (remainder > root ? 0xC000000000000000ULL : 1);
    return RoundPack(false, h + 63, (static_cast<u128>(root) << 64) | rest);
}

Extended trunc(Extended x) {
    bool fractional;
    return Truncate(x, &fractional);
}

Extended floor(Extended x) {
    bool fractional;
    const Extended t = Truncate(x, &fractional);
    return fractional && x.negative() ? t - Extended(1) : t;
}

Extended ceil(Extended x) {
    bool fractional;
    const Extended t = Truncate(x, &fractional);
    return fractional && !x.negative() ? t + Extended(1) : t;
}

Extended round(Extended x) {
    bool fractional;
    const Extended t = Truncate(x, &fractional);
    if (!fractional)
        return t;
    const Extended rest = fabs(x - t);
    if (rest >= Extended(0.5))
        return x.negative() ? t - Extended(1) : t + Extended(1);
    return t;
}

Extended ldexp(Extended x, int exponent) {
    if (!isfinite(x) || IsZero(x))
        return x;
    const Unpacked u = Unpack(x);
    const int e = u.exponent + std::max(-40000, std::min(40000, exponent));
    return RoundPack(u.negative, e, static_cast<u128>(u.significand) << 64);
}

Extended frexp(Extended x, int* exponent) {
    if (!isfinite(x) || IsZero(x)) {
        *exponent = 0;
        return x;
    }
    const Unpacked u = Unpack(x);
    *exponent = u.exponent + 1;
    return Make(u.negative, kBias - 1, u.significand);
}

Extended nextafter(Extended x, Extended toward) {
    if (IsNan(x) || IsNan(toward))
        return PropagateNan(x, toward);
    if (x == toward)
        return toward;
    if (IsZero(x))
        return Make(toward.negative(), 0, 1);
    const bool up = (Compare(x, toward) < 0) != x.negative(); // away from zero
    int biased = x.biasedExponent();
    std::uint64_t m = x.significand;
    if (up) {
        if (m == ~0ULL) {
            m = kTop;
            if (++biased == kMaxBiased)
                Raise(kOverflow);
        } else if (++m == kTop && biased == 0) {
            biased = 1; // the largest subnormal's successor is the smallest normal
        }
    } else if (m == kTop && biased > 1) {
        m = ~0ULL;
        --biased;
    } else if (m == kTop && biased == 1) {
        m = kTop - 1;
        biased = 0;
    } else {
        --m;
    }
    return Make(x.negative(), biased, m);
}

namespace detail {

// Bridges to binary128 for the functions (x87_math.cpp): exact one way, and
// rounded once, with the flags, the other.
u128 ToBinary128Bits(Extended x) {
    const u128 sign = static_cast<u128>(x.negative()) << 127;
    const u128 fraction = static_cast<u128>(x.significand & ~kTop) << 49;
    return sign | (static_cast<u128>(x.biasedExponent()) << 112) | fraction;
}

Extended IndefiniteNan() {
    return InvalidResult();
}

} // namespace detail

} // namespace calc::x87
