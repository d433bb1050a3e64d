#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a C++ header of values the reference model is checked against,
computed with mpmath at 60 significant digits, far beyond long double:

- Nagaoka's coefficient from its closed form in the complete elliptic
  integrals, for diameter-over-length ratios from 1e-6 to 1e12, densely on
  both sides of the ratio where the model changes to its short-coil
  expansion;
- K(k), E(k) and (2 - k^2) K - 2 E for moduli from nearly 0 to nearly 1;
- the inductance of windings of rectangular section (uniform current
  density), L / N^2, in a formulation apart from the model's: for coaxial
  loops M = mu0 pi a b \int_0^inf J1(ka) J1(kb) exp(-k|z|) dk, so over the
  section (bore radius r1, outer r2, length l, thickness w = r2 - r1)
      L / N^2 = 2 pi mu0 / (l w)^2 \int_0^inf T(k)^2 (kl + exp(-kl) - 1) / k^6 dk,
      T(k) = \int_{k r1}^{k r2} x J1(x) dx = T0(k r2) - T0(k r1),
      T0(x) = (x^3 / 6) 1F2(3/2; 2, 5/2; -x^2 / 4).
  The terms kl and -1 give the two parts that do not decay with k: the
  first is l times the infinitely long winding's field energy (its field
  inside is mu0 times the current outside the radius), the second the
  section's planar term, the double integral over two annuli of
  (x . x') |x - x'| / (|x| |x'|) / (4 pi), which by homogeneity is one
  integral over the ratio of the radii. What is left, with exp(-kl),
  converges exponentially and is summed over half-periods of J1(k r2);
- the limit of a flat winding (length to zero) with its first-order term:
  L / N^2 = mu0 / w^2 (Phi0 - l pi (r2^2 - r1^2) / 6), Phi0 the planar
  mutual term of the annulus with itself, again one integral by homogeneity.

Every argument is a binary number that long double holds exactly, written as
a hexadecimal literal, so the model and this script see the same input.

Usage: reference_values.py > reference_values.h
"""
import os
import sys

import mpmath
from mpmath import mp, mpf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mp_literals import dec, hex_literal  # noqa: E402

mp.dps = 60


def nagaoka(ratio):
    ratio = mpf(ratio)
    q = 1 + ratio * ratio
    k2, kc2 = ratio * ratio / q, 1 / q
    k, kc = mpmath.sqrt(k2), mpmath.sqrt(kc2)
    K, E = mpmath.ellipk(k2), mpmath.ellipe(k2)
    return 4 / (3 * mpmath.pi * kc) * (kc2 / k2 * (K - E) + E - k)


def ratios():
    out = set()
    # Spread over the whole range, at binary-exact points.
    for i in range(0, 73):
        out.add(mpf(float(mpmath.power(10, -6 + i * 0.25))))
    # Around the change to the expansion at 256, down to the last bit.
    for d in range(1, 64, 4):
        out.add(mpf(256) * (1 - mpf(2) ** -d))
        out.add(mpf(256) * (1 + mpf(2) ** -d))
    out.add(mpf(256) * (1 - mpf(2) ** -64))
    for r in (128, 200, 255, 256, 257, 300, 384, 512, 1024, 4096):
        out.add(mpf(r))
    return sorted(out)


def moduli():
    """(k^2, k'^2) pairs, both exact."""
    pairs = []
    for e in (64, 52, 40, 30, 20, 12, 8, 4, 2):
        small = mpf(2) ** -e
        pairs.append((small, 1 - small))
        pairs.append((1 - small, small))
    for j in (1, 3, 5, 7, 9, 11, 13, 15):
        pairs.append((mpf(j) / 16, 1 - mpf(j) / 16))
    return pairs


MU0 = 4e-7 * mpmath.pi


def agm_kk(kc):
    """K of the complementary modulus kc, also where 1 - kc^2 rounds to 1."""
    return mpmath.pi / (2 * mpmath.agm(1, kc))


def radius_ratio_points(rho0):
    """Split points from rho0 to 1: doubling from rho0, halving towards 1."""
    pts = {mpf(rho0), mpf(1)}
    x = mpf(rho0)
    while 2 * x < 1:
        x *= 2
        pts.add(x)
    y = mpf(1) / 2
    for _ in range(8):
        pts.add(1 - y)
        y /= 4
    return sorted(p for p in pts if p >= rho0)


def multilayer(bore, length, thickness, digits=32):
    """L / N^2 in henry of a uniform winding (see the top of the file)."""
    r1 = mpf(bore) / 2
    l, w = mpf(length), mpf(thickness)
    r2 = r1 + w
    # The three parts cancel to (l / r2)^2 for a flat winding, T's two terms
    # to w / r2 for a thin one.
    loss = max(mpf(1), r2 / l) * max(mpf(1), r2 / w)
    saved = mp.dps
    mp.dps = digits + 10 + int(2 * mpmath.log10(loss))
    long_part = mpmath.quad(
        lambda r: w * r1**2 / 2 + r2 * (r**2 - r1**2) / 2 - (r**3 - r1**3) / 3, [r1, r2])

    def planar(rho):  # rho * \int_0^pi cos(phi) sqrt(1 + rho^2 - 2 rho cos(phi)) dphi
        if rho == 1:
            return mpf(-4) / 3
        kc = (1 - rho) / (1 + rho)
        k2 = 1 - kc * kc
        K, E = agm_kk(kc), mpmath.ellipe(k2)
        return rho * 2 * (1 + rho) * (2 * kc * kc * K + (k2 - 2) * E) / (3 * k2)

    planar_part = mpmath.quad(lambda rho: planar(rho) * (r2**5 - r1**5 / rho**5) / 5,
                              radius_ratio_points(r1 / r2))

    def T0(x):
        return x**3 / 6 * mpmath.hyp1f2(mpf(3) / 2, 2, mpf(5) / 2, -x * x / 4)

    def decaying(k):
        T = T0(k * r2) - T0(k * r1)
        return T * T * mpmath.exp(-k * l) / k**6

    # Over half-periods of J1(k r2), and over doublings of 1 / l where the
    # exponential falls off within the first of them (a long winding).
    kmax = (mp.dps * mpmath.log(10) + 20) / l
    step = mpmath.pi / r2
    cuts = {j * step for j in range(int(kmax / step) + 2)}
    x = 1 / l
    while x < kmax:
        cuts.add(x)
        x *= 2
    cuts = sorted(c for c in cuts if c <= kmax + step)
    rest = mpmath.fsum(
        mpmath.quad(decaying, [a, b], method="gauss-legendre") for a, b in zip(cuts, cuts[1:]))
    value = 2 * mpmath.pi * MU0 / (l * w)**2 * (l * long_part + 2 * planar_part / mpmath.pi + rest)
    mp.dps = saved
    return +value


def flat_limit(bore, length, thickness):
    """L / N^2 in henry of a winding far shorter than thick, to first order in
    the length."""
    r1 = mpf(bore) / 2
    l, w = mpf(length), mpf(thickness)
    r2 = r1 + w

    def kernel(rho):  # rho * \int_0^pi cos(phi) / sqrt(1 + rho^2 - 2 rho cos(phi)) dphi
        # The logarithm at rho = 1, where a node may round to 1, at a
        # distance that changes nothing.
        kc = max((1 - rho) / (1 + rho), mpf(2) ** (-2 * mp.prec))
        k2 = 1 - kc * kc
        k = mpmath.sqrt(k2)
        K, E = agm_kk(kc), mpmath.ellipe(k2)
        return rho * ((2 / k - k) * K - 2 / k * E) / mpmath.sqrt(rho)

    # Phi0 = 2 \iint_{r' < r} r r' P; with r' = rho r, r r' P = r kernel(rho).
    phi0 = 2 * mpmath.quad(lambda rho: kernel(rho) * (r2**3 - r1**3 / rho**3) / 3,
                           radius_ratio_points(r1 / r2))
    return MU0 / w**2 * (phi0 - l * mpmath.pi * (r2**2 - r1**2) / 6)


# Windings (bore diameter, length, thickness), each for a reason.
WINDINGS = [
    ("the start texts of the inductance page", 0.036, 0.018, 0.018),
    ("Brooks' proportions", 2.0, 1.0, 1.0),
    ("long and thin", 0.02, 0.05, 0.002),
    ("a thin sheet", 1.0, 1.0, 1e-3),
    ("a long thin sheet", 1.0, 100.0, 1e-2),
    ("very long", 0.01, 1e4, 0.01),
    ("a solid long cylinder", 1e-3, 10.0, 1.0),
    ("a small bore beside the thickness", 0.002, 0.01, 0.01),
    ("nearly no bore", 1e-9, 1.0, 1.0),
    ("a large bore, long", 10.0, 20.0, 0.1),
    ("flat: shorter than thick", 0.02, 0.005, 0.04),
    ("short and thick", 0.05, 0.01, 0.02),
    # The model integrates the planar term apart where the length is at least
    # a quarter of the outer radius, and the bore radius and the length at
    # least half the thickness: both sides of each of those limits.
    ("length just above a quarter of the outer radius", 0.05, 0.0117, 0.02),
    ("length just below a quarter of the outer radius", 0.05, 0.0112, 0.02),
    ("bore radius just below half the thickness", 0.019, 0.02, 0.02),
    ("bore radius just above half the thickness", 0.021, 0.02, 0.02),
    ("length just below half the thickness", 0.048, 0.0195, 0.04),
    ("length just above half the thickness", 0.048, 0.0205, 0.04),
    # On smaller bores the planar term's integral has a second piece below a
    # bore radius of the thickness, and the rest's cells towards the axis:
    # two below a quarter of it, three down to 1/256 of it, below which the
    # model integrates H whole.
    ("bore radius just below the thickness", 0.0398, 0.03, 0.02),
    ("bore radius just above the thickness", 0.0402, 0.03, 0.02),
    ("bore radius just below a quarter of the thickness", 0.0099, 0.03, 0.02),
    ("bore radius just above a quarter of the thickness", 0.0101, 0.03, 0.02),
    ("bore radius just below 1/256 of the thickness", 1.55e-4, 0.03, 0.02),
    ("bore radius just above 1/256 of the thickness", 1.57e-4, 0.03, 0.02),
    ("a small bore, as long as its outer radius", 1.57e-4, 0.0051, 0.02),
]

# Flat windings on both sides of the model's change to the flat limit at a
# length of 2^-24 of the thickness (there the limit's error is below 1e-14).
FLAT = [(bore, float(mpf(2) ** e), 1.0) for bore in (0.5, 1e-6, 100.0) for e in (-25, -23)]
# The flat limit alone, on bores where its integral over the ratio of the
# radii is one piece (a ratio of at least 1/2), two pieces, and two with the
# cells towards the bore at their deepest: a length far below the change.
FLAT += [(bore, 2.0**-40, 1.0) for bore in (0.5, 1.9, 2.1, 1e3, 1e9, 1e-3, 1e-9, 1e-15)]


def main():
    print("// Made by reference_values.py with mpmath %s at %d digits; do not edit."
          % (mpmath.__version__, mp.dps))
    print("#pragma once\n")
    print("namespace reference_values {\n")
    print("struct NagaokaValue {\n    long double ratio, coefficient;\n};")
    print("inline constexpr NagaokaValue kNagaoka[] = {")
    for r in ratios():
        print("    {%s, %s}, // %s" % (hex_literal(r), dec(nagaoka(r)), mpmath.nstr(r, 20)))
    print("};\n")
    print("struct EllipticValue {\n    long double k2, kc2, K, E, twoMinusK2KMinus2E;\n};")
    print("inline constexpr EllipticValue kElliptic[] = {")
    for k2, kc2 in moduli():
        K, E = mpmath.ellipk(k2), mpmath.ellipe(k2)
        print("    {%s, %s, %s, %s, %s}," % (hex_literal(k2), hex_literal(kc2), dec(K), dec(E),
                                           dec((2 - k2) * K - 2 * E)))
    print("};\n")
    print("struct WindingValue {\n    const char* what;\n    long double bore, length, thickness;"
          "\n    long double henryPerTurn2;\n};")
    print("inline constexpr WindingValue kWindings[] = {")
    for what, bore, length, thickness in WINDINGS:
        print("    {\"%s\", %s, %s, %s, %s}," % (what, hex_literal(bore), hex_literal(length),
                                             hex_literal(thickness),
                                             dec(multilayer(bore, length, thickness))))
    print("};\n")
    print("// The flat limit with its first-order term; what it leaves out is of")
    print("// order (length / thickness)^2 ln(thickness / length).")
    print("inline constexpr WindingValue kFlatWindings[] = {")
    for bore, length, thickness in FLAT:
        print("    {\"flat\", %s, %s, %s, %s}," % (hex_literal(bore), hex_literal(length),
                                            hex_literal(thickness),
                                            dec(flat_limit(bore, length, thickness))))
    print("};\n")
    print("} // namespace reference_values")


if __name__ == "__main__":
    main()
