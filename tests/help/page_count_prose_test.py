#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The texts that speak of the pages give no number of them.

Pages are added to the catalogue; a text that says "four pages" is wrong
the day a page joins. Held here: both programs' --help, the README, the man
page sections, the AppStream description (its release notes tell of their
own release), the Windows README, scripts/run-tarvelo and the help's
overview. Usage: page_count_prose_test.py TARVELO-CALC TARVELO SOURCE-DIR
"""
import re
import subprocess
import sys
from pathlib import Path

NUMBERS_EN = r"(?:two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|\d+)"
NUMBERS_RU = (r"(?:две|двух|три|трёх|трех|четыре|четырёх|четырех|пять|пяти|шесть|шести|"
              r"семь|семи|восемь|восьми|\d+)")
# Words of one sentence: blanks, or one line break (a paragraph ends at a
# blank line).
GAP = r"(?:[ \t]+|[ \t]*\n[ \t]*)"
COUNTS = [
    re.compile(rf"(?<![\w=.,]){NUMBERS_EN}{GAP}(?:calculation{GAP}|of{GAP}the{GAP}|of{GAP}its{GAP})?"
               r"(?-i:pages?)\b", re.I),
    re.compile(rf"\ball{GAP}{NUMBERS_EN}\b(?!{GAP}?(?:µ|mm|%))", re.I),
    re.compile(rf"(?<![\w=.,]){NUMBERS_RU}{GAP}(?:\w+{GAP})?(?:страниц|вкладк)", re.I),
]


def counts_in(text):
    return [m.group(0) for pattern in COUNTS for m in pattern.finditer(text)]


def main():
    calc, window, source = sys.argv[1], sys.argv[2], Path(sys.argv[3])
    # The patterns find what they are for.
    for sample in ["Four pages recalculate", "of all four\npages", "на четырёх страницах",
                   "В окне две вкладки", "three calculation pages", "собраны три страницы"]:
        assert counts_in(sample), f"the patterns miss {sample!r}"
    for sample in ["Its pages recalculate", "one Russian HTML page", "4 mm", "page 2 of the help",
                   "VitD2Edit=10\n\nPAGE is"]:
        assert not counts_in(sample), f"the patterns take {sample!r} for a count of pages"

    def run(program):
        return subprocess.run([program, "--help"], capture_output=True, text=True, check=True,
                              env={"LC_ALL": "C.UTF-8", "QT_QPA_PLATFORM": "offscreen",
                                   "ASAN_OPTIONS": "detect_leaks=0"}).stdout

    def read(relative):
        return (source / relative).read_text(encoding="utf-8")

    metainfo = re.sub(r"<releases>.*</releases>", "", read("data/tarvelo.metainfo.xml.in"), flags=re.S)
    help_page = read("doc/help/index.html")
    overview = help_page.split('<h2 id="overview">', 1)[1].split("<h2", 1)[0]
    texts = {
        "tarvelo-calc --help": run(calc),
        "tarvelo --help": run(window),
        "README.md": read("README.md"),
        "data/tarvelo.h2m.in": read("data/tarvelo.h2m.in"),
        "data/tarvelo-calc.h2m.in": read("data/tarvelo-calc.h2m.in"),
        "the metainfo's description": metainfo,
        "data/windows/README-windows.txt": read("data/windows/README-windows.txt"),
        "scripts/run-tarvelo": read("scripts/run-tarvelo"),
        "the help's overview": overview,
    }
    failed = False
    for name, text in texts.items():
        for found in counts_in(text):
            print(f"{name}: a count of pages: {found!r}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
