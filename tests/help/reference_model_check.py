#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's reference model against a second one written apart from it,
in another way: tarvelo-calc --reference for the coils of the help's tables
against

- a current sheet whose Nagaoka coefficient comes from the complete elliptic
  integrals K and E by the arithmetic-geometric mean, in double precision
  (the program sums in long double, and takes a series for short sheets):
  they agree to SHEET_TOLERANCE;
- a winding of rectangular section cut into n x m cells, two different cells
  coupled as coaxial circular filaments at their centres (Maxwell's mutual
  inductance), a cell with itself as a thin ring of its rectangle's geometric
  mean distance; the sum's error falls as the square of the cell size, so the
  sums at 16 and 32 cells along the longer side are extrapolated. Its own
  error is some 10^-6 to 10^-5, hence WINDING_TOLERANCE.

Usage: reference_model_check.py TARVELO_CALC
"""

import json
import math
import os
import subprocess
import sys
import unittest

CALC = sys.argv[1] if len(sys.argv) > 1 else "tarvelo-calc"
SHEET_TOLERANCE = 1e-10
WINDING_TOLERANCE = 2e-5
MU0 = 4e-7 * math.pi


def agm_k_e(kc):
    """K(k) and E(k) from the complementary modulus kc = sqrt(1 - k^2)."""
    a, b = 1.0, kc
    c2_sum = 1.0 - kc * kc  # c0^2 = k^2, weight 2^-1
    weight = 0.5
    total = weight * c2_sum
    while abs(a - b) > 1e-15 * a:
        c = (a - b) / 2
        a, b = (a + b) / 2, math.sqrt(a * b)
        weight *= 2
        total += weight * c * c
    k_int = math.pi / (2 * a)
    return k_int, k_int * (1 - total)


def nagaoka(diameter, length):
    """Nagaoka's coefficient of a current sheet of the given shape."""
    k2 = diameter * diameter / (diameter * diameter + length * length)
    k = math.sqrt(k2)
    kc = length / math.hypot(diameter, length)
    K, E = agm_k_e(kc)
    return 4 / (3 * math.pi * kc) * ((kc * kc / k2) * (K - E) + E - k)


def sheet_uH(turns, diameter_mm, length_mm):
    a = diameter_mm / 2000
    l = length_mm / 1000
    return MU0 * math.pi * a * a * turns * turns / l * nagaoka(2 * a, l) * 1e6


def filament_mutual(r1, r2, dz):
    """Mutual inductance of two coaxial circular filaments, henry."""
    s = (r1 + r2) ** 2 + dz * dz
    k = math.sqrt(4 * r1 * r2 / s)
    kc = math.sqrt(((r1 - r2) ** 2 + dz * dz) / s)
    K, E = agm_k_e(kc)
    return MU0 * math.sqrt(r1 * r2) * ((2 / k - k) * K - 2 / k * E)


def rectangle_gmd(w, h):
    """Geometric mean distance of a rectangle from itself."""
    d = math.hypot(w, h)
    ln_g = (math.log(d) - w * w / (12 * h * h) * math.log(1 + h * h / (w * w))
            - h * h / (12 * w * w) * math.log(1 + w * w / (h * h))
            + 2 * w / (3 * h) * math.atan(h / w) + 2 * h / (3 * w) * math.atan(w / h)
            - 25 / 12)
    return math.exp(ln_g)


def cell_sum(bore, length, thickness, cells_long):
    """L / N^2 (henry) of a uniform winding, bore radius and sizes in metres,
    with cells_long cells along the longer side of the cross-section."""
    # Cells close to square, and at least cells_long / 4 across the shorter
    # side: a thin layer needs several cells across its thickness, whose
    # effect on L is of first order in it.
    longer, shorter = max(length, thickness), min(length, thickness)
    side = min(longer / cells_long, shorter / max(1, cells_long // 4))
    nz = max(1, round(length / side))
    nr = max(1, round(thickness / side))
    hz, hr = length / nz, thickness / nr
    radii = [bore + (i + 0.5) * hr for i in range(nr)]
    g = rectangle_gmd(hr, hz)
    total = 0.0
    for i, ri in enumerate(radii):
        for j, rj in enumerate(radii):
            for shift in range(-(nz - 1), nz):
                if i == j and shift == 0:
                    m = MU0 * ri * (math.log(8 * ri / g) - 2)
                else:
                    m = filament_mutual(ri, rj, shift * hz)
                total += (nz - abs(shift)) * m
    return total / (nr * nz) ** 2


def winding_exact_uH_per_turn2(bore_mm, length_mm, thickness_mm, cells=32):
    args = (bore_mm / 2000, length_mm / 1000, thickness_mm / 1000)
    coarse = cell_sum(*args, cells // 2)
    fine = cell_sum(*args, cells)
    return (fine + (fine - coarse) / 3) * 1e6


def reference_uH(case):
    r = subprocess.run([CALC, "--json", "--reference", "--separator", "."] + case.split(),
                       capture_output=True, text=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    assert r.returncode in (0, 4), (case, r.stderr)
    return json.loads(r.stdout)["reference_uH"]


class ReferenceModel(unittest.TestCase):
    def test_current_sheet(self):
        # From a flat ring to a long solenoid, on both sides of the program's
        # switch to its series for short sheets (diameter / length 256).
        for ratio in (0.002, 0.06, 0.1, 0.33, 0.34, 1, 2, 10, 100):
            with self.subTest(length_over_diameter=ratio):
                turns, diameter, length = 7, 10.0, 10.0 * ratio
                model = reference_uH(f"single OdnVitEdit={turns} OdnDiamEdit={diameter!r} "
                                     f"OdnLengthEdit={length!r}")
                self.assertLess(abs(model / sheet_uH(turns, diameter, length) - 1),
                                SHEET_TOLERANCE)

    def test_rectangular_winding(self):
        # The help's windings (bore d2, length a, thickness r, mm): Brooks,
        # long thin, long in a layer or two, short thick, flat, short on a
        # thick former, nearly a ring.
        for bore, length, thickness in ((36, 18, 18), (20, 50, 10), (20, 50, 2), (20, 10, 20),
                                        (20, 5, 40), (60, 5, 5), (100, 5, 5)):
            with self.subTest(d2=bore, a=length, r=thickness):
                record = subprocess.run(
                    [CALC, "--json", "--reference", "inductance", f"D2Edit={bore}",
                     f"AEdit={length}", f"TiEdit={thickness}", "DiamEdit=1"],
                    capture_output=True, text=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
                rec = json.loads(record.stdout)
                turns = rec["results"]["WiLabel"]["value"]
                other = turns * turns * winding_exact_uH_per_turn2(bore, length, thickness)
                self.assertLess(abs(rec["reference_uH"] / other - 1), WINDING_TOLERANCE)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
