// SPDX-License-Identifier: GPL-3.0-or-later
// The functions of the software extended format. Each is evaluated in
// binary128 (113 bits, the same exponent range) on an argument reduced
// exactly or nearly so, with an error of a few units of binary128's last
// place, and rounded once to the 64-bit significand: the result is the
// correctly rounded one except within about 2^-100 of a rounding tie.
// Only binary128's + - * / are used (exact in software on every host),
// never the C library's long double functions.
#include "x87.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace calc::x87 {

namespace detail {
unsigned __int128 ToBinary128Bits(Extended x);
Extended IndefiniteNan();
} // namespace detail

namespace {

#if LDBL_MANT_DIG == 113
using Quad = long double;
#else
using Quad = __float128;
#endif
static_assert(sizeof(Quad) == 16, "binary128 expected");

Quad ToQuad(Extended x) {
    const unsigned __int128 bits = detail::ToBinary128Bits(x);
    Quad q;
    std::memcpy(&q, &bits, sizeof q);
    return q;
}

// q * 2^scale, rounded once.
Extended FromQuad(Quad q, int scale = 0) {
    unsigned __int128 bits;
    std::memcpy(&bits, &q, sizeof bits);
    return detail::FromBinary128Bits(bits, scale);
}

Quad Q3(double a, double b, double c) {
    return (static_cast<Quad>(a) + static_cast<Quad>(b)) + static_cast<Quad>(c);
}

// ln 2 as a head of 96 bits (so that k * head is exact for |k| < 2^17) and a
// tail; pi/2 likewise.
const Quad kLn2Head = Q3(0.6931471805599453, 2.31904681384628e-17, 0.0);
const Quad kLn2Tail = Q3(1.94704509238075e-31, 4.411656155487395e-48, 2.2179367234955642e-64);
const Quad kHalfPiHead = Q3(1.5707963267948966, 6.123233995735495e-17, 0.0);
const Quad kHalfPiTail =
    Q3(1.2706558760139879e-29, -6.889617374330441e-46, -2.0688006002020782e-62);
const Quad kHalfPi = Q3(1.5707963267948966, 6.123233995736766e-17, -1.4973849048591698e-33);
const Quad kInvLn2 = Q3(1.4426950408889634, 2.0355273740931033e-17, -1.0614659956117258e-33);
const Quad kInvLn10 = Q3(0.4342944819032518, 1.098319650216765e-17, 3.717181233110959e-34);

bool IsZero(Extended x) {
    return x.biasedExponent() == 0 && x.significand == 0;
}

// 1/k for the series, computed once (a binary128 division costs as much as
// several multiplications in software).
struct Reciprocals {
    Quad of[64];
    Reciprocals() {
        for (int k = 1; k < 64; ++k)
            of[k] = Quad(1) / k;
    }
};
const Reciprocals kReciprocal;

Extended Quiet(Extended x) {
    x.significand |= 3ULL << 62;
    return x;
}

// Nearest integer of a binary128 value of magnitude below 2^60.
long long NearestInteger(Quad q) {
    const Quad shifted = q < 0 ? q - Quad(0.5) : q + Quad(0.5);
    return static_cast<long long>(shifted);
}

Quad QuadSqrt(Quad v) {
    // Each Newton step doubles the double's 53 correct bits.
    Quad y = static_cast<Quad>(std::sqrt(static_cast<double>(v)));
    for (int i = 0; i < 2; ++i)
        y = (y + v / y) / 2;
    return y;
}

// ln m for m in [sqrt(1/2), sqrt(2)] by its series alone: 2 atanh(s),
// s = (m - 1) / (m + 1).
Quad LogSeries(Quad m) {
    const Quad s = (m - 1) / (m + 1);
    const Quad s2 = s * s;
    Quad sum = 0;
    for (int k = 51; k >= 3; k -= 2)
        sum = (sum + kReciprocal.of[k]) * s2;
    return 2 * s + 2 * s * sum;
}

// ln c for c = 1 + j/32 near 1, computed once.
struct LogTable {
    static constexpr int kLow = -10, kHigh = 14;
    Quad of[kHigh - kLow + 1];
    LogTable() {
        for (int j = kLow; j <= kHigh; ++j)
            of[j - kLow] = LogSeries(1 + Quad(j) / 32);
    }
};
const LogTable kLogTable;

// ln m for m in [sqrt(1/2), sqrt(2)]: ln c + 2 atanh((m - c) / (m + c)) for
// the c = 1 + j/32 nearest to m, so that the series needs few terms; c is 1
// near 1, where ln m is small, so nothing cancels there.
Quad LogReduced(Quad m) {
    const int j = static_cast<int>(NearestInteger((m - 1) * 32));
    const Quad c = 1 + Quad(j) / 32;
    const Quad s = (m - c) / (m + c); // |s| <= 1/128
    const Quad s2 = s * s;
    Quad sum = 0;
    for (int k = 21; k >= 3; k -= 2)
        sum = (sum + kReciprocal.of[k]) * s2;
    return kLogTable.of[j - LogTable::kLow] + (2 * s + 2 * s * sum);
}

// ln x = k ln 2 + ln m for a positive finite x: the parts, the sum left to
// the caller so that it can keep k exact.
struct LogParts {
    int k;
    Quad logM;
};

LogParts LogOf(Extended x) {
    int e;
    const Extended m = frexp(x, &e); // x = m 2^e, m in [1/2, 1)
    Quad mq = ToQuad(m) * 2;
    int k = e - 1;
    if (mq > Quad(1.4142135623730951)) {
        mq /= 2;
        ++k;
    }
    return {k, LogReduced(mq)};
}

Quad LogQuad(Extended x) {
    const LogParts p = LogOf(x);
    return (p.k * kLn2Head) + (p.k * kLn2Tail + p.logM);
}

// A special argument's result for the logarithms, or false.
bool LogSpecial(Extended x, Extended* result) {
    if (isnan(x)) {
        *result = Quiet(x);
        return true;
    }
    if (IsZero(x)) {
        Raise(kDivisionByZero);
        *result = -Extended(HUGE_VAL);
        return true;
    }
    if (x.negative()) {
        *result = detail::IndefiniteNan();
        return true;
    }
    if (isinf(x)) {
        *result = x;
        return true;
    }
    return false;
}

// e^t for |t| below 12000 in binary128, as v * 2^k.
void ExpQuad(Quad t, Quad* v, int* k) {
    *k = static_cast<int>(NearestInteger(t * kInvLn2));
    Quad r = (t - *k * kLn2Head) - *k * kLn2Tail;
    r /= 256;
    // e^r - 1 by its series, then squared eight times as (1 + e)^2 - 1.
    Quad e = 0;
    for (int n = 14; n >= 2; --n)
        e = (r * kReciprocal.of[n]) * (1 + e);
    e = r * (1 + e);
    for (int i = 0; i < 8; ++i)
        e = e * (e + 2);
    *v = 1 + e;
}

} // namespace

