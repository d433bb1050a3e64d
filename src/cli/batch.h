// SPDX-License-Identifier: GPL-3.0-or-later
// The records of tarvelo-calc's cases: those of one command line (a case or
// a sweep), and the batch read from standard input.
#pragma once

#include "case.h"
#include "output.h"
#include "run.h"
#include "solve_case.h"

#include <iostream>
#include <streambuf>
#include <string>

namespace cli {

// The exit status of output that could not be written, or of a batch whose
// input could not be read.
constexpr int kIoErrorExit = 74;

// Everything tarvelo-calc writes to standard output goes through one buffer:
// the records, and through std::cout (while an Output exists) the result
// lines and the help. It is written when it fills, before the batch waits for
// more input, and at the end. Every write is checked: the first that fails
// ends the program with kIoErrorExit, saying why on stderr, except for a
// reader that has gone away (a closed pipe), which ends it quietly.
class Output : public std::streambuf {
public:
    std::string buffer;
    Output();
    ~Output() override {
        flush();
        std::cout.rdbuf(m_cout);
        if (m_cerr)
            std::cerr.rdbuf(m_cerr);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    void flushIfFull() {
        if (buffer.size() >= (1u << 16))
            flush();
    }
    void flush();

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    // std::cerr's text for a console (platform::SinkOf), unbuffered as cerr is.
    class ConsoleErrors : public std::streambuf {
    protected:
        int overflow(int c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
    };
    std::streambuf* m_cout;
    ConsoleErrors m_errors;
    std::streambuf* m_cerr = nullptr; // cerr's own, while m_errors stands in
};

// Writes the records of every case of `request`, each solved when `solve`
// is active; `line` is the batch line it came from, 0 off a batch.
void WriteCases(const CaseRequest& request, const SolveRequest& solve, long line, char separator,
                bool reference, RecordWriter& writer, Outcome& outcome, Output& output);

// Reads standard input line by line; a batch line gives its records before
// the next is read, so memory stays flat however many lines come, a line
// longer than kMaxLineBytes gets a usage record, and a line may carry --solve
// and --for. Returns 0, or kIoErrorExit when standard input cannot be read.
int RunBatch(char separator, bool reference, RecordWriter& writer, Output& output);

} // namespace cli
