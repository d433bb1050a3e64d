#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a C++ header of the flat coils' model inductances, computed with
mpmath at 30 significant digits, apart from the engine's code:

- round-wire spirals as concentric rings: the rings' own inductances
  mu0 a (ln(8a/rho) - 7/4) and their mutual inductances from mpmath's
  complete elliptic integrals in Maxwell's form,
  M = mu0 sqrt(ab) [(2/k - k) K - (2/k) E];
- printed spirals by Greenhouse's method, the trace walked side by side
  (each side's length from the polygon's apothem, the turn's first side
  longer and its last side shorter by p / sin(2pi/m)), each pair's Neumann
  integral by quadrature over one segment of the closed-form integral over
  the other, the geometric mean distance of two strips from its definition
  as an integral; round spirals as rings of Maxwell's rectangle GMD.

Every input is a double, written as Python's repr of it, which C++ reads as
the same double.

Usage: flat_values.py > flat_values.h
"""
import mpmath
from mpmath import mp, mpf

mp.dps = 30
MU0 = 4e-7 * mpmath.pi
K4PI = mpf(10) ** -7  # mu0 / 4 pi


def ring_mutual(a, b):
    k2 = 4 * a * b / (a + b) ** 2
    k = mpmath.sqrt(k2)
    K, E = mpmath.ellipk(k2), mpmath.ellipe(k2)
    return MU0 * mpmath.sqrt(a * b) * ((2 / k - k) * K - 2 / k * E)


def spiral_loops(turns, inner, wire, insulation, gap, density):
    inner, wire, insulation, gap, density = map(mpf, (inner, wire, insulation, gap, density))
    d = wire + 2 * insulation
    radii = [inner / 2 + d / 2 + i * (d * density + gap) for i in range(turns)]
    total = mpf(0)
    for i, a in enumerate(radii):
        total += MU0 * a * (mpmath.log(16 * a / wire) - mpf(7) / 4)
        for b in radii[i + 1:]:
            total += 2 * ring_mutual(a, b)
    return total


def walk(sides, turns, outer, width, spacing):
    """The middle line's vertices, side by side from the outer end."""
    alpha = 2 * mpmath.pi / sides
    p = width + spacing
    jog = p / mpmath.sin(alpha)
    h0 = outer / 2 - width / 2
    x, y, heading = mpf(0), mpf(0), mpf(0)
    points = [(x, y)]
    for k in range(turns):
        full = 2 * (h0 - k * p) * mpmath.tan(mpmath.pi / sides)
        for i in range(sides):
            length = full
            if i == 0 and k > 0:
                length += jog
            if i == sides - 1:
                length -= jog
            x += length * mpmath.cos(heading)
            y += length * mpmath.sin(heading)
            points.append((x, y))
            heading += alpha
    return points


def strip_gmd(d, w):
    """exp of (1/w^2) \\int\\int ln|d + u - v| du dv over the two widths."""
    f = lambda z: (w - abs(z)) * mpmath.log(d + z)
    return mpmath.exp(mpmath.quad(f, [-w, 0, w]) / (w * w))


def pair_integral(p0, p1, q0, q1, gmd_width=None):
    """Neumann's \\int\\int ds dt / R over two straight filaments, times
    the cosine of their angle; parallel ones at the strips' GMD."""
    la = mpmath.hypot(p1[0] - p0[0], p1[1] - p0[1])
    lb = mpmath.hypot(q1[0] - q0[0], q1[1] - q0[1])
    u = ((p1[0] - p0[0]) / la, (p1[1] - p0[1]) / la)
    v = ((q1[0] - q0[0]) / lb, (q1[1] - q0[1]) / lb)
    c = u[0] * v[0] + u[1] * v[1]
    cross = u[0] * v[1] - u[1] * v[0]
    if abs(c) < mpf(10) ** -20:
        return mpf(0)
    parallel = abs(cross) < mpf(10) ** -20
    if parallel:
        d = abs((q0[0] - p0[0]) * u[1] - (q0[1] - p0[1]) * u[0])
        rho_fixed = strip_gmd(d, gmd_width)

    def inner(s):
        px, py = p0[0] + s * u[0], p0[1] + s * u[1]
        rx, ry = px - q0[0], py - q0[1]
        along = rx * v[0] + ry * v[1]
        if parallel:
            rho = rho_fixed
        else:
            rho = abs(rx * v[1] - ry * v[0])
        return mpmath.asinh((lb - along) / rho) - mpmath.asinh(-along / rho)

    return c * mpmath.quad(inner, [0, la])


