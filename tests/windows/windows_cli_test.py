#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tarvelo-calc.exe under Wine where Windows differs from Linux below the
engine: a fault's message, a reader that closes the pipe early, and
arguments outside the ANSI code page. Each case must give what the Linux
build gives.

Usage: windows_cli_test.py LINUX_CALC WINDOWS_CALC_EXE WINE_RUN
"""
import os
import subprocess
import sys
import unittest

LINUX, WINDOWS, WINE_RUN = sys.argv[1:4] if len(sys.argv) >= 4 else ("", "", "")
# Wine reads the Unix command line in the locale's encoding: UTF-8 here.
ENV = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
ENV["LC_ALL"] = "C.UTF-8"


def run(program, args, stdin=None):
    command = [WINE_RUN, WINDOWS] if program == "windows" else [LINUX]
    p = subprocess.run(command + args, input=stdin, capture_output=True, env=ENV)
    return p.returncode, p.stdout, p.stderr


class SameAsLinux(unittest.TestCase):
    def test_an_overflow_says_overflow(self):
        # MinGW's expl returns infinity without the overflow flag: the fault
        # then came to light later, as a division by zero
        args = ["former", "--attenuation", "AttInEdit=1e11"]
        self.assertEqual(run("windows", args), run("linux", args))
        self.assertEqual(run("linux", args), (3, b"", b"Floating point overflow.\n"))
        batch = "".join("former --attenuation AttInEdit=%s\n" % v for v in
                        ("1e3", "1e4", "5e4", "1e5", "1e6", "1e8", "1e20", "1e300"))
        self.assertEqual(run("windows", ["--batch", "--json"], batch.encode()),
                         run("linux", ["--batch", "--json"], batch.encode()))

    def test_arguments_outside_the_ansi_code_page(self):
        for args in (["single", "OdnVitEdit=Ω"], ["single", "Поле=1"],
                     ["--json", "single", "OdnVitEdit=1", "OdnDiamEdit=«20»"]):
            with self.subTest(args=args):
                self.assertEqual(run("windows", args), run("linux", args))
        status, _, said = run("windows", ["single", "OdnVitEdit=Ω"])
        self.assertIn("'Ω'".encode(), said)

    def test_a_reader_that_closes_the_pipe_early_ends_it_quietly(self):
        p = subprocess.Popen([WINE_RUN, WINDOWS, "--csv", "single", "OdnVitEdit=1:200000:1"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV)
        self.assertTrue(p.stdout.readline().startswith(b"page,"))
        p.stdout.close()  # as head -1 does
        said = p.stderr.read()
        p.wait(timeout=120)
        self.assertEqual(said, b"")
        self.assertEqual(p.returncode, 74)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
