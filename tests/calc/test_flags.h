// SPDX-License-Identifier: GPL-3.0-or-later
// The status flags for the tests' own transcriptions of the rules: the
// hardware's where the engine computes on the x87 unit, the software
// extended format's elsewhere (WebAssembly has none).
#pragma once

#include "real.h"

#include <cfenv>

namespace test_flags {

#if TARVELO_HARDWARE_EXTENDED
inline constexpr int kInvalid = FE_INVALID;
inline constexpr int kDivisionByZero = FE_DIVBYZERO;
inline constexpr int kOverflow = FE_OVERFLOW;

inline void Clear() {
    std::feclearexcept(FE_ALL_EXCEPT);
}
inline int Raised(int flags) {
    return std::fetestexcept(flags);
}
inline void Raise(int flags) {
    std::feraiseexcept(flags);
}
#else
inline constexpr int kInvalid = calc::x87::kInvalid;
inline constexpr int kDivisionByZero = calc::x87::kDivisionByZero;
inline constexpr int kOverflow = calc::x87::kOverflow;

inline void Clear() {
    calc::x87::ClearFlags();
}
inline int Raised(int flags) {
    return calc::x87::Flags() & flags;
}
inline void Raise(int flags) {
    calc::x87::Raise(flags);
}
#endif

} // namespace test_flags
