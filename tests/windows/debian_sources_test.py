#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/debian-sources: the deb-src twins of the machine's own Debian
entries, read from apt's configuration in both of its forms, and
scripts/windows-build writes no archive's host name of its own.

Usage: debian_sources_test.py PROJECT_ROOT
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv[1] if len(sys.argv) > 1 else "."
SCRIPT = os.path.join(ROOT, "scripts", "debian-sources")


def derive(files, codename="bookworm"):
    """The script's output for a sources.list and a sources.list.d of these
    files (name to text)."""
    with tempfile.TemporaryDirectory() as d:
        parts = os.path.join(d, "sources.list.d")
        os.mkdir(parts)
        for name, text in files.items():
            path = os.path.join(d, name) if name == "sources.list" else os.path.join(parts, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        p = subprocess.run([SCRIPT, "--list", os.path.join(d, "sources.list"), "--parts", parts,
                            "--codename", codename], capture_output=True, text=True)
        return p.returncode, p.stdout


KEY = "/usr/share/keyrings/debian-archive-keyring.gpg"


class Derived(unittest.TestCase):
    def test_each_deb_entry_of_the_release_gets_its_twin(self):
        cases = [
            ("deb822 with two suites and comments",
             {"debian.sources": "Types: deb\n# a mirror\nURIs: http://archive.example/debian\n"
                                "Suites: bookworm bookworm-updates\nComponents: main contrib\n"
                                f"Signed-By: {KEY}\n"},
             "Types: deb-src\nURIs: http://archive.example/debian\n"
             "Suites: bookworm bookworm-updates\nComponents: main contrib\n"
             f"Signed-By: {KEY}\n"),
            ("one-line with options",
             {"sources.list": f"deb [arch=amd64 signed-by={KEY}] http://archive.example/d "
                              "bookworm-security main # the security archive\n"},
             "Types: deb-src\nURIs: http://archive.example/d\nSuites: bookworm-security\n"
             f"Components: main\nSigned-By: {KEY}\n"),
            ("another release's suites, a disabled and a source entry are left out",
             {"debian.sources": "Types: deb\nURIs: http://a.example/debian\nSuites: trixie\n"
                                "Components: main\n\n"
                                "Types: deb\nURIs: http://b.example/debian\nSuites: bookworm\n"
                                "Components: main\nEnabled: no\n\n"
                                "Types: deb-src\nURIs: http://c.example/debian\n"
                                "Suites: bookworm\nComponents: main\n\n"
                                "Types: deb\nURIs: http://d.example/x\n"
                                "Suites: cloud-bookworm bookworm\nComponents: main\n",
              "third.list": "deb http://e.example/node nodistro main\n"},
             "Types: deb-src\nURIs: http://d.example/x\nSuites: bookworm\nComponents: main\n"),
            ("an embedded key is kept as it is",
             {"debian.sources": "Types: deb\nURIs: http://f.example/debian\nSuites: bookworm\n"
                                "Components: main\nSigned-By:\n -----BEGIN PGP PUBLIC KEY"
                                " BLOCK-----\n .\n abc\n"},
             "Types: deb-src\nURIs: http://f.example/debian\nSuites: bookworm\n"
             "Components: main\nSigned-By: \n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n abc\n"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                self.assertEqual(derive(files), (0, expected))

    def test_no_entry_of_the_release_is_an_error(self):
        status, out = derive({"sources.list": "deb http://a.example/debian trixie main\n"})
        self.assertEqual((status, out), (1, ""))

    def test_the_machines_own_configuration(self):
        # apt's own reading of the same configuration: the deb index targets
        p = subprocess.run(["apt-get", "indextargets", "--format",
                            "$(REPO_URI) $(RELEASE) $(TARGET_OF)"],
                           capture_output=True, text=True, check=True)
        codename = subprocess.run(["sh", "-c", ". /etc/os-release; echo $VERSION_CODENAME"],
                                  capture_output=True, text=True).stdout.strip()
        apt = {(uri.rstrip("/"), suite) for uri, suite, kind in
               (line.split() for line in p.stdout.splitlines() if line.strip())
               if kind == "deb" and (suite == codename or suite.startswith(codename + "-"))}
        out = subprocess.run([SCRIPT], capture_output=True, text=True, check=True).stdout
        derived = set()
        for stanza in out.strip().split("\n\n"):
            fields = dict(line.split(": ", 1) for line in stanza.splitlines() if ": " in line)
            self.assertEqual(fields["Types"], "deb-src")
            derived |= {(fields["URIs"].rstrip("/"), s) for s in fields["Suites"].split()}
        self.assertEqual(derived, apt)

    def test_the_windows_build_names_no_archive_host(self):
        with open(os.path.join(ROOT, "scripts", "windows-build"), encoding="utf-8") as f:
            text = f.read()
        self.assertNotIn("://", text)
        self.assertIn("scripts/debian-sources", text)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
