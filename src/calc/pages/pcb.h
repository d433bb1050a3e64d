// SPDX-License-Identifier: GPL-3.0-or-later
// A planar spiral etched on a board: square, hexagonal, octagonal or round.
// Its inner size, the two closed-form expressions of Mohan, Hershenson, Boyd
// and Lee ("Simple accurate expressions for planar spiral inductances", IEEE
// J. Solid-State Circuits 34, 1999) with that paper's coefficients, the trace
// length and resistance, and a model of the same trace from first principles.
//
// Sizes are across the flats of a polygon (between opposite sides, at the
// outer edge of the outermost turn; the inner size at the inner edge of the
// innermost turn) and diameters of a round spiral. The trace runs inwards
// from a corner of the outer turn: turn k is the regular polygon whose sides
// lie (k pitches) inside the outer turn's, each turn's last side ending
// where it meets the line of the next turn's first side, so that every turn
// but the innermost keeps its full polygon and the inner size is
//   d_in = d_out - 2 n w - 2 (n - 1) s.
// A round spiral is n concentric rings at the same pitch.
//
// Lengths in metres, inductances in henry unless a name says otherwise.
#pragma once

#include <optional>
#include <vector>

namespace calc {
struct PageInfo;
class CoilPage;
} // namespace calc

namespace calc::pcb {

enum class Shape { Square, Hexagonal, Octagonal, Round };

// Sides of a turn: 4, 6, 8; 0 for a round spiral.
int Sides(Shape shape);

struct Spiral {
    Shape shape;
    double turns;     // at least 1
    double outer;     // d_out
    double width;     // of the trace, w
    double spacing;   // between neighbouring turns' edges, s
    double thickness; // of the copper, t
};

// d_out - 2 n w - 2 (n - 1) s, in long double; not positive where the turns
// do not fit.
long double InnerSize(const Spiral& spiral);

// The paper's coefficients. The modified Wheeler expression has none for a
// round spiral (the paper gives it for the three polygons only).
struct WheelerCoefficients {
    long double K1, K2;
};
struct SheetCoefficients {
    long double c1, c2, c3, c4;
};
std::optional<WheelerCoefficients> ModifiedWheelerCoefficients(Shape shape);
SheetCoefficients CurrentSheetCoefficients(Shape shape);

// With d_avg = (d_out + d_in)/2 and the fill ratio rho = (d_out - d_in) /
// (d_out + d_in): L = mu0 n^2 d_avg c1/2 (ln(c2/rho) + c3 rho + c4 rho^2) and
// L = K1 mu0 n^2 d_avg / (1 + K2 rho). NaN where the turns do not fit; the
// modified Wheeler expression is none for a round spiral.
long double CurrentSheet(const Spiral& spiral);
std::optional<long double> ModifiedWheeler(const Spiral& spiral);

// The length of the trace along its middle line, and its resistance of
// copper (ohm). NaN where the turns do not fit.
long double TraceLength(const Spiral& spiral);
long double Resistance(const Spiral& spiral);

// The trace's middle line as straight segments (polygons) from the outer
// end inwards; empty for a round spiral, for turns that are not whole or do
// not fit, and where the innermost turn's last side has no length left.
struct Point {
    long double x, y;
};
std::vector<Point> Vertices(const Spiral& spiral);

// The reference model (Greenhouse's method): each straight segment's own
// inductance as a bar of the trace's section, every pair's signed mutual
// inductance as thin filaments (parallel ones at the geometric mean distance
// of their widths); a round spiral as concentric rings of the trace's
// section. Whole turns only, up to kMaxModelTurns; NaN where there is no
// model (see Vertices).
constexpr int kMaxModelTurns = 200;
long double Greenhouse(const Spiral& spiral);

// The model's terms, for the tests.
// A straight bar of length l and section w x t.
long double SegmentSelf(long double length, long double width, long double thickness);
// ln of the geometric mean distance of two equal coplanar strips of width w
// whose middle lines are d apart (d >= w), minus ln d.
long double StripGmdLog(long double distance, long double width);
// Two straight filaments from p0 to p1 and from q0 to q1 in one plane
// (Neumann's integral in closed form); `parallelDistance` replaces the
// distance between the lines of parallel filaments (the GMD).
long double FilamentMutual(Point p0, Point p1, Point q0, Point q1);
long double ParallelMutual(Point p0, Point p1, Point q0, Point q1, long double distance);
// ln of the geometric mean distance of a w x t rectangle from itself.
long double RectangleGmdLog(long double width, long double thickness);
// A ring of radius a and of a w x t section.
long double RingSelf(long double radius, long double width, long double thickness);

// The page «Печатная»: its catalogue entry and its calculation.
PageInfo Entry();
void PcbCalc(CoilPage& page);

} // namespace calc::pcb
