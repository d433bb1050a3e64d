// SPDX-License-Identifier: GPL-3.0-or-later
// A toroidal winding: N turns spread evenly round a ring of rectangular or
// round section, on air or on a core of relative permeability mu, or on a
// core the maker describes by its inductance factor AL.
//
// For the ideal uniform winding the field inside the ring is azimuthal,
// H = N I / (2 pi r), and zero outside it, so the inductance has a closed
// form: the flux through the section, integrated exactly.
//   rectangular section (D, d, h): L = mu0 mu N^2 h ln(D/d) / (2 pi)
//   round section (R mean radius, a section radius):
//                                  L = mu0 mu N^2 (R - sqrt(R^2 - a^2))
//   inductance factor AL:          L = AL N^2
// The formulas of the mean magnetic path, L ~ mu0 mu N^2 A / l_e, replace
// 1/r by its value at the mean radius; MeanPathDeviation() says how far off
// that is.
//
// Lengths in metres, inductances in henry.
#pragma once

namespace calc::toroid {

enum class Section { Rectangular, Round };

struct Ring {
    long double outer;  // D
    long double inner;  // d
    long double height; // h, of a rectangular section; unused for a round one
    Section section;
};

// Inductance per turn squared of the uniform winding on a core of relative
// permeability mu, henry. NaN for a ring that is not one (d >= D, a size
// not positive) or mu < 1.
long double PerTurnSquared(const Ring& ring, long double mu);

// The turns that give `inductance` where one turn squared gives `perTurn`:
// sqrt(L / per-turn). NaN unless both are positive and finite.
long double TurnsFor(long double inductance, long double perTurn);

// The path of one turn round the section, at the wire's centre: the section's
// outline moved outwards by `offset` (the insulated wire's radius). For a
// rectangle, 2 ((D - d)/2 + h) + 2 pi offset; for a circle, 2 pi (a + offset).
long double TurnPath(const Ring& ring, long double offset);

// The layers the turns need where they pass through the hole. Layer k
// (k = 1, 2, ...) lies with its wire centres on a circle of diameter
// d - (2k - 1) w, w the insulated wire's diameter (each layer one wire
// further in), and holds floor(pi (d - (2k - 1) w) / w) turns. `layers` is
// the fewest layers that hold ceil(turns); `fits` is false where the hole
// fills up first (or does not take a single turn), and `layers` then counts
// the layers that do fit.
struct Layers {
    long double layers;
    long double firstLayer; // turns the first layer holds
    bool fits;
};
Layers InnerLayers(long double inner, long double insulatedWire, long double turns);

// (approximate - exact) / exact of the mean-path formula, for a ring whose
// outer over inner diameter is `ratio` (> 1):
//   rectangular: 2 (x - 1) / ((x + 1) ln x) - 1
//   round:       (1 + sqrt(1 - q^2)) / 2 - 1,  q = a/R = (x - 1)/(x + 1)
// Negative: the mean-path formula gives less than the winding has.
long double MeanPathDeviation(Section section, long double ratio);

} // namespace calc::toroid

namespace calc {
struct PageInfo;
class CoilPage;
} // namespace calc

namespace calc::toroid {

// The page «Тороид»: the turns of a required inductance on a ring, the wire
// they take, its resistance and the layers through the hole.
void Calculate(CoilPage& page);
PageInfo Page();

} // namespace calc::toroid
