// Floating-point faults, detected through the status flags.
//
// A step of a calculation clears the flags, computes in extended precision,
// rounds the value it keeps to double through Store(), and asks Fault()
// whether an invalid operation, a division by zero or an overflow happened.
#pragma once

#include <cfenv>

namespace calc::fpu {

enum class Fault { None, Invalid, DivisionByZero, Overflow };

inline void Clear() { std::feclearexcept(FE_ALL_EXCEPT); }

// The fault raised since the last Clear(). When several flags are up, the
// division by zero or overflow came first: an invalid operation is what
// their infinities lead to, never the other way round.
inline Fault Raised() {
    const int flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (flags == 0)
        return Fault::None;
    if (flags & FE_DIVBYZERO)
        return Fault::DivisionByZero;
    if (flags & FE_OVERFLOW)
        return Fault::Overflow;
    return Fault::Invalid;
}

inline bool Faulted() { return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0; }

// Rounds an extended value to the double it is kept as. The volatile store
// pins the conversion (and the overflow it may raise) before the next flag test.
inline double Store(long double value) {
    volatile double kept = static_cast<double>(value);
    return kept;
}

const char* Message(Fault fault);

// Throws FloatError with the message of the fault raised, if any.
void ThrowIfFaulted();

} // namespace calc::fpu
