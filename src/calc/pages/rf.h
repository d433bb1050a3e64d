// SPDX-License-Identifier: GPL-3.0-or-later
// A single-layer coil of round wire at radio frequency: its inductance at
// low frequency, its self-capacitance and self-resonance, its resistance at
// DC and at a frequency (skin and proximity effect), its Q and the
// inductance its terminals show.
//
// The coil: N turns of bare wire diameter d wound over the length l on a
// diameter D measured to the wire centres; the pitch is p = l / N.
//
// Inductance. The current sheet of the same D, l and N (Nagaoka's
// coefficient, reference.h), less Rosa's corrections for a winding of round
// wire in place of the sheet, as Grover gives them:
//   L = L_sheet - mu0 (D/2) N (G + H),
//   G = 5/4 - ln(2p/d)   the self-inductance of a turn of round wire against
//                        a band of the sheet p wide,
//   H(N) = (2/N) sum_{k=1}^{N-1} (N - k) f(k)   the mutual inductance of the
//                        turns against that of the bands, with
//   f(k) = ln k - ln g_k / p,  g_k the geometric mean distance of two
//                        segments p long whose centres are k p apart.
// H is continued to any N >= 1 through the tails of its sums (an
// Euler-Maclaurin series far out), so that a count need not be whole; at
// whole N it is the finite sum above.
//
// The exact model it approximates: N coaxial circular loops at the wire
// centres, p apart, each of self-inductance mu0 a (ln(8a/r) - 7/4) for wire
// radius r (uniform current), their mutual inductances from the complete
// elliptic integrals.
//
// Self-capacitance. Knight's form of Medhurst's formula for a coil in air
// (D. W. Knight, "The self-resonance and self-capacitance of solenoid
// coils", 2016, section 5), with the former's relative permittivity eps_i:
//   C = (4 eps0 / pi) l (1 + k_c (1 + eps_i) / 2) / cos^2 psi,
//   k_c = 0.717439 (D/l) + 0.933048 (D/l)^1.5 + 0.106 (D/l)^2,
//   tan psi = p / (pi D).
// Medhurst's coils were wound on polystyrene rods; with eps_i of
// polystyrene the form gives his table, with eps_i = 1 a coil in air.
//
// Resistance. DC: rho l_wire / (pi d^2 / 4), l_wire = N sqrt((pi D)^2 + p^2).
// At frequency f, the isolated wire's skin effect exactly, Re[(z/2) J0(z) /
// J1(z)] times DC, z = (1 - i) (d/2) / delta, delta = sqrt(rho / (pi f mu0));
// the turns' proximity raises the skin effect's excess over DC by Medhurst's
// measured factor Phi(d/p, l/D) (his table, interpolated):
//   R = R_dc (1 + Phi (F_skin - 1)).
//
// The coil's terminals, the coil taken as L and R in series with C across
// them (valid well below the self-resonance f0 = 1 / (2 pi sqrt(L C))):
//   L_eff = L / (1 - (f/f0)^2),  Q = 2 pi f L (1 - (f/f0)^2) / R.
//
// Lengths in metres, frequencies in hertz, inductances in henry,
// capacitances in farad, resistances in ohms.
#pragma once

namespace calc::rf {

struct Coil {
    long double turns;    // N >= 1
    long double diameter; // D, to the wire centres
    long double length;   // l, the winding's length
    long double wire;     // d, bare
};

// The coil is one: every size positive and finite, N >= 1, the turns no
// closer than the wire (p >= d) and the wire inside the diameter (d < D).
bool IsCoil(const Coil& coil);

long double Pitch(const Coil& coil);

// Rosa's corrections, G(p/d) and H(N) (N >= 1, not necessarily whole).
long double SelfCorrection(long double pitch, long double wire);
long double MutualCorrection(long double turns);

// The low-frequency inductance by the corrected formula.
long double RoundWireInductance(const Coil& coil);

// The inductance of N coaxial loops (N whole, at most kMaxLoops; NaN
// otherwise, and for a coil that is not one).
inline constexpr long double kMaxLoops = 100000;
long double LoopInductance(const Coil& coil);
// One loop of radius `radius` of wire of radius `wireRadius`, and two coaxial
// loops of the same radius `distance` apart.
long double LoopSelf(long double radius, long double wireRadius);
long double LoopMutual(long double radius, long double distance);

// Self-capacitance by Knight's form (above); Medhurst's own fit of his
// data, C / D = 0.1126 l/D + 0.08 + 0.27 / sqrt(l/D) pF/cm, for comparison.
long double SelfCapacitance(const Coil& coil, long double formerPermittivity = 1);
long double MedhurstCapacitance(long double diameter, long double length);

long double SkinDepth(long double frequency);
// R / R_dc of an isolated straight wire of this diameter, from the Bessel
// functions; SkinRatio() of the wire's radius over the skin depth.
long double SkinFactor(long double wire, long double frequency);
long double SkinRatio(long double radiusOverDepth);
// Medhurst's proximity factor at wire over pitch `wireOverPitch` (0..1) and
// length over diameter `lengthOverDiameter` (>= 0), bilinear between the
// points of his table (over 1/(l/D) beyond l/D = 10, towards his figures for
// an infinitely long coil). NaN outside.
long double ProximityFactor(long double wireOverPitch, long double lengthOverDiameter);

long double WireLength(const Coil& coil);
long double DcResistance(const Coil& coil);
long double AcResistance(const Coil& coil, long double frequency);

struct Figures {
    long double inductance;  // low frequency, round wire
    long double capacitance; // self-capacitance, in air
    long double resonance;   // self-resonant frequency
    long double dcResistance;
    long double acResistance; // at the frequency
    long double q;            // at the frequency; NaN at or above the resonance
    long double effective;    // inductance at the terminals; NaN at or above it
};
// Every figure at once; NaN throughout for a coil that is not one or a
// frequency not positive.
Figures Evaluate(const Coil& coil, long double frequency);

} // namespace calc::rf

namespace calc {
struct PageInfo;
class CoilPage;
} // namespace calc

namespace calc::rf {

// The page «ВЧ»: every figure above for the coil typed in, and the loop
// model beside its inductance.
void Calculate(CoilPage& page);
PageInfo Page();

} // namespace calc::rf
