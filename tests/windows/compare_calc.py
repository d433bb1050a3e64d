#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tarvelo-calc.exe under Wine against the Linux tarvelo-calc, on random cases.

Each case is run as a command line of its own (captions, --reference lines,
JSON or CSV records), and many more go through one --batch run in JSON and
in CSV. Everything must be the same bytes, except the full-precision numbers
of the records (and the --reference lines): MinGW's long-double expl, powl,
sinl and cosl are not glibc's and may round an argument differently in the
last bit, so those may differ by a few units in the last place of a double.
The script counts them, prints the largest, and fails on any other
difference, or on a value further off than MAX_ULPS.

Usage: compare_calc.py --linux CALC --windows CALC.exe --wine-run WINE_RUN
                       [--lines N] [--records N] [--seed N] [--jobs N]
"""
import argparse
import concurrent.futures
import csv
import io
import json
import math
import os
import random
import re
import struct
import subprocess
import sys

MAX_ULPS = 64
ENV = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
ENV["LC_ALL"] = "C"


def read_pages(calc):
    """The pages with their fields and start texts, from --help."""
    text = subprocess.run([calc, "--help"], env=ENV, capture_output=True, text=True,
                          check=True).stdout
    pages, page = {}, None
    for line in text.splitlines():
        m = re.match(r"^Page (\w+) \(", line)
        if m:
            page = pages.setdefault(m.group(1), [])
            continue
        m = re.match(r"^  (\w+Edit)=(\S*)\s", line)
        if m and page is not None:
            page.append((m.group(1), m.group(2)))
        elif not line.startswith("  "):
            page = None
    if not pages or not all(pages.values()):
        raise SystemExit("compare_calc: no pages in %s --help" % calc)
    return pages


def number_text(rng, start, separator):
    """A text an edit might hold: mostly a number near the start text."""
    roll = rng.random()
    if roll < 0.06:
        return rng.choice(["", "x", "-", "1e", "0", "-0", "1e400", "-1e400", "1e-400",
                           "00", "+5", "1..2", "1,,2", "inf", "nan", "0x10", " 5"])
    try:
        base = float(start) or 1.0
    except ValueError:
        base = 1.0
    value = base * 10 ** rng.uniform(-3, 3)
    if roll < 0.12:
        value = -value
    kind = rng.random()
    if kind < 0.15:
        text = "%d" % round(value)
    elif kind < 0.3:
        text = "%.3e" % value
    else:
        text = ("%%.%dg" % rng.randint(1, 17)) % value
    if separator == ",":
        text = text.replace(".", ",")
    elif rng.random() < 0.03:
        text = text.replace(".", ",")  # the other separator: rejected
    return text


def sweep_text(rng, start, separator):
    base = float(start) if start else 1.0
    base = base or 1.0
    a = base * rng.uniform(0.2, 1.0)
    if rng.random() < 0.5:
        text = "%.4g:%.4g:%.4g" % (a, a * rng.uniform(1, 3), a * rng.uniform(0.05, 0.5))
    else:
        text = "%.4g:%.4g*%.3g" % (a, a * rng.uniform(1, 10), rng.uniform(1.1, 3))
    return text.replace(".", ",") if separator == "," else text


def random_case(rng, pages, allow_sweep):
    """(options, words) of one case; options go before the page."""
    page = rng.choice(sorted(pages))
    separator = rng.choice([None, ".", ","])
    options = []
    if separator:
        options += ["--separator", separator]
    words = [page]
    if page == "former" and rng.random() < 0.3:
        words.append("--attenuation")
    fields = pages[page]
    for name, start in rng.sample(fields, rng.randint(0, len(fields))):
        if allow_sweep and rng.random() < 0.04:
            words.append("%s=%s" % (name, sweep_text(rng, start, separator or ".")))
        else:
            words.append("%s=%s" % (name, number_text(rng, start, separator or ".")))
    if rng.random() < 0.02:
        words.append(rng.choice(["NoSuchEdit=1", "--bogus", "LInEdit"]))
    return options, words


def command_lines(rng, pages, count):
    lines = []
    for _ in range(count):
        fmt = rng.choice([[], [], ["--json"], ["--csv"]])
        options, words = random_case(rng, pages, allow_sweep=bool(fmt))
        reference = ["--reference"] if rng.random() < 0.25 else []
        lines.append(fmt + options + reference + words)
    return lines


def batch_input(rng, pages, count):
    """A batch of `count` case lines with comments, blank lines, CR LF ends,
    quoted words and bytes of other scripts among them."""
    out = []
    for _ in range(count):
        _, words = random_case(rng, pages, allow_sweep=True)
        roll = rng.random()
        if roll < 0.02:
            out.append("# a comment\n")
        elif roll < 0.03:
            out.append("\n")
        elif roll < 0.04:
            words.append("OdnVitEdit=\u0445")  # a Cyrillic letter: rejected
        elif roll < 0.05:
            words = ['"%s"' % w for w in words]
        elif roll < 0.055:
            words.append("'unterminated")
        out.append(" ".join(words) + ("\r\n" if rng.random() < 0.1 else "\n"))
    return "".join(out).encode("utf-8")


def ulps(a, b):
    """Units in the last place of a double between a and b."""
    def key(x):
        i = struct.unpack("<q", struct.pack("<d", x))[0]
        return i if i >= 0 else -(i & 0x7FFFFFFFFFFFFFFF)
    return abs(key(a) - key(b))


class Tally:
    def __init__(self):
        self.values = 0       # numbers compared
        self.differing = 0    # numbers that differ
        self.worst = 0        # largest distance in ulps
        self.worst_case = None
        self.faults = []

    def number(self, linux, windows, where):
        self.values += 1
        if linux == windows:
            return
        try:
            a, b = float(linux), float(windows)
        except (TypeError, ValueError):
            self.faults.append("%s: %r against %r" % (where, linux, windows))
            return
        if math.isnan(a) or math.isnan(b) or math.isinf(a) or math.isinf(b):
            self.faults.append("%s: %r against %r" % (where, linux, windows))
            return
        d = ulps(a, b)
        self.differing += 1
        if d > self.worst:
            self.worst, self.worst_case = d, "%s: %r against %r" % (where, linux, windows)
        if d > MAX_ULPS:
            self.faults.append("%s: %r against %r, %d ulps apart" % (where, linux, windows, d))

    def fault(self, text):
        self.faults.append(text)


VALUE_LINE = re.compile(r"^(reference_uH|deviation_percent)=(.*)$")


def compare_text(linux, windows, where, tally):
    """Caption output: every line the same, but the --reference lines'
    numbers, which are compared as numbers."""
    a, b = linux.split("\n"), windows.split("\n")
    if len(a) != len(b):
        tally.fault("%s: %d lines against %d\n%s\n---\n%s" % (where, len(a), len(b), linux, windows))
        return
    for x, y in zip(a, b):
        mx, my = VALUE_LINE.match(x), VALUE_LINE.match(y)
        if mx and my and mx.group(1) == my.group(1):
            if mx.group(2) != my.group(2):
                if "nan" in (mx.group(2), my.group(2)):
                    tally.fault("%s: %r against %r" % (where, x, y))
                else:
                    tally.number(mx.group(2), my.group(2), where)
        elif x != y:
            tally.fault("%s: %r against %r" % (where, x, y))


def compare_json(linux, windows, where, tally):
    a, b = linux.split("\n"), windows.split("\n")
    if len(a) != len(b):
        tally.fault("%s: %d JSON lines against %d" % (where, len(a), len(b)))
        return
    for n, (x, y) in enumerate(zip(a, b)):
        if x == y:
            if x:
                json.loads(x)
                tally.values += x.count('"value":') + x.count('"reference_uH":')
            continue
        ox, oy = json.loads(x), json.loads(y)
        for key in ("reference_uH", "deviation_percent"):
            if key in ox and key in oy and ox[key] is not None and oy[key] is not None:
                tally.number(ox.pop(key), oy.pop(key), "%s line %d %s" % (where, n + 1, key))
        rx, ry = ox.get("results"), oy.get("results")
        if isinstance(rx, dict) and isinstance(ry, dict) and rx.keys() == ry.keys():
            for label in rx:
                vx, vy = rx[label].get("value"), ry[label].get("value")
                if vx is not None and vy is not None:
                    tally.number(vx, vy, "%s line %d %s" % (where, n + 1, label))
                    rx[label]["value"] = ry[label]["value"] = 0
        if json.dumps(ox, ensure_ascii=False) != json.dumps(oy, ensure_ascii=False):
            tally.fault("%s line %d:\n%s\n%s" % (where, n + 1, x, y))


def compare_csv(linux, windows, where, tally):
    a = list(csv.reader(io.StringIO(linux)))
    b = list(csv.reader(io.StringIO(windows)))
    if len(a) != len(b) or (a and a[0] != b[0]):
        tally.fault("%s: CSV tables of %d and %d rows, or other headers" % (where, len(a), len(b)))
        return
    if not a:
        return
    header = a[0]
    # Fields are texts (Edit), the rest are the record's own: a value column
    # is a label's or the reference model's.
    numeric = [not (h.endswith("Edit") or h in ("line", "page", "attenuation", "status", "message"))
               for h in header]
    for n, (x, y) in enumerate(zip(a[1:], b[1:]), start=2):
        if len(x) != len(y):
            tally.fault("%s row %d: %d cells against %d" % (where, n, len(x), len(y)))
            continue
        for h, is_number, cx, cy in zip(header, numeric, x, y):
            if is_number and cx and cy:
                tally.number(cx, cy, "%s row %d %s" % (where, n, h))
            elif cx != cy:
                tally.fault("%s row %d %s: %r against %r" % (where, n, h, cx, cy))


def compare_output(args, linux, windows, where, tally):
    (out_a, err_a, rc_a), (out_b, err_b, rc_b) = linux, windows
    if rc_a != rc_b:
        tally.fault("%s: status %d against %d" % (where, rc_a, rc_b))
    if err_a != err_b:
        tally.fault("%s: standard error %r against %r" % (where, err_a, err_b))
    try:
        ta, tb = out_a.decode("utf-8"), out_b.decode("utf-8")
    except UnicodeDecodeError:
        if out_a != out_b:
            tally.fault("%s: output not UTF-8 and not the same" % where)
        return
    if "\r" in tb and "\r" not in ta:
        tally.fault("%s: the Windows output has CR bytes" % where)
    if "--json" in args:
        compare_json(ta, tb, where, tally)
    elif "--csv" in args:
        compare_csv(ta, tb, where, tally)
    else:
        compare_text(ta, tb, where, tally)


def run(command, stdin=None):
    p = subprocess.run(command, input=stdin, env=ENV, capture_output=True, timeout=600)
    return p.stdout, p.stderr, p.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--lines", type=int, default=1000)
    parser.add_argument("--records", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=20261221)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    pages = read_pages(args.linux)
    tally = Tally()
    windows = [args.wine_run, args.windows]

    lines = command_lines(rng, pages, args.lines)

    # Wine itself now and then fails to start a program on a loaded machine
    # (no output, status 1). tarvelo-calc is deterministic, so a Windows run
    # that differs is run once more: a real difference comes back the same.
    relaunched = []

    def one(words):
        linux_result = run([args.linux, *words])
        windows_result = run(windows + words)
        if windows_result != linux_result:
            again = run(windows + words)
            if again != windows_result:
                relaunched.append(words)
            windows_result = again
        return linux_result, windows_result

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for words, (a, b) in zip(lines, pool.map(one, lines)):
            compare_output(words, a, b, "tarvelo-calc " + " ".join(words), tally)
    line_values = tally.values

    batch = batch_input(rng, pages, args.records)
    records = 0
    for options in (["--batch", "--json", "--reference"], ["--batch", "--csv"],
                    ["--batch", "--json", "--separator", ","]):
        a = run([args.linux, *options], batch)
        b = run(windows + options, batch)
        compare_output(options, a, b, "tarvelo-calc " + " ".join(options), tally)
        records += a[0].count(b"\n")

    print("seed %d: %d command lines, %d batch lines (%d records in three batches)"
          % (args.seed, len(lines), args.records, records))
    print("full-precision values compared: %d (%d on the command lines)"
          % (tally.values, line_values))
    if relaunched:
        print("command lines whose first Windows run differed from its second: %d"
              % len(relaunched))
    print("values differing in the last places: %d, at most %d ulps%s"
          % (tally.differing, tally.worst,
             " (%s)" % tally.worst_case if tally.worst_case else ""))
    if tally.faults:
        print("%d differences beyond that:" % len(tally.faults))
        for f in tally.faults[:40]:
            print("  " + f)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
