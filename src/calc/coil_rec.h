// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace calc {

// The coil quantities that one run of a calculation fills and works on.
// Lengths in metres, resistances in ohms; L in henry where a page reads it
// and in microhenry where a page computes it. A run owns its record.
struct TCoilRec {
    double A = 0;     // Brooks parameter d / winding length a / coil length
    double Diam = 0;  // bare wire diameter
    double Step = 0;  // winding pitch
    double Att = 0;   // losses, dB
    double Wit = 0;   // number of turns
    double R = 0;     // load resistance
    double Re = 0;    // winding resistance
    double L = 0;     // inductance
    double Len = 0;   // wire length
    double D2 = 0;    // bore diameter / single-layer coil diameter
    double Dout = 0;  // outer winding diameter
    double Dsr = 0;   // mean winding diameter
    double Ti = 0;    // winding thickness
    double Iso = 0;   // insulation thickness
    double Plotn = 0; // winding density factor
    // The values of a page with a record of its own kind (every page laid
    // out from its entry): the page's own file names the positions, e.g.
    // `enum { kOuter, kInner, ... }`, so a new page grows no shared member.
    std::array<double, 16> Own{};
};

} // namespace calc
