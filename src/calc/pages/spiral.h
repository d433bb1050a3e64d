// SPDX-License-Identifier: GPL-3.0-or-later
// A flat spiral of round wire (a pancake coil): its geometry, Wheeler's
// formula for it, and a model of the same winding from first principles.
//
// The turns lie in one plane, side by side, at a constant pitch: the
// insulated wire (bare diameter plus twice the insulation) times the
// winding density factor of the winding-parameters dialog, plus the gap
// between neighbouring turns. The inner diameter is that of the hole, to
// the inner edge of the innermost turn's insulation; the outer diameter is
// to the outer edge of the outermost turn's. Wheeler's r is the mean of the
// two radii (the radius of the middle of the winding), his w the radial
// width between those two edges.
//
// Lengths in metres, inductances in henry unless a name says otherwise.
#pragma once

#include <optional>

namespace calc {
struct PageInfo;
class CoilPage;
} // namespace calc

namespace calc::spiral {

struct Winding {
    double turns;       // at least 1
    double inner;       // diameter of the hole
    double wire;        // bare wire diameter
    double insulation;  // thickness of the insulation, on each side
    double gap;         // between the insulation of neighbouring turns
    double density = 1; // winding density factor, at least 1
};

struct Figures {
    double pitch;      // centre to centre of neighbouring turns
    double outer;      // outer diameter
    double meanRadius; // Wheeler's r: (inner + outer) / 4
    double width;      // Wheeler's w: (outer - inner) / 2
    double microhenry; // Wheeler's formula
    double length;     // of the wire: the turns' circumferences at the wire's centre
    double resistance; // of that length of copper, ohm
};

// The page's figures; none where an input is out of range (turns below 1,
// a size not positive, insulation or gap negative, a density below 1) or
// a step faults.
std::optional<Figures> Calculate(const Winding& winding);

// Wheeler's formula for a flat spiral, L = r^2 N^2 / (8 r + 11 w) microhenry
// with r and w in inches.
long double WheelerMicrohenry(long double meanRadius, long double width, long double turns);

// The winding as concentric circular loops of round wire at the wire's
// centres: each loop's own low-frequency inductance, mu0 a (ln(8a/rho) - 7/4),
// plus twice the mutual inductance of every pair. Whole turns only, up to
// kMaxModelTurns; NaN otherwise.
constexpr int kMaxModelTurns = 1000;
long double LoopModel(const Winding& winding);

// The two terms of the loop model: a ring of radius `radius` of round wire
// of radius `wireRadius`, and two coplanar concentric filaments.
long double LoopSelf(long double radius, long double wireRadius);
long double CoplanarMutual(long double a, long double b);

// The page «Спираль»: its catalogue entry and its calculation.
PageInfo Entry();
void SpiralCalc(CoilPage& page);

} // namespace calc::spiral
