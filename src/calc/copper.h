// The winding wire's copper, as every page computes its resistance.
#pragma once

namespace calc {

// Resistivity of the copper, ohm metre.
inline constexpr long double kCopperResistivity = 1.7e-8L;

} // namespace calc
