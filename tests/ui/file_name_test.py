#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A settings file named on the command line whose name is no UTF-8 text (one
made under a Windows-1251 locale): Qt names files in UTF-8, so such a name
cannot be reached; tarvelo says so and ends with status 64 before any window,
instead of reading nothing and making a file of another name at closing.
The Windows-1251 locale is built with localedef into a scratch folder.

Usage: file_name_test.py TARVELO
"""
import os
import subprocess
import sys
import tempfile
import unittest

TARVELO = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "tarvelo"
NAME = "коил.ini".encode("cp1251")  # b"\xea\xee\xe8\xeb.ini"
SETTINGS = b"[LInEdit]\r\nText=777\r\n"


class NameNotUtf8(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.locales = tempfile.TemporaryDirectory()
        built = subprocess.run(["localedef", "-i", "ru_RU", "-f", "CP1251",
                                os.path.join(cls.locales.name, "ru_RU.CP1251")],
                               capture_output=True)
        cls.cp1251 = built.returncode == 0

    @classmethod
    def tearDownClass(cls):
        cls.locales.cleanup()

    def test_is_refused_with_status_64_and_nothing_made(self):
        base = {k: v for k, v in os.environ.items()
                if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
        base.update(QT_QPA_PLATFORM="offscreen", ASAN_OPTIONS="detect_leaks=0")
        cases = [("Windows-1251 locale", dict(base, LOCPATH=self.locales.name,
                                              LANG="ru_RU.CP1251", LC_ALL="ru_RU.CP1251")),
                 ("UTF-8 locale", dict(base, LC_ALL="C.UTF-8"))]
        for what, env in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                if env.get("LC_ALL") == "ru_RU.CP1251" and not self.cp1251:
                    self.skipTest("localedef could not build ru_RU.CP1251")
                folder = os.fsencode(folder)
                with open(os.path.join(folder, NAME), "wb") as f:
                    f.write(SETTINGS)
                r = subprocess.run([os.fsencode(TARVELO), NAME], cwd=folder, env=env,
                                   capture_output=True, timeout=30)
                self.assertEqual(r.returncode, 64, r.stderr)
                self.assertEqual(r.stdout, b"")
                self.assertIn(b"tarvelo: cannot open '" + NAME + b"': the name is not UTF-8 text",
                              r.stderr)
                self.assertEqual(os.listdir(folder), [NAME])
                with open(os.path.join(folder, NAME), "rb") as f:
                    self.assertEqual(f.read(), SETTINGS)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
