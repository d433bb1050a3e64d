#!/usr/bin/env python3
"""Writes a C++ header of values the reference model is checked against,
computed with mpmath at 60 significant digits, far beyond long double:

- Nagaoka's coefficient from its closed form in the complete elliptic
  integrals, for diameter-over-length ratios from 1e-6 to 1e12, densely on
  both sides of the ratio where the model changes to its short-coil
  expansion;
- K(k), E(k) and (2 - k^2) K - 2 E for moduli from nearly 0 to nearly 1.

Every argument is a binary number that long double holds exactly, written as
a hexadecimal literal, so the model and this script see the same input.

Usage: reference_values.py > reference_values.h
"""
import mpmath
from mpmath import mp, mpf

mp.dps = 60


def hex_literal(x):
    """x, a binary number of at most 64 significant bits, as a C++ literal."""
    x = mpf(x)
    if x == 0:
        return "0.0L"
    man, exp = mpmath.frexp(x)  # x = man * 2^exp, 0.5 <= man < 1
    mantissa = int(man * 2**64)
    assert mpf(mantissa) * mpf(2) ** (exp - 64) == x, x
    return "0x%xp%dL" % (mantissa, exp - 64)


def dec(x):
    return mpmath.nstr(x, 30, min_fixed=-mpmath.inf, max_fixed=mpmath.inf,
                       show_zero_exponent=False) + "L"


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
    print("} // namespace reference_values")


if __name__ == "__main__":
    main()
