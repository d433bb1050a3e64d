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
using std::ldexp;
using std::log;
using std::log10;
using std::log2;
using std::pow;
using std::round;
using std::sin;
using std::sqrt;
using std::trunc;
#if !TARVELO_HARDWARE_EXTENDED
using x87::atan;
using x87::ceil;
using x87::cos;
using x87::exp;
using x87::fabs;
using x87::floor;
using x87::frexp;
using x87::isfinite;
using x87::isinf;
using x87::isnan;
using x87::ldexp;
using x87::log;
using x87::log10;
using x87::log2;
using x87::pow;
using x87::round;
using x87::sin;
using x87::sqrt;
using x87::trunc;
#endif
} // namespace fm

} // namespace calc
