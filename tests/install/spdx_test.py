#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/spdx on a small repository of its own: which files it asks a
licence line of, where --fix puts the line in each kind of file, that files
which cannot carry one, ignored files and files that already have it stay as
they are, that a file naming another licence or of a kind no rule covers
fails the check and is left alone, and that a second --fix changes nothing.

    spdx_test.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile

GPL = "SPDX-License-Identifier: GPL-3.0-or-later"

# path: (text before, text after --fix; None when the file stays as it is).
FILES = {
    "src/a.cpp": ("int x;\n", f"// {GPL}\nint x;\n"),
    "src/version.h.in": ("#define V\n", f"// {GPL}\n#define V\n"),
    "scripts/tool": ("#!/bin/sh\necho\n", f"#!/bin/sh\n# {GPL}\necho\n"),
    "tests/check.py": ("#!/usr/bin/python3\nprint()\n",
                       f"#!/usr/bin/python3\n# {GPL}\nprint()\n"),
    "tests/runner": ("#!/usr/bin/env bash\ntrue\n", f"#!/usr/bin/env bash\n# {GPL}\ntrue\n"),
    "CMakeLists.txt": ("project(X)\n", f"# {GPL}\nproject(X)\n"),
    "doc/help/index.html": ("<!DOCTYPE html>\n<html></html>\n",
                            f"<!DOCTYPE html>\n<!-- {GPL} -->\n<html></html>\n"),
    "doc/help/help.css": ("p {}\n", f"/* {GPL} */\np {{}}\n"),
    "src/ui/resources/icon.svg": ("<svg/>\n", f"<!-- {GPL} -->\n<svg/>\n"),
    "data/tarvelo.metainfo.xml.in": (
        '<?xml version="1.0"?>\n<component/>\n',
        '<?xml version="1.0"?>\n<!-- SPDX-License-Identifier: CC0-1.0 -->\n<component/>\n'),
    "data/tarvelo.h2m.in": ("Sections.\n\n[FILES]\n", f"{GPL}\nSections.\n\n[FILES]\n"),
    "README.md": ("# X\n", f"<!-- {GPL} -->\n# X\n"),
    "debian/control": ("Source: x\n", f"# {GPL}\nSource: x\n"),
    "debian/rules": ("#!/usr/bin/make -f\n%:\n", f"#!/usr/bin/make -f\n# {GPL}\n%:\n"),
    # Windows line ends stay.
    "data/windows/tarvelo.nsi": ("Name x\r\nOutFile y\r\n", f"# {GPL}\r\nName x\r\nOutFile y\r\n"),
    # Already there, below a comment; in a file not yet committed.
    "src/b.h": (f"// b.h\n// {GPL}\n#pragma once\n", None),
    "src/new.cpp": ("int y;\n", f"// {GPL}\nint y;\n"),
    # Cannot carry one.
    "COPYING": ("GNU GENERAL PUBLIC LICENSE\n", None),
    "tests/fuzz/corpus/ini/seed01": ("[a]\n", None),
    "tests/settings/start.ini": ("[TMainForm]\r\n", None),
    "debian/changelog": ("x (1) unstable; urgency=medium\n", None),
    "debian/source/format": ("3.0 (quilt)\n", None),
    # Ignored by git: not looked at.
    "build/gen.cpp": ("int z;\n", None),
}
OTHER_LICENCE = {"src/mit.cpp": "// SPDX-License-Identifier: MIT\nint m;\n"}
UNKNOWN = {"doc/notes.xyz": "notes\n"}


def run(argv, cwd):
    return subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=60)


def write(root, path, text):
    os.makedirs(os.path.dirname(os.path.join(root, path)) or root, exist_ok=True)
    with open(os.path.join(root, path), "w", encoding="utf-8", newline="") as f:
        f.write(text)


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", newline="") as f:
        return f.read()


def main():
    source = sys.argv[1]
    root = tempfile.mkdtemp(prefix="tarvelo-spdx-")
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    try:
        # The tool itself, without its own licence line (it adds it back).
        os.makedirs(os.path.join(root, "scripts"))
        with open(os.path.join(source, "scripts", "spdx"), encoding="utf-8") as f:
            tool = [line for line in f.read().split("\n") if line != f"# {GPL}"]
        write(root, "scripts/spdx", "\n".join(tool))
        os.chmod(os.path.join(root, "scripts", "spdx"), 0o755)
        for path, (before, _) in FILES.items():
            write(root, path, before)
        for path, text in {**OTHER_LICENCE, **UNKNOWN}.items():
            write(root, path, text)
        write(root, ".gitignore", f"# {GPL}\n/build/\n")
        committed = [p for p in [*FILES, *OTHER_LICENCE, *UNKNOWN, ".gitignore", "scripts/spdx"]
                     if p not in ("src/new.cpp", "build/gen.cpp")]
        for argv in (["git", "init", "-q"], ["git", "add", "--"] + committed):
            r = run(argv, root)
            check(r.returncode == 0, f"{argv}: {r.stderr}")
        spdx = os.path.join(root, "scripts", "spdx")
        python = "/usr/bin/python3"  # the copy may be changed by its own --fix

        # The check names every file without its line (scripts/spdx itself,
        # copied without one, among them), the other licence and the kind
        # no rule covers.
        r = run([python, spdx], root)
        check(r.returncode == 1, f"the check's status is {r.returncode}")
        lacking = {p for p, (_, after) in FILES.items() if after is not None} | {"scripts/spdx"}
        for path in sorted(lacking):
            check(f"  {path}: " in r.stderr, f"the check does not name {path}:\n{r.stderr}")
        for path in sorted(p for p, (_, after) in FILES.items() if after is None):
            check(path not in r.stderr, f"the check names {path}:\n{r.stderr}")
        check("  src/mit.cpp: MIT, expected: // SPDX-License-Identifier: GPL-3.0-or-later"
              in r.stderr, f"the other licence is not reported:\n{r.stderr}")
        check("No rule" in r.stderr and "  doc/notes.xyz\n" in r.stderr,
              f"the file of no known kind is not reported:\n{r.stderr}")

        # --fix puts each line where its kind of file wants it and leaves the rest.
        r = run([python, spdx, "--fix"], root)
        check(r.returncode == 1, f"--fix with files it cannot decide: status {r.returncode}")
        for path, (before, after) in FILES.items():
            got = read(root, path)
            check(got == (before if after is None else after),
                  f"{path} after --fix:\n{got!r}\nexpected:\n{(after or before)!r}")
        check(read(root, "scripts/spdx").split("\n")[:2] == [tool[0], f"# {GPL}"],
              "scripts/spdx's line is not below its #! line")
        check(read(root, "src/mit.cpp") == OTHER_LICENCE["src/mit.cpp"], "src/mit.cpp changed")
        check(read(root, "doc/notes.xyz") == UNKNOWN["doc/notes.xyz"], "doc/notes.xyz changed")

        # Those decided, the check passes, and another --fix changes nothing.
        os.remove(os.path.join(root, "src/mit.cpp"))
        os.remove(os.path.join(root, "doc/notes.xyz"))
        r = run(["git", "rm", "-q", "--cached", "src/mit.cpp", "doc/notes.xyz"], root)
        check(r.returncode == 0, f"git rm: {r.stderr}")
        r = run([python, spdx], root)
        check(r.returncode == 0 and r.stderr == "", f"the check after --fix: {r.stderr}")
        fixed = {p: read(root, p) for p in FILES}
        r = run([python, spdx, "--fix"], root)
        check(r.returncode == 0 and {p: read(root, p) for p in FILES} == fixed,
              "a second --fix changed files")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    print("failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
