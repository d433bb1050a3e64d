#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The help against tarvelo-calc: every figure of its tables and examples is
what the program prints for that coil, rounded as the help shows it, and
every command of its sessions prints what the help says it does.

Usage: help_figures_test.py TARVELO_CALC STAGED_INDEX_HTML
"""

import html
import html.parser
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import unittest

CALC = sys.argv[1] if len(sys.argv) > 1 else "tarvelo-calc"
HELP = sys.argv[2] if len(sys.argv) > 2 else "index.html"
ENV = dict(os.environ, LC_ALL="C.UTF-8")


class Figures(html.parser.HTMLParser):
    """The marked figures: (case, key, text) of every element with a
    data-key, the case being its own data-case or its row's; sweeps apart."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.figures, self.sweeps = [], []
        self.row_case = None
        self.open = []  # (tag, case, sweep, key, text parts) of keyed elements

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "tr":
            self.row_case = a.get("data-case")
        if "data-key" in a:
            self.open.append([tag, a.get("data-case", self.row_case), a.get("data-sweep"),
                              a["data-key"], []])

    def handle_endtag(self, tag):
        if self.open and self.open[-1][0] == tag:
            _, case, sweep, key, parts = self.open.pop()
            text = " ".join("".join(parts).split())
            (self.sweeps if sweep else self.figures).append((sweep or case, key, text))
        if tag == "tr":
            self.row_case = None

    def handle_data(self, data):
        for element in self.open:
            element[4].append(data)


def read_help():
    with open(HELP, encoding="utf-8") as f:
        return f.read()


def record(case):
    """tarvelo-calc's JSON record of one case, written as a batch line."""
    r = subprocess.run([CALC, "--batch", "--json", "--reference", "--separator", "."],
                       input=case + "\n", capture_output=True, text=True, env=ENV)
    assert r.returncode == 0, (case, r.stderr)
    [line] = r.stdout.splitlines()
    return json.loads(line)


MU0 = 4e-7 * math.pi


def quantity(rec, key):
    """The figure `key` of a record: a label's value, the reference model's,
    or the help's quantities made of them."""
    i = {name: float(text) for name, text in rec["inputs"].items()
         if re.fullmatch(r"[-+0-9.eE]+", text)}  # a choice's option id is a word
    if key in ("reference_uH", "deviation_percent", "reference_turns"):
        return rec[key]
    if key == "nagaoka":  # the sheet over the same sheet without its ends
        a, l = i["OdnDiamEdit"] / 2000, i["OdnLengthEdit"] / 1000
        return rec["reference_uH"] * 1e-6 * l / (MU0 * math.pi * a * a * i["OdnVitEdit"] ** 2)
    if key == "long_percent":  # Wheeler's long-coil formula at any length
        r, l = i["OdnDiamEdit"] / 20, i["OdnLengthEdit"] / 10
        formula = 0.394 * r * r * i["OdnVitEdit"] ** 2 / (9 * r + 10 * l)
        return 100 * (formula / rec["reference_uH"] - 1)
    if key == "wheeler_percent":  # the paper's modified Wheeler expression, written out here
        k = {"square": (2.34, 2.75), "hex": (2.33, 3.82), "oct": (2.25, 3.55)}.get(
            rec["inputs"]["PcbShape"])
        if k is None or rec["reference_uH"] is None:
            return None
        n, dout = i["PcbTurnsEdit"], i["PcbOuterEdit"] / 1000
        din = dout - (2 * n * i["PcbWidthEdit"] + 2 * (n - 1) * i["PcbSpaceEdit"]) / 1000
        rho = (dout - din) / (dout + din)
        formula = k[0] * MU0 * n * n * (dout + din) / 2 / (1 + k[1] * rho) * 1e6
        return 100 * (formula / rec["reference_uH"] - 1)
    if key == "brooks_constant":  # L / (R N^2), R = 1.5 d, in 10^-6 H/m
        d = rec["results"]["ALabel"]["value"] / 1000
        return rec["reference_uH"] / (1.5 * d * rec["results"]["WLabel"]["value"] ** 2)
    return rec["results"][key]["value"]


NUMBER = re.compile(r"^([+\u2212]?)(\d+)(?:,(\d+))?")


