#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tarvelo-calc --batch as a coprocess and on standard input that fails: a
caller that writes one line and waits gets that line's records before the
program reads on; a read that fails is an error (status 74 and one line on
standard error), never the end of the cases.

Usage: batch_stream_test.py TARVELO_CALC
"""
import json
import os
import pty
import select
import subprocess
import sys
import tempfile
import time
import tty
import unittest

CALC = sys.argv[1] if len(sys.argv) > 1 else "tarvelo-calc"
ENV = dict(os.environ, LC_ALL="C")
# Long enough for a loaded machine; a program that waits for more input
# before writing would wait for ever, so any bound tells the two apart.
WAIT = 30


def read_until(stream, done, after):
    """What `stream` (a pipe) gives until done(bytes so far) holds, or until
    it ends when `done` is None; fails the test when that has not come within
    WAIT seconds of writing `after`."""
    fd = stream.fileno()
    got = b""
    deadline = time.monotonic() + WAIT
    while done is None or not done(got):
        left = deadline - time.monotonic()
        ready, _, _ = select.select([fd], [], [], max(left, 0))
        if not ready:
            raise AssertionError("no answer to %r within %d s; got %r" % (after, WAIT, got))
        chunk = os.read(fd, 1 << 16)
        if not chunk:
            if done is None:
                return got
            raise AssertionError("the output ended after %r; got %r" % (after, got))
        got += chunk
    return got


def read_lines(stream, count, after):
    """The next `count` lines of `stream`, written in answer to `after`."""
    got = read_until(stream, lambda got: got.count(b"\n") >= count, after)
    return got.decode("utf-8").splitlines()


class Coprocess(unittest.TestCase):
    """One line written, its records read back, while the pipe stays open."""

    # A line, and the line numbers and statuses of the records it gives.
    EXCHANGES = [
        ("single OdnVitEdit=7", [(1, "ok")]),
        ("bogus", [(2, "usage")]),
        ("", []),  # blank: nothing to wait for, the next line's records follow
        ("single OdnVitEdit=1:3:1", [(4, "ok"), (4, "ok"), (4, "ok")]),
        ("former PlotnEdit=0.5", [(5, "density")]),
        ("single --solve OdnVitEdit --for IndOdnosl=100 OdnDiamEdit=30", [(6, "ok")]),
    ]

    def start(self, mode):
        p = subprocess.Popen([CALC, "--batch", mode], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, bufsize=0)
        self.addCleanup(p.wait)
        self.addCleanup(p.stderr.close)
        self.addCleanup(p.stdout.close)
        self.addCleanup(p.kill)
        self.addCleanup(p.stdin.close)
        return p

    def test_json_records_come_line_by_line(self):
        p = self.start("--json")
        # The first line left unanswered ends the test: those after it would
        # each wait as long.
        for line, expected in self.EXCHANGES:
            p.stdin.write(line.encode() + b"\n")
            if not expected:
                continue
            recs = [json.loads(text) for text in read_lines(p.stdout, len(expected), line)]
            self.assertEqual([(r["line"], r["status"]) for r in recs], expected, line)
        p.stdin.close()
        self.assertEqual(read_until(p.stdout, None, "the end of the input"), b"")
        self.assertEqual(p.wait(timeout=WAIT), 0)

    def test_csv_header_and_row_come_with_the_first_line(self):
        p = self.start("--csv")
        p.stdin.write(b"single OdnVitEdit=7\n")
        header, row = read_lines(p.stdout, 2, "single OdnVitEdit=7")
        self.assertTrue(header.startswith("line,page,"), header)
        self.assertTrue(row.startswith("1,single,"), row)
        p.stdin.write(b"turns\n")
        [row] = read_lines(p.stdout, 1, "turns")
        self.assertTrue(row.startswith("2,turns,"), row)
        p.stdin.close()
        self.assertEqual(p.wait(timeout=WAIT), 0)


class ReadFailures(unittest.TestCase):
    """Standard input that cannot be read ends the batch with status 74."""

    def run_batch(self, stdin, preexec_fn=None):
        return subprocess.run([CALC, "--batch", "--json"], stdin=stdin, capture_output=True,
                              env=ENV, preexec_fn=preexec_fn, timeout=WAIT)

    def check_failed(self, r, reason):
        self.assertEqual(r.returncode, 74, r.stderr)
        self.assertEqual(r.stderr.decode(), "tarvelo-calc: cannot read the cases: %s\n" % reason)

    def test_a_descriptor_that_gives_no_cases(self):
        with tempfile.TemporaryDirectory() as tmp:
            folder = os.open(tmp, os.O_RDONLY)  # as the shell's "< DIR" opens it
            self.addCleanup(os.close, folder)
            written = open(os.path.join(tmp, "cases.txt"), "wb")  # open for writing only
            self.addCleanup(written.close)
            for name, stdin, preexec_fn, reason in [
                ("a folder", folder, None, "Is a directory"),
                ("a file open for writing", written, None, "Bad file descriptor"),
                ("closed", None, lambda: os.close(0), "Bad file descriptor"),
            ]:
                with self.subTest(stdin=name):
                    r = self.run_batch(stdin, preexec_fn)
                    self.check_failed(r, reason)
                    self.assertEqual(r.stdout, b"")

    def test_a_batch_cut_by_a_failed_read(self):
        # A terminal's master side whose other side is gone: the lines sent
        # before are read, then the next read fails (EIO). The cases read
        # are answered; the line the failure cut short is not run.
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        tty.setraw(slave)
        os.write(slave, b"single OdnVitEdit=7\nturns\nsingle OdnVitEdit=9")
        os.close(slave)
        r = self.run_batch(master)
        self.check_failed(r, "Input/output error")
        recs = [json.loads(line) for line in r.stdout.decode().splitlines()]
        self.assertEqual([(x["line"], x["page"], x["status"]) for x in recs],
                         [(1, "single", "ok"), (2, "turns", "ok")])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
