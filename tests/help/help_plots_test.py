#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The help's plots show what its text cites: the ranges of the widest sweeps
lie inside the axes, the curves start where the sweeps start, the tick labels
carry a true minus sign, and the text stays readable when the page shows the
plot 600 pixels wide.

Usage: help_plots_test.py HELP_ACCURACY STAGED_HELP_DIR PLOT_DATA_DIR PLOT_SOURCE_DIR
"""

import csv
import importlib.machinery
import os
import re
import sys
import types
import unittest

ACCURACY, HELP, DATA, SOURCES = (sys.argv[1:5] if len(sys.argv) >= 5 else [""] * 4)


def load_accuracy():
    loader = importlib.machinery.SourceFileLoader("help_accuracy", ACCURACY)
    module = types.ModuleType("help_accuracy")
    module.__file__ = ACCURACY
    loader.exec_module(module)
    return module


def cited(text, sweep, key):
    """The figure the help shows for a sweep's key, as a number."""
    m = re.search(r'data-sweep="%s" data-key="%s">([^<]*)<' % (re.escape(sweep), key), text)
    assert m, (sweep, key)
    return float(m.group(1).replace("\u2212", "-").replace(",", ".").replace("+", ""))


def axis_range(script, axis):
    m = re.search(r"^set %srange \[([^:\]]+):([^\]]+)\]" % axis, script, re.M)
    assert m, axis
    return float(m.group(1)), float(m.group(2))


def rows(name):
    with open(os.path.join(DATA, name + ".csv"), newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class Plots(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.accuracy = load_accuracy()
        cls.help = read(os.path.join(HELP, "index.html"))

    def test_the_multi_layer_plot_covers_the_widest_sweep(self):
        script = read(os.path.join(SOURCES, "multi.gp"))
        lo, hi = axis_range(script, "y")
        low, high = cited(self.help, "multi-wide", "min"), cited(self.help, "multi-wide", "max")
        self.assertLessEqual(lo, low)
        self.assertGreaterEqual(hi, high)
        data = [r for r in rows("multi") if r["deviation_percent"]]
        a = [float(r["AEdit"]) / 10 for r in data]
        r_d = {round(float(r["TiEdit"]) / 10, 9) for r in data}
        a_from, a_to, _ = self.accuracy.WIDE_A
        r_from, r_to, _ = self.accuracy.WIDE_R
        self.assertLessEqual(min(a), a_from * (1 + 1e-9))
        self.assertGreaterEqual(max(a), a_to * (1 - 1e-9))
        self.assertIn(round(r_from, 9), r_d)
        self.assertIn(round(r_to, 9), r_d)
        x_lo, x_hi = axis_range(script, "x")
        self.assertLessEqual(x_lo, a_from)
        self.assertGreaterEqual(x_hi, a_to)
        # nothing the plot draws runs off its axes
        deviations = [float(r["deviation_percent"]) for r in data]
        self.assertGreaterEqual(min(deviations), lo)
        self.assertLessEqual(max(deviations), hi)

    def test_the_single_layer_plot_starts_at_the_boundary_and_covers_the_extremes(self):
        script = read(os.path.join(SOURCES, "single.gp"))
        lo, hi = axis_range(script, "y")
        for sweep, key in (("single-short", "min"), ("single-short", "max"),
                           ("single-long", "min"), ("single-long-0.4", "min"),
                           ("single-long-0.4", "max")):
            self.assertLessEqual(lo, cited(self.help, sweep, key), sweep)
            self.assertGreaterEqual(hi, cited(self.help, sweep, key), sweep)
        shown = [float(r["OdnLengthEdit"]) / float(r["OdnDiamEdit"]) for r in rows("single")
                 if r["deviation_percent"]]
        self.assertLess(min(shown), (1 / 20) * (1 + 1e-5), "the curve starts after d/20")

    def test_ticks_have_true_minus_signs_and_text_readable_at_600_pixels(self):
        for name in ("multi", "single"):
            with self.subTest(plot=name):
                svg = read(os.path.join(HELP, "plots", name + ".svg"))
                labels = re.findall(r"<tspan[^>]*>([^<]*)</tspan>", svg)
                numbers = [t for t in labels if re.fullmatch(r"[-+\u2212]?\d+(,\d+)?", t)]
                self.assertTrue(any(t.startswith("\u2212") for t in numbers), numbers)
                self.assertFalse([t for t in numbers if t.startswith("-")], numbers)
                # the page shows the drawing's viewBox scaled to its width
                width = float(re.search(r'viewBox="[\d.]+ [\d.]+ ([\d.]+) ', svg).group(1))
                sizes = [float(s) for s in re.findall(r'font-size="([\d.]+)"', svg)]
                self.assertTrue(sizes)
                self.assertGreaterEqual(min(sizes) * 600 / width, 12, (name, min(sizes), width))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
