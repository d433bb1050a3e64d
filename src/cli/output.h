// SPDX-License-Identifier: GPL-3.0-or-later
// The machine-readable records of tarvelo-calc: JSON Lines and CSV, one
// record per case, written as they come so that memory does not grow with
// the number of cases.
#pragma once

#include "run.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace cli {

struct Record {
    long line = 0; // the batch line it came from; 0 off a batch
    const Outcome* outcome = nullptr;
};

class RecordWriter {
public:
    virtual ~RecordWriter() = default;
    // Called once before the first record.
    virtual void begin() {}
    virtual void write(const Record& record) = 0;
};

// `pages`: the pages whose fields and labels a CSV header names (one page for
// a command line, all four for a batch). `lines`: records carry their line.
// `reference`: records end with the reference model's inductance, the
// deviation from it and the reference turns. The JSON record of a solve ends
// with "solved", the field solved for; a CSV table has that column when
// `solved` (empty in the rows of cases that solve nothing).
std::unique_ptr<RecordWriter> MakeJsonWriter(std::string& out, bool lines, bool reference = false);
std::unique_ptr<RecordWriter> MakeCsvWriter(std::string& out, bool lines,
                                            std::vector<const calc::PageInfo*> pages,
                                            bool reference = false, bool solved = false);

// The three lines --reference adds after the labels: the reference model's
// inductance, the page's deviation from it and the reference turns, "nan"
// where there is none, '.' as the separator (tarvelo-calc runs with
// LC_NUMERIC "C").
std::string ReferenceLines(const Outcome& outcome);

// A number as the shortest text that reads back as the same double, '.' as
// the decimal point whatever the locale; "" for infinities and NaN. A number
// that a double cannot hold (beyond its range, or so small that it would lose
// digits or become 0) is written in the digits of the long double instead,
// with whatever exponent it has.
std::string NumberText(long double value);

} // namespace cli
