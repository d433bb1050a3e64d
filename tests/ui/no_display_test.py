#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tarvelo started where no window can open: one clear line and a plain
failure status, never an abort with a core file; --help and --version need no
display at all.

Usage: no_display_test.py TARVELO
"""
import os
import resource
import subprocess
import sys
import tempfile
import unittest

TARVELO = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "tarvelo"
LINE_START = "tarvelo: no display (DISPLAY or WAYLAND_DISPLAY) "
LINE_END = "; tarvelo-calc computes the same pages without one\n"


def free_display():
    """A display number no X server listens on here."""
    n = 7300
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return f":{n}"


def bare_env(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(extra)
    return env


def run(args, env):
    """Runs tarvelo in a scratch folder with core files allowed; returns the
    result and the files it left there."""
    def cores_allowed():
        resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))

    with tempfile.TemporaryDirectory() as folder:
        r = subprocess.run([TARVELO] + args, env=env, cwd=folder, capture_output=True,
                           timeout=60, preexec_fn=cores_allowed)
        return r, os.listdir(folder)


class NoDisplay(unittest.TestCase):
    def test_fails_plainly_in_one_line(self):
        display = free_display()
        cases = [
            ("none set", [], bare_env(), "is set"),
            ("unreachable", [], bare_env(DISPLAY=display), "could be opened"),
            ("an unknown option", ["--no-such-option"], bare_env(DISPLAY=display),
             "could be opened"),
            ("xcb chosen, none set", [], bare_env(QT_QPA_PLATFORM="xcb"), "could be opened"),
        ]
        for what, args, env, why in cases:
            with self.subTest(what):
                r, left = run(args, env)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(left, [])  # no core file
                self.assertEqual(r.stdout, b"")
                err = r.stderr.decode()
                self.assertEqual(err.count("\n"), 1, err)
                self.assertTrue(err.startswith(LINE_START + why), err)
                self.assertTrue(err.endswith(LINE_END), err)

    def test_help_and_version_need_no_display(self):
        for args, start in ((["--help"], b"Usage: tarvelo"), (["--version"], b"tarvelo ")):
            with self.subTest(args=args):
                r, _ = run(args, bare_env())
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assertTrue(r.stdout.startswith(start), r.stdout)


class PlatformChosen(unittest.TestCase):
    """A platform named on the command line is Qt's to start, display or not;
    a failing one is reported with the first message Qt gave."""

    def test_either_spelling_of_the_option_chooses_a_platform(self):
        cases = [
            (["-platform", "offscreen"], 0, None),
            (["--platform", "offscreen"], 0, None),
            # xcb, chosen, is tried, and says why it could not start
            (["-platform", "xcb"], 1, "could be opened (could not connect to display )"),
            (["--platform", "xcb"], 1, "could be opened (could not connect to display )"),
            # Qt takes no "-platform=NAME": no platform is chosen by it
            (["-platform=offscreen"], 1, "is set"),
            (["--platform=offscreen"], 1, "is set"),
        ]
        for args, status, why in cases:
            with self.subTest(args=args):
                r, left = run(args, bare_env(TARVELO_EXIT_AFTER_START="1"))
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertEqual(left, [])
                err = r.stderr.decode()
                if why is None:
                    self.assertNotIn("tarvelo: no display", err)
                else:
                    self.assertEqual(err, LINE_START + why + LINE_END)

    def test_the_line_quotes_the_first_of_the_platforms_messages(self):
        # Qt's xcb says it cannot connect, then that no plug-in could be
        # loaded and why: the cause is the first.
        display = free_display()
        for what, args, env in [
            ("from the environment", [], bare_env(DISPLAY=display)),
            ("chosen", ["-platform", "xcb"], bare_env(DISPLAY=display)),
        ]:
            with self.subTest(what):
                r, _ = run(args, env)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(r.stderr.decode(), LINE_START + "could be opened (could not "
                                 "connect to display " + display + ")" + LINE_END)

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