// The x87 unit's logarithms multiply log2 x, computed with extra bits, by
// ln 2 or log10 2 rounded to the format's 64 bits (its fldln2 and fldlg2
// constants): the same product, rounded once, gives the C library's result
// far more often than the correctly rounded logarithm would.
static Quad Log2Quad(Extended x) {
    const LogParts p = LogOf(x);
    return Quad(p.k) + p.logM * kInvLn2;
}

Extended log(Extended x) {
    Extended special;
    if (LogSpecial(x, &special))
        return special;
    static const Quad ln2 = ToQuad(FromQuad(kLn2Head + kLn2Tail));
    return FromQuad(Log2Quad(x) * ln2);
}

Extended log2(Extended x) {
    Extended special;
    if (LogSpecial(x, &special))
        return special;
    return FromQuad(Log2Quad(x));
}

Extended log10(Extended x) {
    Extended special;
    if (LogSpecial(x, &special))
        return special;
    static const Quad lg2 = ToQuad(FromQuad((kLn2Head + kLn2Tail) * kInvLn10));
    return FromQuad(Log2Quad(x) * lg2);
}

Extended exp(Extended x) {
    if (isnan(x))
        return Quiet(x);
    if (isinf(x))
        return x.negative() ? Extended(0.0) : x;
    if (x > Extended(12000)) {
        Raise(kOverflow);
        return Extended(HUGE_VAL);
    }
    if (x < Extended(-12000))
        return Extended(0.0);
    Quad v;
    int k;
    ExpQuad(ToQuad(x), &v, &k);
    return FromQuad(v, k);
}

