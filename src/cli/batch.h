// The records of tarvelo-calc's cases: those of one command line (a case or
// a sweep), and the batch read from standard input.
#pragma once

#include "case.h"
#include "output.h"
#include "run.h"

#include <cstdio>
#include <string>

namespace cli {

// The records go out through one buffer, written when it fills and before
// the batch waits for more input.
class Output {
public:
    std::string buffer;
    void flushIfFull() {
        if (buffer.size() >= (1u << 16))
            flush();
    }
    void flush() {
        if (!buffer.empty())
            std::fwrite(buffer.data(), 1, buffer.size(), stdout);
        std::fflush(stdout);
        buffer.clear();
    }
};

// Writes the records of every case of `request`; `line` is the batch line it
// came from, 0 off a batch.
void WriteCases(const CaseRequest& request, long line, char separator, bool reference,
                RecordWriter& writer, Outcome& outcome, Output& output);

// Reads standard input line by line; a batch line gives its records before
// the next is read, so memory stays flat however many lines come. Returns 0,
// or 74 when standard input cannot be read.
int RunBatch(char separator, bool reference, RecordWriter& writer, Output& output);

} // namespace cli
