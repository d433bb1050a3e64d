// SPDX-License-Identifier: GPL-3.0-or-later
// The conductor every page's resistance is computed for.
#pragma once

namespace calc {

// Resistivity of annealed copper at room temperature, ohm metre.
constexpr long double kCopperResistivity = 1.7e-8L;

} // namespace calc
