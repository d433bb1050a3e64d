// SPDX-License-Identifier: GPL-3.0-or-later
// Floating-point faults, detected through the status flags.
//
// A step of a calculation clears the flags, computes in extended precision,
// rounds the value it keeps to double through Store(), and asks Faulted() or
// Raised() whether an invalid operation, a division by zero or an overflow
// happened.
#pragma once

#include <cfenv>
#include <stdexcept>

#include "real.h"

namespace calc {

// A floating-point fault (invalid operation, division by zero, overflow).
// Only the former page lets it escape; its message is the error box's text.
class FloatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace calc

namespace calc::fpu {

enum class Fault { None, Invalid, DivisionByZero, Overflow };

#if TARVELO_HARDWARE_EXTENDED
inline constexpr int kInvalidFlag = FE_INVALID;
inline constexpr int kDivisionByZeroFlag = FE_DIVBYZERO;
inline constexpr int kOverflowFlag = FE_OVERFLOW;

// The engine computes on the x87 unit; its status word holds the flags.
// The SSE flags are cleared and read too, for the doubles the compiler
// keeps in SSE registers. (The C library's feclearexcept saves and reloads
// the whole x87 environment, which costs more than a page's arithmetic.)
inline void Clear() {
    unsigned mxcsr;
    asm volatile("fnclex\n\tstmxcsr %0" : "=m"(mxcsr));
    mxcsr &= ~0x3fu;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

inline int RaisedFlags() {
    unsigned short status;
    unsigned mxcsr;
    asm volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(status), "=m"(mxcsr));
    return (status | mxcsr) & (kInvalidFlag | kDivisionByZeroFlag | kOverflowFlag);
}

#else
// Without an x87 unit the engine's Real keeps its flags in software; the
// doubles it computes with raise none.
inline constexpr int kInvalidFlag = x87::kInvalid;
inline constexpr int kDivisionByZeroFlag = x87::kDivisionByZero;
inline constexpr int kOverflowFlag = x87::kOverflow;

inline void Clear() {
    x87::ClearFlags();
}

inline int RaisedFlags() {
    return x87::Flags();
}
#endif

// The fault raised since the last Clear(). When several flags are up, the
// division by zero or overflow came first: an invalid operation is what
// their infinities lead to, never the other way round.
inline Fault Raised() {
    const int flags = RaisedFlags();
    if (flags == 0)
        return Fault::None;
    if (flags & kDivisionByZeroFlag)
        return Fault::DivisionByZero;
    if (flags & kOverflowFlag)
        return Fault::Overflow;
    return Fault::Invalid;
}

inline bool Faulted() {
    return RaisedFlags() != 0;
}

// Rounds an extended value to the double it is kept as. The empty asm takes
// the double from memory, so the conversion (and the overflow it may raise)
// cannot be moved past the next flag test.
inline double Store(Real value) {
    double kept = static_cast<double>(value);
#if TARVELO_HARDWARE_EXTENDED
    asm volatile("" : "+m"(kept));
#endif
    return kept;
}
#if !TARVELO_HARDWARE_EXTENDED
// For the engine's code still written in long double (binary128 there,
// without flags).
inline double Store(long double value) {
    return static_cast<double>(value);
}
#endif

const char* Message(Fault fault);

// Throws FloatError with the message of the fault raised, if any.
void ThrowIfFaulted();

} // namespace calc::fpu