Extended pow(Extended x, Extended y) {
    if (IsZero(y))
        return Extended(1);
    if (x == Extended(1))
        return x;
    if (isnan(x) || isnan(y))
        return Quiet(isnan(x) ? x : y);
    const bool integer = trunc(y) == y;
    const bool odd = integer && fabs(y) < Extended(18446744073709551616.0) &&
                     (static_cast<unsigned long long>(fabs(y)) & 1);
    if (IsZero(x)) {
        if (y.negative()) {
            Raise(kDivisionByZero);
            return odd ? Extended(x.negative() ? -HUGE_VAL : HUGE_VAL) : Extended(HUGE_VAL);
        }
        return odd ? x : Extended(0.0);
    }
    bool negate = false;
    if (x.negative()) {
        if (!integer)
            return detail::IndefiniteNan();
        negate = odd;
        x = fabs(x);
    }
    if (isinf(x) || isinf(y)) {
        const bool big = isinf(x) ? !y.negative() : ((x > Extended(1)) != y.negative());
        const Extended r = big ? Extended(HUGE_VAL) : Extended(0.0);
        return negate ? -r : r;
    }
    const Quad t = ToQuad(y) * LogQuad(x);
    Extended r;
    if (t > Quad(12000)) {
        Raise(kOverflow);
        r = Extended(HUGE_VAL);
    } else if (t < Quad(-12000)) {
        r = Extended(0.0);
    } else {
        Quad v;
        int k;
        ExpQuad(t, &v, &k);
        r = FromQuad(v, k);
    }
    return negate ? -r : r;
}

Extended atan(Extended x) {
    if (isnan(x))
        return Quiet(x);
    if (isinf(x))
        return FromQuad(x.negative() ? -kHalfPi : kHalfPi);
    if (IsZero(x))
        return x;
    Quad t = ToQuad(fabs(x));
    const bool inverted = t > 1;
    if (inverted)
        t = 1 / t;
    // Three halvings of the angle: atan t = 2 atan(t / (1 + sqrt(1 + t^2))).
    for (int i = 0; i < 3; ++i)
        t = t / (1 + QuadSqrt(1 + t * t));
    const Quad t2 = t * t;
    Quad sum = 0;
    for (int k = 41; k >= 3; k -= 2)
        sum = ((k % 4 == 1 ? kReciprocal.of[k] : -kReciprocal.of[k]) + sum) * t2;
    Quad a = 8 * (t + t * sum);
    if (inverted)
        a = kHalfPi - a;
    return FromQuad(x.negative() ? -a : a);
}

namespace {

// sin and cos of r for |r| <= pi/4.
Quad SinReduced(Quad r) {
    const Quad r2 = r * r;
    Quad sum = 0;
    for (int n = 41; n >= 3; n -= 2)
        sum = (1 - sum) * r2 * kReciprocal.of[n - 1] * kReciprocal.of[n];
    return r * (1 - sum);
}

Quad CosReduced(Quad r) {
    const Quad r2 = r * r;
    Quad sum = 0;
    for (int n = 40; n >= 2; n -= 2)
        sum = (1 - sum) * r2 * kReciprocal.of[n - 1] * kReciprocal.of[n];
    return 1 - sum;
}

// x = k pi/2 + r: the quadrant k mod 4 and r. Accurate while k pi/2 keeps
// its head exact (|x| below about 2^30).
int Reduce(Extended x, Quad* r) {
    const Quad q = ToQuad(x);
    const long long k = NearestInteger(q / kHalfPi);
    *r = (q - k * kHalfPiHead) - k * kHalfPiTail;
    return static_cast<int>(k & 3);
}

} // namespace

Extended sin(Extended x) {
    if (isnan(x))
        return Quiet(x);
    if (isinf(x))
        return detail::IndefiniteNan();
    if (IsZero(x))
        return x;
    Quad r;
    switch (Reduce(x, &r)) {
    case 0:
        return FromQuad(SinReduced(r));
    case 1:
        return FromQuad(CosReduced(r));
    case 2:
        return FromQuad(-SinReduced(r));
    default:
        return FromQuad(-CosReduced(r));
    }
}

Extended cos(Extended x) {
    if (isnan(x))
        return Quiet(x);
    if (isinf(x))
        return detail::IndefiniteNan();
    Quad r;
    switch (Reduce(x, &r)) {
    case 0:
        return FromQuad(CosReduced(r));
    case 1:
        return FromQuad(-SinReduced(r));
    case 2:
        return FromQuad(-CosReduced(r));
    default:
        return FromQuad(SinReduced(r));
    }
}

} // namespace calc::x87
