#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a C++ header of values the radio-frequency coil's calculations are
checked against, computed with mpmath at 50 significant digits from the
physics directly, not from the engine's forms of it:

- Rosa's mutual correction H(N) of a round-wire coil as the finite sum over
  pairs of turns of the segments' geometric mean distances at whole N, and
  at other N as the sums' differences of shifted series, their tails in
  Hurwitz zeta functions: an expression of the continuation other than the
  engine's (checked against the finite sums at whole N);
- the inductance of N coaxial loops, from mpmath's complete elliptic
  integrals in the textbook form (2/k - k) K - (2/k) E;
- the round-wire coil's corrected inductance: Nagaoka's coefficient of the
  current sheet in its closed form, less mu0 a N (G + H);
- the skin effect of a round wire, Re[(z/2) J0(z)/J1(z)], from mpmath's
  Bessel functions of complex argument.

Every argument is a binary number that long double holds exactly, written as
a hexadecimal literal, so the engine and this script see the same input.

Usage: rf_values.py > rf_values.h
"""
import os
import sys

import mpmath
from mpmath import mp, mpf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from mp_literals import dec, exact, hex_literal  # noqa: E402

mp.dps = 50
MU0 = 4 * mpmath.pi * mpf(10) ** -7


# ---- the round-wire coil ------------------------------------------------------

def f_gmd(k):
    """ln k - ln(g_k / p): two segments p long, centres k p apart."""
    k = mpf(k)
    below = (k - 1) ** 2 * mpmath.log(k - 1) if k > 1 else 0
    log_g = ((k + 1) ** 2 * mpmath.log(k + 1) + below - 2 * k * k * mpmath.log(k)) / 2 - mpf(3) / 2
    return mpmath.log(k) - log_g


def mutual_whole(n):
    return 2 * mpmath.fsum((n - k) * f_gmd(k) for k in range(1, n)) / n


def mutual_any(n):
    """H at any n >= 1: sum_{k=1}^{n-1} g(k) read as sum_{k >= 1} (g(k) - g(k + n - 1)).
    From k = 8 on, f(x) = sum_j c_j x^(-2j), c_j = 1/(j (2j+1) (2j+2)), so the
    tails are Hurwitz zeta functions (and a digamma for the 1/x term of x f(x))."""
    n = mpf(n)
    K = 8
    c = [None] + [1 / (mpf(j) * (2 * j + 1) * (2 * j + 2)) for j in range(1, 60)]
    s0 = mpmath.fsum(f_gmd(k) - f_gmd(k + n - 1) for k in range(1, K))
    s0 += mpmath.fsum(c[j] * (mpmath.zeta(2 * j, K) - mpmath.zeta(2 * j, K + n - 1))
                      for j in range(1, 60))
    s1 = mpmath.fsum(k * f_gmd(k) - (k + n - 1) * f_gmd(k + n - 1) for k in range(1, K))
    s1 += c[1] * (mpmath.digamma(K + n - 1) - mpmath.digamma(K))
    s1 += mpmath.fsum(c[j] * (mpmath.zeta(2 * j - 1, K) - mpmath.zeta(2 * j - 1, K + n - 1))
                      for j in range(2, 60))
    return 2 * s0 - 2 * s1 / n


def loop_mutual(a, s):
    m = 4 * a * a / (4 * a * a + s * s)
    k = mpmath.sqrt(m)
    return MU0 * a * ((2 / k - k) * mpmath.ellipk(m) - 2 / k * mpmath.ellipe(m))


def loops(n, D, l, d):
    a, p = D / 2, l / n
    self_ = MU0 * a * (mpmath.log(8 * a / (d / 2)) - mpf(7) / 4)
    return n * self_ + 2 * mpmath.fsum((n - k) * loop_mutual(a, k * p) for k in range(1, n))


def nagaoka(ratio):
    q = 1 + ratio * ratio
    k2, kc2 = ratio * ratio / q, 1 / q
    k, kc = mpmath.sqrt(k2), mpmath.sqrt(kc2)
    K, E = mpmath.ellipk(k2), mpmath.ellipe(k2)
    return 4 / (3 * mpmath.pi * kc) * (kc2 / k2 * (K - E) + E - k)


def round_wire(n, D, l, d):
    a, p = D / 2, l / n
    sheet = MU0 * mpmath.pi * a * a * n * n * nagaoka(D / l) / l
    g = mpf(5) / 4 - mpmath.log(2 * p / d)
    h = mutual_whole(int(n)) if n == int(n) else mutual_any(n)
    return sheet - MU0 * a * n * (g + h)


COILS = [
    # N, D, l, d (metres)
    ("1", "0.01", "0.001", "0.001"),
    ("2", "0.01", "0.002", "0.001"),
    ("10", "0.01", "0.01", "0.001"),
    ("10", "0.05", "0.01", "0.0005"),
    ("25", "0.02", "0.05", "0.001"),
    ("50", "0.01", "0.05", "0.0004"),
    ("100", "0.01", "0.05", "0.0005"),
    ("100", "0.3", "0.06", "0.0006"),
    ("300", "0.02", "0.3", "0.0005"),
]

SKIN = ["0.001", "0.3", "1", "2.5", "5", "10", "40", "150", "700", "1999"]


def main():
    print("// Made by rf_values.py with mpmath %s at %d digits; do not edit."
          % (mpmath.__version__, mp.dps))
    print("#pragma once\n")
    print("namespace rf_values {\n")
    print("struct MutualValue {\n    long double turns, h;\n};")
    print("inline constexpr MutualValue kMutual[] = {")
    for n in list(range(1, 13)) + [15, 20, 31, 32, 33, 50, 64, 100, 500, 1000, 4000]:
        whole = mutual_whole(n)
        assert abs(mutual_any(n) - whole) < mpf(10) ** -40, n
        print("    {%s, %s}," % (hex_literal(n), dec(whole)))
    for n in ("1.5", "2.5", "7.25", "10.5", "31.5", "40.75", "123.5"):
        print("    {%s, %s}," % (hex_literal(exact(n)), dec(mutual_any(exact(n)))))
    print("};\n")
    print("struct CoilValue {\n    long double turns, diameter, length, wire, loops, roundWire;\n};")
    print("inline constexpr CoilValue kCoils[] = {")
    for n, D, l, d in COILS:
        n, D, l, d = exact(n), exact(D), exact(l), exact(d)
        print("    {%s, %s, %s, %s, %s, %s}," % (
            hex_literal(n), hex_literal(D), hex_literal(l), hex_literal(d),
            dec(loops(int(n), D, l, d)), dec(round_wire(n, D, l, d))))
    print("};\n")
    print("struct SkinValue {\n    long double radiusOverDepth, factor;\n};")
    print("inline constexpr SkinValue kSkin[] = {")
    for x in SKIN:
        x = exact(x)
        z = mpmath.mpc(x, -x)
        value = mpmath.re(z / 2 * mpmath.besselj(0, z) / mpmath.besselj(1, z))
        print("    {%s, %s}," % (hex_literal(x), dec(value)))
    print("};\n")
    print("} // namespace rf_values")


if __name__ == "__main__":
    main()
