// SPDX-License-Identifier: GPL-3.0-or-later
// The type the engine computes in. On x86 it is the hardware's long double
// (the x87 extended format, with the unit's status flags); where the
// hardware has no such format (WebAssembly) it is x87::Extended, the same
// format and flags in software, so that every result rounds the same way.
//
// Call the functions through fm:: (fm::log, fm::sqrt, ...): for a double
// they are the C library's, for a Real the Real's.
#pragma once

#include <cfloat>
#include <cmath>
#include <type_traits>

#include "x87.h"

#if defined(__i386__) || defined(__x86_64__)
#define TARVELO_HARDWARE_EXTENDED 1
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "x87 extended long double expected");
#else
#define TARVELO_HARDWARE_EXTENDED 0
#endif

namespace calc {

#if TARVELO_HARDWARE_EXTENDED
using Real = long double;
#else
using Real = x87::Extended;
#endif

namespace fm {
#if TARVELO_HARDWARE_EXTENDED
using std::atan;
using std::ceil;
using std::cos;
using std::exp;
using std::fabs;
using std::floor;
using std::frexp;
using std::isfinite;
using std::isinf;
using std::isnan;
using std::isnormal;
using std::ldexp;
using std::log;
using std::log10;
using std::log2;
using std::pow;
using std::round;
using std::signbit;
using std::sin;
using std::sqrt;
using std::trunc;
#else
// long double is binary128 there, and the C library's long double functions
// compute only a double's digits: a long double argument goes to the Real
// function too.
#define TARVELO_FM(name, result)                                                                   \
    inline auto name(double x) {                                                                   \
        return std::name(x);                                                                       \
    }                                                                                              \
    inline result name(Real x) {                                                                   \
        return x87::name(x);                                                                       \
    }                                                                                              \
    inline result name(long double x) {                                                            \
        return x87::name(Real(x));                                                                 \
    }                                                                                              \
    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0> auto name(T x) {          \
        return std::name(static_cast<double>(x));                                                  \
    }
TARVELO_FM(atan, Real)
TARVELO_FM(ceil, Real)
TARVELO_FM(cos, Real)
TARVELO_FM(exp, Real)
TARVELO_FM(fabs, Real)
TARVELO_FM(floor, Real)
TARVELO_FM(log, Real)
TARVELO_FM(log10, Real)
TARVELO_FM(log2, Real)
TARVELO_FM(round, Real)
TARVELO_FM(sin, Real)
TARVELO_FM(sqrt, Real)
TARVELO_FM(trunc, Real)
TARVELO_FM(isfinite, bool)
TARVELO_FM(isinf, bool)
TARVELO_FM(isnan, bool)
TARVELO_FM(isnormal, bool)
TARVELO_FM(signbit, bool)
#undef TARVELO_FM

inline double ldexp(double x, int e) {
    return std::ldexp(x, e);
}
inline Real ldexp(Real x, int e) {
    return x87::ldexp(x, e);
}
inline Real ldexp(long double x, int e) {
    return x87::ldexp(Real(x), e);
}
inline double nextafter(double x, double y) {
    return std::nextafter(x, y);
}
inline Real nextafter(Real x, Real y) {
    return x87::nextafter(x, y);
}
inline double frexp(double x, int* e) {
    return std::frexp(x, e);
}
inline Real frexp(Real x, int* e) {
    return x87::frexp(x, e);
}
inline Real frexp(long double x, int* e) {
    return x87::frexp(Real(x), e);
}

template <class T>
inline constexpr bool kExtendedOperand = std::is_same_v<T, Real> || std::is_same_v<T, long double>;

// pow in Real when either operand is a Real or a long double, else the
// C library's.
template <class A, class B> auto pow(A a, B b) {
    if constexpr (kExtendedOperand<A> || kExtendedOperand<B>)
        return x87::pow(Real(a), Real(b));
    else
        return std::pow(a, b);
}
#endif
} // namespace fm

} // namespace calc
