// SPDX-License-Identifier: GPL-3.0-or-later
// The inductance of a page's coil from first principles, to set beside the
// page's closed-form answer.
//
// Single layer: a uniform current sheet, through Nagaoka's coefficient from
// complete elliptic integrals. Multi layer: a winding of rectangular section
// with a uniform current density, from the mutual inductance of coaxial
// circular filaments integrated over the section (see reference.cpp for the
// method and its error). Nothing here uses the page formulas.
//
// Lengths in metres, inductances in henry unless a name says otherwise.
#pragma once

#include "coil_rec.h"

#include <optional>
#include <string>
#include <string_view>

namespace calc {
struct ModelCoil; // pages.h
} // namespace calc

namespace calc::reference {

// Vacuum permeability, 4 pi 10^-7 H/m (the value the coil formulas were
// written with; the present SI value differs by 5.5e-10 relative).
constexpr long double kMu0 = 4e-7L * 3.141592653589793238462643383279502884L;

// Complete elliptic integrals of the first and second kind, K(k) and E(k),
// of modulus k given by k^2 and k'^2 = 1 - k^2 (both, so that neither is a
// rounded difference); and (2 - k^2) K - 2 E without cancellation.
struct Elliptic {
    long double K, E;
    long double twoMinusK2KMinus2E;
};
Elliptic CompleteElliptic(long double k2, long double kc2);

// Nagaoka's coefficient of a current sheet whose diameter over length is
// `ratio`: the sheet's inductance over that of the same sheet with the field
// of an infinitely long one.
long double Nagaoka(long double ratio);

// A current sheet of `turns` turns on a cylinder of this diameter and length.
long double SingleLayer(long double diameter, long double length, long double turns);

// A winding of rectangular section: bore (inner) diameter, axial length,
// radial thickness, turns spread evenly over the section.
long double MultiLayer(long double innerDiameter, long double length, long double thickness,
                       long double turns);

// The coil a page's kept record describes, in microhenry, and the page's own
// figure it is compared with (microhenry; absent when the page's formula gave
// none, e.g. a single-layer coil no formula covers). `page` is the page id of
// pages.h, whose catalogue maps the record onto the model. Empty when the
// record holds no coil (a value not finite or not positive), and for a page
// the model does not describe.
struct Comparison {
    long double modelMicrohenry;
    std::optional<long double> formulaMicrohenry;
    // (formula - model) / model, in percent; set with formulaMicrohenry.
    std::optional<long double> deviationPercent;
    // The page's figure is the inductance it was asked for ("Каркас",
    // "Витки"), set beside the model's inductance of the coil it found,
    // rather than a formula's inductance of the coil it was given.
    bool figureIsRequired = false;
    // Where the page's model is defined, as its entry says ("" for any coil
    // the page accepts): the tooltip shows it.
    std::string_view accepts = {};
};
std::optional<Comparison> Compare(std::string_view page, const TCoilRec& rec);

// The two cylindrical models as ModelCoil::henry: a current sheet of the
// coil's diameter, length and turns; a winding of rectangular section.
long double SheetHenry(const calc::ModelCoil& coil);
long double WindingHenry(const calc::ModelCoil& coil);

// The model's inductance of a catalogue coil, microhenry.
long double Microhenry(const calc::ModelCoil& coil);

// The comparison as the window's tooltip shows it, e.g.
// "По точной модели: 4751,2 мкГн (формула: +0,67 %)", or "(требуемая: +0,26 %
// от точной)" where the figure is the required inductance: the model's value
// to five significant digits, the deviation to two decimals, with `separator`.
std::string ComparisonText(const Comparison& comparison, char separator);

} // namespace calc::reference
