// SPDX-License-Identifier: GPL-3.0-or-later
// The turns page's search: the first count of turns, rising from 0 in steps
// of double(0.01L + count), whose inductance lies within 1 % of the required
// one.
//
// Iteration k (k = 1, 2, ...) takes the winding's geometry from the count
// after k - 1 steps, advances the count, and computes the inductance from the
// new count and that geometry. FindTurns returns the iteration the stepwise
// loop stops at, with the very doubles that loop keeps, without stepping
// through the iterations before it: the counts come from a table of runs of
// equal steps, and the first iteration that can stop is found by bisection
// over bounds that hold exactly (see turns_search.cpp).
#pragma once

#include <cstdint>

namespace calc {

struct TurnsInputs {
    double A;    // winding length, m
    double Step; // winding pitch, m; the search needs it greater than 0
    double D2;   // bore diameter, m
    double L;    // required inductance, H
};

// What iteration `iteration` keeps.
struct TurnsPoint {
    std::int64_t iteration = 0;
    double wit = 0;        // the count after this iteration's step
    double ti = 0;         // winding thickness from the count before it, m
    double dsr = 0;        // mean diameter, m
    double inductance = 0; // H
};

enum class TurnsEnd {
    Found,    // within the band, or the nearer side of a band jumped over
    Fault,    // a floating-point fault (overflow, NaN) came first
    NoGrowth, // the count stopped growing (at 2^47) before the band
};

struct TurnsResult {
    TurnsEnd end = TurnsEnd::NoGrowth;
    // Found: the point kept. Fault: the iteration of the first fault
    // (0 when the turns per layer overflowed). NoGrowth: the iteration at
    // which the count no longer grows.
    TurnsPoint point;
};

TurnsResult FindTurns(const TurnsInputs& in);

// The count after `steps` steps (0 for none), for 0 <= steps <= TurnsLastStep().
double TurnsCount(std::int64_t steps);
// The last step that still grows the count; the count after it is 2^47.
std::int64_t TurnsLastStep();
// Iteration k (1 <= k <= TurnsLastStep()) as the stepwise loop computes it.
// The caller clears the floating-point flags before and reads them after.
TurnsPoint TurnsIteration(const TurnsInputs& in, std::int64_t k);

} // namespace calc
