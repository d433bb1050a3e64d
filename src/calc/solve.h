// SPDX-License-Identifier: GPL-3.0-or-later
// Solving for an input: the value of one quantity at which a monotone result
// reaches a target, and on the turns and former pages the number of turns
// whose coil has the required inductance by the reference model.
//
// Solve() works on any function of a positive argument that is monotone over
// the range it is given, and may be undefined (no value) in places. It
// brackets the target by steps that grow geometrically from the start value,
// then narrows the bracket by regula falsi (Illinois) on the logarithms of
// argument and value, with a bisection whenever a step gains too little. Every
// value it computes is kept in order of the argument; any pair against the
// direction of the others ends the search as not monotone, so an answer is
// only given where the values seen agree with one monotone function. Before
// it says that the target lies beyond an end, it looks more closely near
// that end (SolveOptions::endScan).
#pragma once

#include "coil_rec.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The result at an argument, or none where it has no value there.
using SolveFunction = std::function<std::optional<long double>(double)>;

struct SolveRange {
    double lo, hi; // 0 <= lo < hi, both finite
};

enum class SolveEnd {
    Found,       // at `x` the value is within the tolerance of the target
    Unreachable, // the values over the range stop short of the target, or jump over it
    NotMonotone, // two values seen run against the direction of the others
    NoValue,     // no argument tried has a value
};

struct SolveOptions {
    // The relative distance from the target at which a value is accepted.
    long double tolerance = 1e-12L;
    // An expected exponent of the value in the argument (value ~ x^slope),
    // for the first step from the start; 0 when nothing is known.
    long double slope = 0;
    // At the end of a bracket narrowed to neighbouring doubles, the nearer
    // value is still accepted within this relative distance.
    long double adjacentTolerance = 1e-9L;
    // Round the answer to the fewest significant digits that still meet the
    // tolerance (a few more evaluations).
    bool shortest = true;
    // Before the search says that the values stop short of the target at an
    // end of the range (or where the values end), it evaluates this many
    // points evenly spread between that end and the nearest point seen
    // inside: a result made of steps, such as a length from a count of turns
    // in hundredths, can turn back there between two values that agreed
    // with a monotone function. 0 for none.
    int endScan = 128;
};

struct SolveResult {
    SolveEnd end = SolveEnd::NoValue;
    double x = 0;          // Found: the argument; otherwise where the search ended
    long double value = 0; // the value there (Found, Unreachable: the nearest one seen)
    double other = 0;      // NotMonotone: the other end of the offending pair;
                           // Unreachable by a jump: the other side of the jump
    long double otherValue = 0;
    bool jump = false; // Unreachable: the values jump over the target at x
    bool flat = false; // Unreachable: every value seen was the same
    int evaluations = 0;
};

SolveResult Solve(const SolveFunction& f, long double target, double start, SolveRange range,
                  const SolveOptions& options = {});

// The number of turns whose coil, built by the page's own rule from that
// count (the catalogue's reference.wound: on "turns" the former and pitch of
// the search, the thickness growing with the count; on "former" Brooks'
// section, d^2 in proportion to the count), has the required inductance by
// the reference model. `rec` is the record the page kept. None on a page
// without a required inductance, for a record without a coil, where the
// count would leave TurnsRange(), or where the model's values are not
// monotone in the count.
struct ExactTurnsResult {
    double turns;
    long double microhenry;         // the model's inductance at `turns`
    long double requiredMicrohenry; // what the page asks for
    int evaluations;                // of the model
};
std::optional<ExactTurnsResult> ExactTurns(std::string_view page, const TCoilRec& rec);

// The counts the turns page can reach: its first step to its last.
SolveRange TurnsRange();

// The tooltip's line for the exact turns, e.g. "Для 5100 мкГн по точной
// модели: 332,44 витка": the required inductance in ten significant digits at
// most, the count as the turns label shows it, with `separator`.
std::string ExactTurnsText(long double requiredMicrohenry, double turns, char separator);
// The noun after a count of turns as shown: "витка" after a decimal
// fraction, as after 2 to 4 (but 12 to 14); "виток" after 1 (not 11);
// "витков" otherwise.
std::string_view TurnsWord(std::string_view count);

} // namespace calc