def greenhouse(shape, turns, outer, width, spacing, thickness):
    outer, width, spacing, thickness = map(mpf, (outer, width, spacing, thickness))
    p = width + spacing
    if shape == "Round":
        b, c = width, thickness
        ln_gmd = (mpmath.log(b * b + c * c) / 2 - b * b / (12 * c * c) * mpmath.log(1 + c * c / (b * b))
                  - c * c / (12 * b * b) * mpmath.log(1 + b * b / (c * c))
                  + 2 * b / (3 * c) * mpmath.atan(c / b) + 2 * c / (3 * b) * mpmath.atan(b / c)
                  - mpf(25) / 12)
        radii = [outer / 2 - width / 2 - i * p for i in range(turns)]
        total = mpf(0)
        for i, a in enumerate(radii):
            total += MU0 * a * (mpmath.log(8 * a) - ln_gmd - 2)
            for r in radii[i + 1:]:
                total += 2 * ring_mutual(a, r)
        return total
    sides = {"Square": 4, "Hexagonal": 6, "Octagonal": 8}[shape]
    pts = walk(sides, turns, outer, width, spacing)
    segs = list(zip(pts[:-1], pts[1:]))
    total = mpf(0)
    for a, (p0, p1) in enumerate(segs):
        l = mpmath.hypot(p1[0] - p0[0], p1[1] - p0[1])
        wt = width + thickness
        total += 2 * K4PI * l * (mpmath.log(2 * l / wt) + mpf("0.50049") + wt / (3 * l))
        for (q0, q1) in segs[a + 1:]:
            total += 2 * K4PI * pair_integral(p0, p1, q0, q1, width)
    return total


SPIRALS = [
    # turns, inner, wire, insulation, gap (metres), density
    (1, 0.01, 0.001, 0.0, 0.0, 1.0),
    (2, 0.002, 0.0005, 0.0, 0.0, 1.0),
    (3, 0.005, 0.0005, 0.00002, 0.0003, 1.0),
    (10, 0.02, 0.001, 0.00005, 0.0, 1.0),
    (10, 0.02, 0.001, 0.00005, 0.0, 1.3),
    (7, 0.001, 0.002, 0.0, 0.005, 1.0),
    (50, 0.01, 0.0003, 0.000015, 0.0001, 1.0),
    (25, 0.1, 0.004, 0.0005, 0.01, 1.1),
]

PCBS = [
    # shape, turns, outer, width, spacing, thickness (metres)
    ("Square", 1, 0.01, 0.001, 0.0005, 0.000035),
    ("Square", 2, 0.02, 0.0005, 0.0005, 0.000035),
    ("Square", 3, 0.02, 0.0005, 0.0005, 0.000035),
    ("Square", 3, 0.005, 0.0002, 0.0001, 0.00007),
    ("Hexagonal", 2, 0.02, 0.001, 0.0005, 0.000035),
    ("Hexagonal", 3, 0.03, 0.0008, 0.0004, 0.00007),
    ("Octagonal", 1, 0.02, 0.0005, 0.0005, 0.000035),
    ("Octagonal", 2, 0.02, 0.0005, 0.0005, 0.000035),
    ("Octagonal", 3, 0.03, 0.0003, 0.0002, 0.000035),
    ("Round", 1, 0.02, 0.0005, 0.0005, 0.000035),
    ("Round", 5, 0.02, 0.0005, 0.0005, 0.000035),
    ("Round", 20, 0.05, 0.0006, 0.0004, 0.000018),
]


def dec(x):
    return mpmath.nstr(x, 25, min_fixed=-mpmath.inf, max_fixed=mpmath.inf) + "L"


def main():
    print("// Made by flat_values.py with mpmath %s at %d digits; do not edit."
          % (mpmath.__version__, mp.dps))
    print("#pragma once\n")
    print("namespace flat_values {\n")
    print("struct SpiralValue {\n    int turns;\n    double inner, wire, insulation, gap, density;\n"
          "    long double henry;\n};")
    print("inline constexpr SpiralValue kSpirals[] = {")
    for s in SPIRALS:
        print("    {%d, %r, %r, %r, %r, %r, %s}," % (s + (dec(spiral_loops(*s)),)))
    print("};\n")
    print("struct PcbValue {\n    const char* shape;\n    int turns;\n"
          "    double outer, width, spacing, thickness;\n    long double henry;\n};")
    print("inline constexpr PcbValue kPcbs[] = {")
    for s in PCBS:
        print('    {"%s", %d, %r, %r, %r, %r, %s},' % (s + (dec(greenhouse(*s)),)))
    print("};\n")
    print("} // namespace flat_values")


if __name__ == "__main__":
    main()
