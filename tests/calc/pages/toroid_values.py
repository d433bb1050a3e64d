#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a C++ header of values the toroid's calculations are checked
against, computed with mpmath at 50 significant digits from the physics
directly, not from the engine's forms of it: the inductance per turn squared
of toroidal windings on rings of rectangular and round section, the flux
integrated numerically over the section (the field of a uniform winding is
N I / (2 pi r) inside it), and the mean-path formula's deviation from it.

Every argument is a binary number that long double holds exactly, written as
a hexadecimal literal, so the engine and this script see the same input.

Usage: toroid_values.py > toroid_values.h
"""
import os
import sys

import mpmath
from mpmath import mp, mpf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from mp_literals import dec, exact, hex_literal  # noqa: E402

mp.dps = 50
MU0 = 4 * mpmath.pi * mpf(10) ** -7


# ---- toroids ----------------------------------------------------------------

def toroid_per_turn(section, D, d, h, mu):
    """mu0 mu / (2 pi) times the integral of dA / r over the section."""
    if section == "rectangular":
        return MU0 * mu / (2 * mpmath.pi) * h * mpmath.quad(lambda r: 1 / r, [d / 2, D / 2])
    R, a = (D + d) / 4, (D - d) / 4
    # a strip of the circle at radius r is 2 sqrt(a^2 - (r - R)^2) high
    return MU0 * mu / (2 * mpmath.pi) * mpmath.quad(
        lambda r: 2 * mpmath.sqrt(a * a - (r - R) ** 2) / r, [R - a, R, R + a])


def mean_path(section, D, d, h, mu):
    if section == "rectangular":
        area, path = h * (D - d) / 2, mpmath.pi * (D + d) / 2
    else:
        a = (D - d) / 4
        area, path = mpmath.pi * a * a, mpmath.pi * (D + d) / 2
    return MU0 * mu * area / path


TOROIDS = [
    # section, D, d, h (metres), mu
    ("rectangular", "0.020", "0.010", "0.005", "1"),
    ("rectangular", "0.020", "0.010", "0.005", "2000"),
    ("rectangular", "0.0127", "0.00762", "0.00483", "125"),
    ("rectangular", "0.100", "0.001", "0.050", "1"),
    ("rectangular", "0.0100001", "0.0100000", "0.01", "1"),
    ("round", "0.026", "0.014", "0", "1"),
    ("round", "0.026", "0.014", "0", "10000"),
    ("round", "0.0300001", "0.0300000", "0", "1"),
    ("round", "0.100", "0.0001", "0", "1"),
]


def main():
    print("// Made by toroid_values.py with mpmath %s at %d digits; do not edit."
          % (mpmath.__version__, mp.dps))
    print("#pragma once\n")
    print("namespace toroid_values {\n")
    print("struct ToroidValue {\n    bool round;\n    long double outer, inner, height, mu;\n"
          "    long double perTurn, meanPathDeviation;\n};")
    print("inline constexpr ToroidValue kToroids[] = {")
    for section, D, d, h, mu in TOROIDS:
        D, d, h, mu = exact(D), exact(d), exact(h), exact(mu)
        per = toroid_per_turn(section, D, d, h, mu)
        dev = mean_path(section, D, d, h, mu) / per - 1
        print("    {%s, %s, %s, %s, %s, %s, %s}," % (
            "true" if section == "round" else "false", hex_literal(D), hex_literal(d),
            hex_literal(h), hex_literal(mu), dec(per), dec(dev)))
    print("};\n")
    print("} // namespace toroid_values")


if __name__ == "__main__":
    main()