class TableFigures(unittest.TestCase):
    def test_every_marked_figure_is_what_the_program_prints_rounded_as_shown(self):
        parser = Figures()
        parser.feed(read_help())
        # The tables of both models and the examples of every page.
        keys = {key for _, key, _ in parser.figures}
        for needed in ("deviation_percent", "reference_uH", "nagaoka", "WitLabel", "LiLabel",
                       "IndOdnosl", "WLabel"):
            self.assertIn(needed, keys)
        records = {}
        for case, key, text in parser.figures:
            with self.subTest(case=case, key=key, text=text):
                self.assertIsNotNone(case, "a figure outside any case")
                if case not in records:
                    records[case] = record(case)
                value = quantity(records[case], key)
                m = NUMBER.match(text)
                if value is None:
                    self.assertIsNone(m, "the program gives no value here")
                    continue
                self.assertIsNotNone(m, f"the program gives {value}")
                decimals = len(m.group(3) or "")
                shown = float(m.group(2) + "." + (m.group(3) or "0"))
                if m.group(1) == "\u2212":
                    shown = -shown
                self.assertLessEqual(abs(shown - value), 0.5 * 10 ** -decimals * (1 + 1e-9),
                                     f"the program gives {value!r}")
                if key.endswith("percent") and shown != 0:
                    self.assertTrue(m.group(1), "a deviation is shown with its sign")

    def test_tables_mark_their_figures(self):
        # Each accuracy table row names the coil its figures belong to.
        text = read_help()
        for table in ("table-single", "table-multi", "table-trust"):
            body = text.split(f'id="{table}"', 1)[1].split("</table>", 1)[0]
            rows = re.findall(r"<tr[^>]*>", body)[1:]  # below the heading row
            self.assertTrue(rows, table)
            for row in rows:
                self.assertIn("data-case=", row, table)


def sessions(text):
    """The help's <pre class="session"> blocks as (command, expected output)
    pairs, in order."""
    steps = []
    for block in re.findall(r'<pre class="session">(.*?)</pre>', text, re.S):
        command, output = None, []
        for line in html.unescape(block).split("\n"):
            if line.startswith("$ "):
                if command is not None:
                    steps.append((command, output))
                command, output = line[2:], []
            else:
                output.append(line)
        steps.append((command, output))
    return steps


def trimmed(lines):
    """The lines without trailing blanks, and without blank lines at the end."""
    lines = [line.rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


class Sessions(unittest.TestCase):
    def test_every_example_prints_what_the_help_shows(self):
        steps = sessions(read_help())
        commands = " ".join(c for c, _ in steps)
        for option in ("--json", "--csv", "--batch", "--reference", ":"):
            self.assertIn(option, commands)
        # Under a Russian locale, as a reader with Russian settings runs them:
        # the examples must not depend on the locale's separator (a comma).
        locales = tempfile.TemporaryDirectory()
        self.addCleanup(locales.cleanup)
        subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                        os.path.join(locales.name, "ru_RU.UTF-8")], check=True)
        env = dict(ENV, PATH=os.path.dirname(os.path.abspath(CALC)) + os.pathsep + ENV["PATH"],
                   LOCPATH=locales.name, LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
        probe = subprocess.run([CALC, "single", "OdnLengthEdit=15,5"], env=env,
                               capture_output=True, text=True)
        self.assertEqual(probe.stdout, "Индуктивность = 0,023 [мкГн]\n", "not a Russian locale")
        with tempfile.TemporaryDirectory() as tmp:  # the steps share their files
            for command, expected in steps:
                with self.subTest(command=command):
                    self.assertIsNotNone(command)
                    r = subprocess.run(["bash", "-c", command], cwd=tmp, env=env, text=True,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                    self.assertEqual(trimmed(r.stdout.split("\n")), trimmed(expected))


class Typography(unittest.TestCase):
    def test_numbers_keep_their_groups_and_units_on_one_line(self):
        """Outside the program's own output (pre, code), a space inside a
        number ("100 000") or between a number and its unit ("5099,9 мкГн")
        lets the browser break the line there: both are non-breaking."""
        units = r"(мкГн|мГн|Гн|мм|м|Ом|дБ|МиБ|КиБ|%|витк\w*|виток|слоя|слоёв)(?!\w)"
        parts = re.split(r"(<pre[\s>].*?</pre>|<code>.*?</code>|<[^>]*>)", read_help(), flags=re.S)
        broken = []
        for i in range(0, len(parts), 2):
            text = parts[i]
            after_figure = i > 0 and parts[i - 1] == "</span>"
            for m in re.finditer(r"\d \d{3}(?!\d)|\d " + units, text):
                broken.append(text[max(0, m.start() - 20):m.end() + 5])
            if after_figure and re.match(" " + units, text):
                broken.append(parts[i - 2][-20:] + text[:10])
        self.assertEqual(broken, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
