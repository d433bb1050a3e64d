#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tarvelo-calc under a Russian locale: the texts are read and the captions
written with the locale's decimal comma, while the machine-readable numbers
and the reference lines keep '.'. The locale is built with localedef into a
scratch folder, so the machine needs no ru_RU installed.

Usage: locale_test.py TARVELO_CALC
"""
import os
import subprocess
import sys
import tempfile
import unittest

CALC = sys.argv[1] if len(sys.argv) > 1 else "tarvelo-calc"


def run(env, *args):
    p = subprocess.run([CALC, *args], env=env, capture_output=True, text=True)
    return p.returncode, p.stdout


class RussianLocale(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                        os.path.join(cls.dir.name, "ru_RU.UTF-8")], check=True)
        base = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
        cls.russian = dict(base, LOCPATH=cls.dir.name, LANG="ru_RU.UTF-8",
                           LC_ALL="ru_RU.UTF-8")
        cls.c = dict(base, LC_ALL="C")

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_separator_follows_the_locale(self):
        # (arguments, status and output under ru_RU, the same under C)
        cases = [
            (["single", "OdnLengthEdit=15,5"],
             0, "Индуктивность = 0,023 [мкГн]\n", 1, ""),
            (["single", "OdnLengthEdit=15.5"],
             1, "", 0, "Индуктивность = 0.023 [мкГн]\n"),
            # an explicit --separator wins over the locale either way
            (["single", "--separator", ".", "OdnLengthEdit=15.5"],
             0, "Индуктивность = 0.023 [мкГн]\n", 0, "Индуктивность = 0.023 [мкГн]\n"),
            (["single", "--separator", ",", "OdnLengthEdit=15,5"],
             0, "Индуктивность = 0,023 [мкГн]\n", 0, "Индуктивность = 0,023 [мкГн]\n"),
        ]
        for args, ru_status, ru_out, c_status, c_out in cases:
            with self.subTest(args=args):
                self.assertEqual(run(self.russian, *args), (ru_status, ru_out))
                self.assertEqual(run(self.c, *args), (c_status, c_out))

    def test_a_refused_text_says_which_separator_is_in_force(self):
        p = subprocess.run([CALC, "turns", "VitDiamEdit=0.5"], env=self.russian,
                           capture_output=True, text=True)
        self.assertEqual((p.returncode, p.stdout), (1, ""))
        self.assertEqual(p.stderr,
                         "tarvelo-calc: VitDiamEdit='0.5' is not a number: expected a positive "
                         "number, with the decimal separator ',' (--separator . reads it as "
                         "written)\n")

    def test_numbers_for_machines_keep_the_point(self):
        status, out = run(self.russian, "--reference", "single", "OdnLengthEdit=15,5")
        self.assertEqual(status, 0)
        lines = out.splitlines()
        self.assertEqual(lines[0], "Индуктивность = 0,023 [мкГн]")
        self.assertRegex(lines[1], r"^reference_uH=0\.\d+$")
        self.assertRegex(lines[2], r"^deviation_percent=-?\d+\.\d+$")
        status, out = run(self.russian, "--json", "single", "OdnLengthEdit=15,5")
        self.assertEqual(status, 0)
        self.assertIn('"caption":"Индуктивность = 0,023 [мкГн]","value":0.0227', out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
