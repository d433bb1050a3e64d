#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tarvelo-calc's machine-readable records, read back by Python's own json and
csv modules: every page in every status, the batch, sweeps, and the README's
scripting examples run as written.

Usage: records_test.py TARVELO_CALC README.md
"""
import csv
import decimal
import io
import json
import math
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

CALC = sys.argv[1] if len(sys.argv) > 1 else "tarvelo-calc"
README = sys.argv[2] if len(sys.argv) > 2 else "README.md"
ENV = dict(os.environ, LC_ALL="C")
csv.field_size_limit(1 << 24)  # the batch's longest lines give fields of a mebibyte

KEYS = ["page", "attenuation", "inputs", "status", "message", "results"]
DENSITY = "Плотность намотки не может быть менее 1"

sys.dont_write_bytecode = True  # nothing lands in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import calc_help  # noqa: E402

# Each page's fields in the order it reads them, with their start texts, and
# its labels in output order, as tarvelo-calc --help lists them.
PAGES = calc_help.pages(CALC)
FIELDS = {p.id: [(name, start) for name, start, _ in p.fields] for p in PAGES}
LABELS = {p.id: [name for name, _ in p.labels] for p in PAGES}
# The unit a caption ends in, and the unit its value is given in.
UNITS = {" мм": "mm", " [мм]": "mm", " м": "m", " дБ": "dB", " Ом": "Ohm", " [мкГн]": "uH",
         " пФ": "pF", " МГц": "MHz"}

# Every page in every status a single case can end in.
CASES = [
    ("former", [], "ok"),
    ("former", ["--attenuation", "LInEdit=220"], "ok"),
    ("former", ["REdit=0"], "rejected"),
    ("former", ["PlotnEdit=0.5"], "density"),
    ("former", ["IsoEdit=-0.5"], "error"),
    ("turns", ["VitLEdit=100", "VitAEdit=10", "VitDiamEdit=0.5", "VitD2Edit=10"], "ok"),
    ("turns", ["IsoEdit=-0.6"], "rejected"),
    ("turns", ["PlotnEdit=0.5"], "density"),
    ("inductance", ["IsoEdit=0.1", "PlotnEdit=1.2"], "ok"),
    ("inductance", ["IsoEdit=-0.5"], "no-value"),
    ("inductance", ["AEdit=1e300", "TiEdit=1e300"], "no-value"),
    ("inductance", ["AEdit=x"], "rejected"),
    ("inductance", ["PlotnEdit=0.99"], "density"),
    ("single", ["OdnDiamEdit=40"], "ok"),
    ("single", ["OdnDiamEdit=3", "OdnLengthEdit=1"], "no-value"),
    ("single", ["OdnVitEdit=2,5"], "rejected"),
    ("spiral", ["SpiGapEdit=0.5", "IsoEdit=0.05"], "ok"),
    ("spiral", ["SpiTurnsEdit=0.5"], "rejected"),
    ("spiral", ["PlotnEdit=0.5"], "rejected"),
    ("pcb", ["PcbShape=hex", "PcbTurnsEdit=3"], "ok"),
    ("pcb", ["PcbShape=round"], "no-value"),  # no modified Wheeler figure for a round spiral
    ("pcb", ["PcbTurnsEdit=11"], "no-value"),  # the turns do not fit
    ("pcb", ["PcbWidthEdit=0"], "rejected"),
    ("toroid", ["TorCore=al", "TorShape=round", "TorAlEdit=2500"], "ok"),
    ("toroid", ["TorLEdit=1e5", "TorMuEdit=1"], "no-value"),  # the winding does not fit the hole
    ("toroid", ["TorInnerEdit=25"], "no-value"),  # d > D: the check's message
    ("toroid", ["TorMuEdit=0,5"], "rejected"),
    ("toroid", ["IsoEdit=-0.1"], "rejected"),
    ("rf", ["RfTurnsEdit=25", "RfLengthEdit=30", "RfFreqEdit=7"], "ok"),
    ("rf", ["RfFreqEdit=1e4"], "no-value"),  # above the self-resonance: no Q
    ("rf", ["RfLengthEdit=5"], "no-value"),  # the turns overlap
    ("rf", ["RfWireEdit=-1"], "rejected"),
    # numbers beyond the double range: shown, so "ok", and given as numbers
    ("former", ["--attenuation", "LInEdit=1e308", "REdit=1e-310"], "ok"),
]
# A page without cases of its own here is run at its start texts, which give
# every page its results.
CASES += [(p.id, [], "ok") for p in PAGES if p.id not in {page for page, _, _ in CASES}]
EXIT = {"ok": 0, "no-value": 4, "rejected": 1, "density": 2, "error": 3}


def run(args, stdin=None):
    return subprocess.run([CALC] + args, input=stdin, capture_output=True, env=ENV)


def records(out):
    """JSON Lines: every line one object, the keys in their documented order."""
    text = out.decode("utf-8")
    assert text.endswith("\n"), text
    return [json.loads(line) for line in text.split("\n")[:-1]]


def table(out):
    return list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))


def caption_number(caption, prefix_end, separator):
    """The number a caption shows, and half a unit of its last digit."""
    text = caption[prefix_end:]
    for unit in sorted(UNITS, key=len, reverse=True):
        if text.endswith(unit):
            text = text[: -len(unit)]
            break
    text = text.replace(separator, ".")
    if "E" in text:
        mantissa, exponent = text.split("E")
        digits = len(mantissa.split(".")[1]) if "." in mantissa else 0
        return float(text), 0.5 * 10 ** (int(exponent) - digits)
    # at most 5 significant digits: the zeros that pad a longer integer part
    # to its decimals are not significant
    integer = text.lstrip("-").split(".")[0].lstrip("0")
    decimals = len(text.split(".")[1]) if "." in text else 0  # a count shows none
    return float(text), 0.5 * 10 ** max(-decimals, len(integer) - 5)


class Records(unittest.TestCase):
    def check_record(self, rec, page, given, status, plain, separator=".", refused=None):
        """One record against the case it came from and the plain output of
        the same case (the captions the window shows, and for a rejected
        case the line on standard error, without the program's name)."""
        self.assertEqual(rec["page"], page)
        self.assertEqual(rec["attenuation"], "--attenuation" in given)
        texts = dict(a.split("=", 1) for a in given if "=" in a)
        fields = FIELDS[page]
        self.assertEqual(list(rec["inputs"].items()),
                         [(name, texts.get(name, start)) for name, start in fields])
        self.assertEqual(rec["status"], status)
        self.assertEqual(rec["message"], {"density": DENSITY,
                                          "error": "Floating point division by zero.",
                                          "rejected": refused}.get(status))
        if status == "rejected":
            self.assertTrue(refused, "a rejected case says why")
        if status not in ("ok", "no-value"):
            self.assertIsNone(rec["results"])
            return
        self.assertEqual(list(rec["results"]), LABELS[page])
        self.assertEqual([r["caption"] for r in rec["results"].values()], plain)
        nulls = 0
        for name, r in rec["results"].items():
            self.assertEqual(list(r), ["caption", "value", "unit"])
            caption = r["caption"]
            if "= " not in caption:  # a word in place of the number, as "нет для круга"
                self.assertIsNone(r["value"], name)
                nulls += 1
                continue
            prefix_end = caption.index("= ") + 2
            expected_unit = next((u for c, u in UNITS.items() if caption.endswith(c)), "")
            if len(caption) == prefix_end:  # the prefix alone
                self.assertIsNone(r["value"], name)
                nulls += 1
                continue
            self.assertEqual(r["unit"], expected_unit, caption)
            shown, half = caption_number(caption, prefix_end, separator)
            if math.isinf(shown):  # beyond the double range: a number all the same,
                self.assertEqual(r["value"], shown, caption)  # which a float reads as inf
                continue
            self.assertLessEqual(abs(r["value"] - shown), half * (1 + 1e-9) + abs(shown) * 1e-15,
                                 (caption, r["value"]))
        self.assertEqual(nulls > 0, status == "no-value")

    def test_every_page_in_every_status_json_and_csv(self):
        self.assertEqual({page for page, _, _ in CASES}, set(FIELDS),
                         "the cases miss a page of tarvelo-calc --help")
        for page, given, status in CASES:
            with self.subTest(page=page, given=given):
                plain = run([page] + given)
                self.assertEqual(plain.returncode, EXIT[status])
                plain_lines = plain.stdout.decode().splitlines()
                refused = None
                if status == "rejected":
                    said = plain.stderr.decode()
                    self.assertRegex(said, r"^tarvelo-calc: [^\n]+\n\Z")
                    refused = said[len("tarvelo-calc: "):-1]

                j = run(["--json", page] + given)
                self.assertEqual(j.returncode, EXIT[status])
                self.assertEqual(j.stderr, b"")
                [rec] = records(j.stdout)
                self.assertEqual(list(rec), KEYS)
                self.check_record(rec, page, given, status, plain_lines, refused=refused)

                c = run([page, "--csv"] + given)
                self.assertEqual(c.returncode, EXIT[status])
                header, row = table(c.stdout)
                fields = [n for n, _ in FIELDS[page]]
                self.assertEqual(header, ["page", "attenuation", "status", "message"] + fields
                                 + LABELS[page])
                got = dict(zip(header, row))
                self.assertEqual(got["status"], status)
                self.assertEqual(got["message"], rec["message"] or "")
                self.assertEqual(got["attenuation"], "true" if rec["attenuation"] else "false")
                for name in fields:
                    self.assertEqual(got[name], rec["inputs"][name])
                for name in LABELS[page]:
                    value = rec["results"][name]["value"] if rec["results"] else None
                    if value is None:
                        self.assertEqual(got[name], "")
                    else:  # the same double, to the last bit
                        self.assertEqual(float(got[name]), value)

    def test_comma_separator_keeps_points_in_numbers_and_quotes_texts(self):
        given = ["--attenuation", "LInEdit=220,5", "REdit=4,7"]
        plain = run(["--separator", ",", "former"] + given)
        [rec] = records(run(["--separator", ",", "--json", "former"] + given).stdout)
        self.check_record(rec, "former", given, "ok", plain.stdout.decode().splitlines(), ",")
        self.assertIn("Число витков = ", rec["results"]["WLabel"]["caption"])
        self.assertIn(",", rec["results"]["WLabel"]["caption"])
        header, row = table(run(["--csv", "--separator=,", "former"] + given).stdout)
        got = dict(zip(header, row))
        self.assertEqual(got["LInEdit"], "220,5")
        self.assertEqual(float(got["WLabel"]), rec["results"]["WLabel"]["value"])
        self.assertIn(b'"220,5"', run(["--csv", "--separator=,", "former"] + given).stdout)

    def test_texts_of_any_bytes_stay_valid_json_and_csv(self):
        text = b'a"b\\c,d\ne\x01\tf\xff\xd0'
        arg = b"OdnVitEdit=" + text
        j = subprocess.run([CALC.encode(), b"--json", b"single", arg], capture_output=True, env=ENV)
        [rec] = records(j.stdout)
        self.assertEqual(rec["status"], "rejected")
        self.assertEqual(rec["inputs"]["OdnVitEdit"], 'a"b\\c,d\ne\x01\tf\ufffd\ufffd')
        c = subprocess.run([CALC.encode(), b"--csv", b"single", arg], capture_output=True, env=ENV)
        rows = table(c.stdout)  # strict UTF-8, as JSON
        self.assertEqual(len(rows), 2)
        self.assertEqual(dict(zip(*rows))["OdnVitEdit"], 'a"b\\c,d\ne\x01\tf\ufffd\ufffd')

    def test_batch_lines_of_any_bytes_give_the_same_texts_in_json_and_csv(self):
        lines = (b"single OdnVitEdit=1\xff2\n"       # a stray byte in a field
                 b"single 'OdnDiamEdit=\xd0\xb0\xd0'\n"  # a letter, then half of one
                 b"\xfe\xfe OdnVitEdit=1\n")         # in the page name: the usage message
        recs = records(run(["--batch", "--json"], lines).stdout)
        header, *rows = table(run(["--batch", "--csv"], lines).stdout)
        got = [dict(zip(header, row)) for row in rows]
        self.assertEqual([r["status"] for r in recs], ["rejected", "rejected", "usage"])
        self.assertEqual(recs[0]["inputs"]["OdnVitEdit"], "1\ufffd2")
        self.assertEqual(recs[1]["inputs"]["OdnDiamEdit"], "\u0430\ufffd")
        self.assertIn("\ufffd\ufffd", recs[2]["message"])
        for rec, row in zip(recs, got):
            self.assertEqual(row["message"], rec["message"] or "")
            for name, text in rec["inputs"].items():
                self.assertEqual(row[name], text)

    def test_full_precision_round_trips(self):
        [rec] = records(run(["--json", "single", "OdnVitEdit=3", "OdnDiamEdit=7"]).stdout)
        value = rec["results"]["IndOdnosl"]["value"]
        # 0.394 rc^2 N^2 / (9 rc + 10 l) in centimetres, as the page computes it
        rc, n, l = 0.35, 3, 1.0
        self.assertAlmostEqual(value, 0.394 * rc * rc * n * n / (9 * rc + 10 * l), places=14)
        self.assertNotEqual(value, round(value, 3))


class Batch(unittest.TestCase):
    LINES = [
        "single OdnVitEdit=7",                     # 1
        "",                                        # 2 skipped
        "   # a comment",                          # 3 skipped
        "  turns 'VitLEdit=100'  VitAEdit=\"10\"",  # 4
        "coil OdnVitEdit=7",                       # 5 unknown page
        "single IsoEdit=1",                        # 6 not a field of the page
        "single OdnVitEdit='5",                    # 7 unclosed quote
        "former PlotnEdit=0.5",                    # 8 density
        "former --attenuation LInEdit=1e3\r",      # 9 CR LF
        "single OdnVitEdit=1:3:1 # three cases",   # 10
        "turns --attenuation",                     # 11 not on this page
        "single OdnVitEdit=0:1000000:1",           # 12 too many
        "\t",                                      # 13 skipped
        "inductance IsoEdit=-0.5",                 # 14 no value; no final line end
    ]
    EXPECTED = [  # line, status, page, message start
        (1, "ok", "single", None),
        (4, "ok", "turns", None),
        (5, "usage", None, "unknown page 'coil'"),
        (6, "usage", None, "'IsoEdit' is not a field of the single page"),
        (7, "usage", None, "a single quote is not closed"),
        (8, "density", "former", DENSITY),
        (9, "ok", "former", None),
        (10, "ok", "single", None),
        (10, "ok", "single", None),
        (10, "ok", "single", None),
        (11, "usage", None, "--attenuation belongs to the former page"),
        (12, "usage", None, "the sweep OdnVitEdit=0:1000000:1 gives more than 1000000 cases"),
        (14, "no-value", "inductance", None),
    ]

    def stdin(self):
        return "\n".join(self.LINES).encode()

    def test_json_one_record_a_case_in_order(self):
        r = run(["--batch", "--json"], self.stdin())
        self.assertEqual(r.returncode, 0, r.stderr)
        recs = records(r.stdout)
        self.assertEqual([(x["line"], x["status"], x["page"]) for x in recs],
                         [e[:3] for e in self.EXPECTED])
        for rec, (_, _, _, message) in zip(recs, self.EXPECTED):
            self.assertEqual(list(rec), ["line"] + KEYS)
            self.assertEqual(rec["message"], message)
        self.assertEqual([x["inputs"]["OdnVitEdit"] for x in recs if x["line"] == 10],
                         ["1", "2", "3"])
        self.assertEqual(recs[1]["inputs"]["VitLEdit"], "100")
        self.assertEqual(recs[1]["inputs"]["VitAEdit"], "10")
        self.assertTrue(recs[6]["attenuation"])
        # a batch line gives what the same case gives on the command line
        [alone] = records(run(["--json", "former", "--attenuation", "LInEdit=1e3"]).stdout)
        self.assertEqual(recs[6]["results"], alone["results"])

    def test_csv_has_all_pages_columns(self):
        r = run(["--batch", "--csv"], self.stdin())
        self.assertEqual(r.returncode, 0)
        header, *rows = table(r.stdout)
        self.assertEqual(header[:5], ["line", "page", "attenuation", "status", "message"])
        for page in FIELDS:
            for name, _ in FIELDS[page]:
                self.assertIn(name, header)
            for name in LABELS[page]:
                self.assertIn(name, header)
        self.assertEqual(len(header), len(set(header)))
        got = [dict(zip(header, row)) for row in rows]
        self.assertTrue(all(len(row) == len(header) for row in rows))
        self.assertEqual([(int(g["line"]), g["status"], g["page"] or None) for g in got],
                         [e[:3] for e in self.EXPECTED])
        recs = records(run(["--batch", "--json"], self.stdin()).stdout)
        for g, rec in zip(got, recs):
            for name in LABELS.get(rec["page"], []):
                value = rec["results"][name]["value"] if rec["results"] else None
                self.assertEqual(g[name], "" if value is None else g[name])
                if value is not None:
                    self.assertEqual(float(g[name]), value)
            # another page's columns stay empty
            for page in FIELDS:
                if page != rec["page"]:
                    for name in LABELS[page]:
                        self.assertEqual(g[name], "")

    def test_a_line_beyond_the_bound_gets_a_usage_record_and_the_batch_goes_on(self):
        bound = 1 << 20
        case = "single OdnVitEdit="
        lines = b"".join([
            b"single OdnVitEdit=2\n",
            (case + "1" * (bound - len(case))).encode() + b"\r\n",  # at the bound: a case
            (case + "1" * (bound + 1 - len(case))).encode() + b"\n",  # one byte more
            b"single OdnVitEdit=" + b"7" * (20 * bound) + b"\n",     # far beyond it
            b"single OdnVitEdit=3\n",
            b"x" * (3 * bound),                                      # the last, no line end
        ])
        too_long = "the line is longer than 1048576 bytes"
        for fmt in ("--json", "--csv"):
            with self.subTest(fmt=fmt):
                r = run(["--batch", fmt], lines)
                self.assertEqual(r.returncode, 0, r.stderr)
                if fmt == "--json":
                    got = [(x["line"], x["status"], x["message"]) for x in records(r.stdout)]
                else:
                    header, *rows = table(r.stdout)
                    got = [(int(g["line"]), g["status"], g["message"] or None)
                           for g in (dict(zip(header, row)) for row in rows)]
                # the text of the case at the bound is too long to quote whole
                self.assertEqual(got[1][2], "OdnVitEdit='" + "1" * 40 + "...' (1048558 bytes)"
                                 " is not a number: expected a positive number, with the decimal"
                                 " separator '.'")
                got[1] = got[1][:2] + (None,)
                self.assertEqual(got, [(1, "ok", None), (2, "rejected", None),
                                       (3, "usage", too_long), (4, "usage", too_long),
                                       (5, "ok", None), (6, "usage", too_long)])

    def test_empty_input_and_header_only(self):
        self.assertEqual(run(["--batch", "--json"], b"").stdout, b"")
        header = table(run(["--batch", "--csv"], b"# nothing\n\n").stdout)
        self.assertEqual(len(header), 1)

    def test_bad_command_lines_exit_64_with_nothing_written(self):
        for args in (["--batch"], ["--batch", "--json", "single"], ["--json", "--csv", "single"],
                     ["--json"], ["single", "OdnVitEdit=1:3:1"], ["--json", "single", "x=1"],
                     ["--csv", "single", "OdnVitEdit=1:3:0"], ["--batch", "--csv", "--separator"]):
            with self.subTest(args=args):
                r = run(args, b"single\n")
                self.assertEqual(r.returncode, 64)
                self.assertEqual(r.stdout, b"")
                self.assertIn(b"tarvelo-calc: ", r.stderr)

    def test_sweep_on_the_command_line_exits_0_whatever_the_cases(self):
        r = run(["--json", "single", "OdnLengthEdit=0.5:2:0.5", "OdnDiamEdit=3"])
        self.assertEqual(r.returncode, 0)
        recs = records(r.stdout)
        self.assertEqual([x["inputs"]["OdnLengthEdit"] for x in recs], ["0.5", "1", "1.5", "2"])
        # no formula covers a length of exactly a third of the diameter
        self.assertEqual([x["status"] for x in recs], ["ok", "no-value", "ok", "ok"])

    # The exit status is that of the whole sweep, never that of its last case.
    LAST_NOT_OK = [
        (["single", "OdnDiamEdit=3", "OdnLengthEdit=2:1:-0.5"], ["ok", "ok", "no-value"]),
        (["single", "OdnVitEdit=2:0:-1"], ["ok", "ok", "rejected"]),
        (["former", "PlotnEdit=1:0.5:-0.5"], ["ok", "density"]),
        (["former", "IsoEdit=0:-0.5:-0.5"], ["ok", "error"]),
    ]

    def test_sweep_whose_last_case_is_not_ok_exits_0(self):
        for args, statuses in self.LAST_NOT_OK:
            for fmt in ("--json", "--csv"):
                with self.subTest(args=args, format=fmt):
                    r = run([fmt] + args)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    if fmt == "--json":
                        got = [x["status"] for x in records(r.stdout)]
                    else:
                        header, *rows = table(r.stdout)
                        got = [row[header.index("status")] for row in rows]
                    self.assertEqual(got, statuses)


class WriteFailures(unittest.TestCase):
    """Output that cannot be written is never reported as success."""

    MODES = [
        (["single"], None),
        (["--reference", "turns"], None),
        (["--json", "former"], None),
        (["--csv", "single", "OdnVitEdit=1:3:1"], None),
        (["--batch", "--json"], b"single\nturns VitLEdit=1:50:1\n"),
        (["--batch", "--csv"], b"single\nbogus\n"),
        (["--help"], None),
    ]

    def test_every_mode_on_a_full_device_fails_with_a_message(self):
        for args, stdin in self.MODES:
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                r = subprocess.run([CALC] + args, input=stdin or b"", stdout=full,
                                   stderr=subprocess.PIPE, env=ENV)
                self.assertEqual(r.returncode, 74)
                self.assertEqual(r.stderr, b"tarvelo-calc: cannot write the output: "
                                           b"No space left on device\n")

    def test_a_file_size_limit_fails_every_mode_with_a_message(self):
        # SIGXFSZ as a shell leaves it (subprocess restores its default):
        # the program itself must keep the limit from killing it, and say
        # why the output is cut
        limit = 16

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        sweep = (["--csv", "single", "OdnVitEdit=1:50000:1"], None)
        for args, stdin in self.MODES + [sweep]:
            with self.subTest(args=args), tempfile.TemporaryFile() as out:
                r = subprocess.run([CALC] + args, input=stdin or b"", stdout=out,
                                   stderr=subprocess.PIPE, env=ENV, preexec_fn=limited)
                self.assertEqual(r.returncode, 74)
                self.assertEqual(r.stderr, b"tarvelo-calc: cannot write the output: "
                                           b"File too large\n")
                out.seek(0)
                self.assertLessEqual(len(out.read()), limit)

    def test_a_batch_ends_at_the_first_failed_write(self):
        # a file size limit cuts the output file, as a small disk does
        limit = 1 << 16

        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        lines = b"".join(b"single OdnVitEdit=%d\n" % n for n in range(1, 10002))
        with tempfile.TemporaryFile() as out:
            r = subprocess.run([CALC, "--batch", "--csv"], input=lines, stdout=out,
                               stderr=subprocess.PIPE, env=ENV, preexec_fn=limited)
            self.assertEqual(r.returncode, 74)
            self.assertEqual(r.stderr, b"tarvelo-calc: cannot write the output: "
                                       b"File too large\n")
            out.seek(0)
            self.assertLessEqual(len(out.read()), limit)

    def test_a_closed_pipe_ends_it_at_once_and_quietly(self):
        # far more records than could be written before the timeout: only the
        # closed pipe can end it in time
        with tempfile.TemporaryFile() as cases:
            cases.write(b"single OdnVitEdit=1:100:1\n" * 200000)
            for sigpipe in (signal.SIG_DFL, signal.SIG_IGN):
                with self.subTest(sigpipe=sigpipe):
                    cases.seek(0)
                    p = subprocess.Popen([CALC, "--batch", "--csv"], stdin=cases,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV,
                                         restore_signals=False,
                                         preexec_fn=lambda: signal.signal(signal.SIGPIPE, sigpipe))
                    self.assertTrue(p.stdout.readline().startswith(b"line,page,"))
                    p.stdout.close()
                    _, errors = p.communicate(timeout=60)
                    self.assertEqual(p.returncode,
                                     -signal.SIGPIPE if sigpipe == signal.SIG_DFL else 74)
                    self.assertEqual(errors, b"")


REFERENCE_KEYS = ["reference_uH", "deviation_percent", "reference_turns"]


class Reference(unittest.TestCase):
    """--reference in the records: the same model figures as the plain lines,
    as numbers, and null where the plain output says nan."""

    CASES = [
        ("former", [], "ok"),
        ("turns", ["VitLEdit=100", "VitAEdit=10", "VitDiamEdit=0.5", "VitD2Edit=10"], "ok"),
        ("inductance", ["IsoEdit=0.1", "PlotnEdit=1.2"], "ok"),
        ("single", ["OdnDiamEdit=40"], "ok"),
        ("single", ["OdnDiamEdit=3", "OdnLengthEdit=1"], "no-value"),  # no formula, a model
        ("single", ["OdnVitEdit=0"], "rejected"),
        ("former", ["PlotnEdit=0.5"], "density"),
    ]

    @staticmethod
    def plain_figures(out):
        figures = dict(line.split("=", 1) for line in out.decode().splitlines() if "=" in line
                       and line.split("=", 1)[0] in REFERENCE_KEYS)
        return {k: None if v == "nan" else float(v) for k, v in figures.items()}

    def test_json_and_csv_carry_the_plain_figures(self):
        for page, given, status in self.CASES:
            with self.subTest(page=page, given=given):
                plain = run(["--reference", page] + given)
                [rec] = records(run(["--json", "--reference", page] + given).stdout)
                self.assertEqual(list(rec), KEYS + REFERENCE_KEYS)
                self.assertEqual(rec["status"], status)
                header, row = table(run(["--csv", page, "--reference"] + given).stdout)
                self.assertEqual(header[-3:], REFERENCE_KEYS)
                got = dict(zip(header, row))
                figures = self.plain_figures(plain.stdout)
                if status not in ("ok", "no-value"):
                    self.assertEqual(figures, {})
                    self.assertIsNone(rec["reference_uH"])
                    self.assertIsNone(rec["deviation_percent"])
                    self.assertIsNone(rec["reference_turns"])
                    self.assertEqual([got[k] for k in REFERENCE_KEYS], ["", "", ""])
                    continue
                # the turns exactly as the plain line gives them
                turns = figures["reference_turns"]
                self.assertEqual(rec["reference_turns"], turns)
                self.assertEqual(got["reference_turns"], "" if turns is None else repr(turns))
                self.assertEqual(turns is not None, page in ("former", "turns"))
                # the plain lines give 10 significant digits and 6 decimals
                model, deviation = figures["reference_uH"], figures["deviation_percent"]
                self.assertIsNotNone(model)
                self.assertLessEqual(abs(rec["reference_uH"] - model), abs(model) * 1e-9)
                self.assertEqual(float(got["reference_uH"]), rec["reference_uH"])
                if deviation is None:
                    self.assertIsNone(rec["deviation_percent"])
                    self.assertEqual(got["deviation_percent"], "")
                else:
                    self.assertLessEqual(abs(rec["deviation_percent"] - deviation), 5e-7)
                    self.assertEqual(float(got["deviation_percent"]), rec["deviation_percent"])
                    # the deviation is the page's own figure against the model
                    if page == "single":
                        formula = rec["results"]["IndOdnosl"]["value"]
                        self.assertAlmostEqual(rec["deviation_percent"],
                                               (formula - rec["reference_uH"])
                                               / rec["reference_uH"] * 100, places=9)

    def test_figures_beyond_the_double_range_keep_their_exponent(self):
        for page, given in [("single", ["OdnVitEdit=10", "OdnDiamEdit=1e-300", "OdnLengthEdit=1"]),
                            ("inductance", ["AEdit=10", "TiEdit=10", "D2Edit=20",
                                            "DiamEdit=1e-150"])]:
            with self.subTest(page=page):
                model = run(["--reference", page] + given).stdout.decode()
                model = decimal.Decimal(re.search(r"^reference_uH=(.*)$", model, re.M).group(1))
                self.assertFalse(1e-308 < abs(model) < 1e308, model)  # the case is what it says
                j = run(["--json", "--reference", page] + given).stdout.decode()
                rec = json.loads(j, parse_float=decimal.Decimal)
                self.assertIsInstance(rec["reference_uH"], decimal.Decimal)
                self.assertLess(abs(rec["reference_uH"] / model - 1), decimal.Decimal("1e-9"))
                header, row = table(run(["--csv", "--reference", page] + given).stdout)
                self.assertEqual(decimal.Decimal(dict(zip(header, row))["reference_uH"]),
                                 rec["reference_uH"])
        # a label's figure too: "Параметр d = 9.7281E308 мм"
        given = ["--attenuation", "LInEdit=1e308", "REdit=1e-310"]
        rec = json.loads(run(["--json", "former"] + given).stdout.decode(),
                         parse_float=decimal.Decimal)
        value = rec["results"]["ALabel"]["value"]
        self.assertEqual(rec["results"]["ALabel"]["caption"], "Параметр d = 9.7281E308 мм")
        self.assertLessEqual(abs(value - decimal.Decimal("9.7281E308")), decimal.Decimal("5E303"))
        header, row = table(run(["--csv", "former"] + given).stdout)
        self.assertEqual(decimal.Decimal(dict(zip(header, row))["ALabel"]), value)

    def test_batch_records_carry_them_too(self):
        lines = b"turns VitLEdit=100\nbogus\nsingle OdnVitEdit=1:2:1\n"
        recs = records(run(["--batch", "--json", "--reference"], lines).stdout)
        self.assertEqual([(r["line"], r["status"]) for r in recs],
                         [(1, "ok"), (2, "usage"), (3, "ok"), (3, "ok")])
        self.assertTrue(all(list(r)[-3:] == REFERENCE_KEYS for r in recs))
        self.assertIsNone(recs[1]["reference_uH"])
        # four times the turns, four times the inductance of the same sheet
        self.assertAlmostEqual(recs[3]["reference_uH"] / recs[2]["reference_uH"], 4, places=12)
        [alone] = records(run(["--json", "--reference", "turns", "VitLEdit=100"]).stdout)
        self.assertEqual(recs[0]["reference_uH"], alone["reference_uH"])
        header, *rows = table(run(["--batch", "--csv", "--reference"], lines).stdout)
        # a batch's table has room for the lines that solve
        self.assertEqual(header[-4:], REFERENCE_KEYS + ["solved"])
        self.assertEqual(float(rows[0][-4]), recs[0]["reference_uH"])
        self.assertEqual(float(rows[0][-2]), recs[0]["reference_turns"])
        self.assertEqual(rows[0][-1], "")


class Solve(unittest.TestCase):
    """--solve in the records: the record of the run with the value found,
    with the field named in "solved"; a batch line may solve, and a target out
    of reach is a record of its own."""

    ARGS = ["single", "--solve", "OdnVitEdit", "--for", "IndOdnosl=100",
            "OdnDiamEdit=30", "OdnLengthEdit=39"]

    def test_json_and_csv_record_the_run_with_the_value(self):
        plain = run(self.ARGS)
        self.assertEqual(plain.returncode, 0)
        field, value = plain.stdout.decode().splitlines()[0].split("=")
        self.assertEqual(field, "OdnVitEdit")
        r = run(["--json"] + self.ARGS)
        self.assertEqual(r.returncode, 0)
        [rec] = records(r.stdout)
        self.assertEqual(list(rec), KEYS + ["solved"])
        self.assertEqual(rec["solved"], "OdnVitEdit")
        self.assertEqual(rec["inputs"]["OdnVitEdit"], value)
        self.assertAlmostEqual(rec["results"]["IndOdnosl"]["value"], 100, delta=1e-7)
        [again] = records(run(["--json", "single", "OdnVitEdit=" + value, "OdnDiamEdit=30",
                               "OdnLengthEdit=39"]).stdout)
        self.assertEqual(again["results"], rec["results"])
        header, row = table(run(["--csv"] + self.ARGS).stdout)
        self.assertEqual(header[-1], "solved")
        got = dict(zip(header, row))
        self.assertEqual((got["solved"], got["OdnVitEdit"]), ("OdnVitEdit", value))
        # with --reference the model's keys come first, then "solved"
        [model] = records(run(["--json", "--reference", "single", "--solve", "OdnVitEdit",
                               "--for", "reference_uH=100", "OdnDiamEdit=30"]).stdout)
        self.assertEqual(list(model), KEYS + REFERENCE_KEYS + ["solved"])
        self.assertAlmostEqual(model["reference_uH"], 100, delta=1e-7)

    def test_a_single_case_out_of_reach_exits_5_with_its_record(self):
        r = run(["--json", "single", "--solve", "OdnVitEdit", "--for", "IndOdnosl=-1"])
        self.assertEqual(r.returncode, 5)
        [rec] = records(r.stdout)
        self.assertEqual((rec["status"], rec["solved"], rec["results"]),
                         ("unsolvable", "OdnVitEdit", None))
        self.assertIn("IndOdnosl", rec["message"])

    def test_batch_lines_solve(self):
        lines = ("single --solve OdnVitEdit --for IndOdnosl=100 OdnDiamEdit=30\n"
                 "turns VitLEdit=220\n"
                 "single OdnDiamEdit=30 --solve OdnLengthEdit --for IndOdnosl=1e9\n"
                 "single --solve NoSuchEdit --for IndOdnosl=1\n"
                 "inductance --for=LiLabel=500 --solve=TiEdit\n").encode()
        r = run(["--batch", "--json"], lines)
        self.assertEqual(r.returncode, 0)
        recs = records(r.stdout)
        self.assertEqual([(x["line"], x["status"], x.get("solved")) for x in recs],
                         [(1, "ok", "OdnVitEdit"), (2, "ok", None),
                          (3, "unsolvable", "OdnLengthEdit"), (4, "usage", None),
                          (5, "ok", "TiEdit")])
        self.assertAlmostEqual(recs[0]["results"]["IndOdnosl"]["value"], 100, delta=1e-7)
        self.assertAlmostEqual(recs[4]["results"]["LiLabel"]["value"], 500, delta=1e-7)
        self.assertIn("NoSuchEdit", recs[3]["message"])
        header, *rows = table(run(["--batch", "--csv"], lines).stdout)
        self.assertEqual(header[-1], "solved")
        self.assertEqual([row[-1] for row in rows],
                         ["OdnVitEdit", "", "OdnLengthEdit", "", "TiEdit"])


def shell_blocks(text):
    """The indented command blocks of the README's Scripting section, each a
    list of commands with their continuation lines joined."""
    section = text.split("\n## Scripting\n", 1)[1].split("\n## ", 1)[0]
    blocks, current = [], []
    for line in section.split("\n"):
        if line.startswith("    "):
            current.append(line[4:])
        elif current:
            blocks.append(current)
            current = []
    if current:
        blocks.append(current)
    return ["\n".join(b) for b in blocks]


def one_line(command):
    return " ".join(command.replace("\\\n", " ").split())


class ReadmeExamples(unittest.TestCase):
    def test_examples_run_as_written_and_match_the_help(self):
        with open(README, encoding="utf-8") as f:
            blocks = shell_blocks(f.read())
        self.assertEqual(len(blocks), 2, blocks)
        help_text = one_line(run(["--help"]).stdout.decode())
        outputs = []
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(ENV, PATH=os.path.dirname(os.path.abspath(CALC)) + os.pathsep
                       + os.environ["PATH"])
            for block in blocks:
                for command in block.replace("\\\n", " ").split("\n"):
                    self.assertIn(one_line(command), help_text)
                r = subprocess.run(["bash", "-euo", "pipefail", "-c", block], cwd=tmp, env=env,
                                   capture_output=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                outputs.append(r.stdout)
        header, *rows = table(outputs[0])
        self.assertEqual(header[-1], "IndOdnosl")
        self.assertEqual([r[header.index("OdnVitEdit")] for r in rows], ["10", "20", "30", "40", "50"])
        values = [float(r[-1]) for r in rows]
        self.assertEqual(values, sorted(values))
        recs = records(outputs[1])
        self.assertEqual([(x["line"], x["status"]) for x in recs], [(1, "ok"), (2, "ok"), (3, "ok")])
        self.assertEqual([x["inputs"]["VitLEdit"] for x in recs], ["100", "220", "470"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
