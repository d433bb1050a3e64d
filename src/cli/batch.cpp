// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch.h"

#include "platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

namespace {

[[noreturn]] void WriteFailed(int error) {
    if (!platform::ReaderGone(error))
        std::fprintf(stderr, "tarvelo-calc: cannot write the output: %s\n", std::strerror(error));
    std::_Exit(kIoErrorExit);
}

} // namespace

Output::Output() : m_cout(std::cout.rdbuf(this)) {
    if (platform::SinkOf(STDERR_FILENO) == platform::Sink::Console)
        m_cerr = std::cerr.rdbuf(&m_errors);
}

int Output::ConsoleErrors::overflow(int c) {
    if (c != traits_type::eof()) {
        const char byte = char(c);
        platform::WriteText(STDERR_FILENO, &byte, 1);
    }
    return traits_type::not_eof(c);
}

std::streamsize Output::ConsoleErrors::xsputn(const char* s, std::streamsize n) {
    platform::WriteText(STDERR_FILENO, s, std::size_t(n));
    return n;
}

void Output::flush() {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const long n =
            platform::WriteText(STDOUT_FILENO, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            WriteFailed(n < 0 ? errno : EIO);
        done += std::size_t(n);
    }
    buffer.clear();
}

int Output::overflow(int c) {
    if (c != traits_type::eof())
        buffer += char(c);
    flushIfFull();
    return traits_type::not_eof(c);
}

std::streamsize Output::xsputn(const char* s, std::streamsize n) {
    buffer.append(s, std::size_t(n));
    flushIfFull();
    return n;
}

int Output::sync() {
    flush();
    return 0;
}

void WriteCases(const CaseRequest& request, const SolveRequest& solve, long line, char separator,
                bool reference, RecordWriter& writer, Outcome& outcome, Output& output) {
    std::vector<std::pair<std::string, std::string>> expanded; // a case of the sweeps
    for (std::size_t i = 0; i < request.count; ++i) {
        if (!request.sweeps.empty())
            ExpandCase(request, i, separator, expanded);
        const auto& fields = request.sweeps.empty() ? request.fields : expanded;
        if (solve.active())
            SolveCase(*request.page, request.attenuation, fields, separator, reference, solve,
                      outcome);
        else
            RunCase(*request.page, request.attenuation, fields, separator, outcome, reference);
        writer.write({line, &outcome});
        output.flushIfFull();
    }
}

int RunBatch(char separator, bool reference, RecordWriter& writer, Output& output) {
    Outcome outcome;
    CaseRequest request;
    SolveRequest solve;
    std::vector<std::string> words;
    std::string pending; // bytes read, not yet a whole line
    char chunk[1 << 16];
    long line = 0;
    bool atEnd = false;
    // A line longer than the bound is dropped as it comes in, up to its end,
    // so that memory stays flat however long it is.
    bool overlong = false;
    const std::string tooLong =
        "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes";
    const auto usage = [&](const std::string& why) {
        outcome.page = nullptr;
        outcome.attenuation = false;
        outcome.inputs.clear();
        outcome.status = Status::Usage;
        outcome.message = why;
        outcome.comparison.reset();
        outcome.referenceMicrohenry.reset();
        outcome.deviationPercent.reset();
        outcome.referenceTurns.reset();
        outcome.solved.clear();
        writer.write({line, &outcome});
        output.flushIfFull();
    };
    std::size_t start = 0;
    while (true) {
        std::size_t eol = pending.find('\n', start);
        if (eol == std::string::npos && !atEnd) {
            pending.erase(0, start);
            start = 0;
            if (pending.size() > kMaxLineBytes + 1) { // + a CR
                overlong = true;
                pending.clear();
            }
            output.flush(); // a reader waiting for this line's answer gets it now
            const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                std::cerr << "tarvelo-calc: cannot read the cases: " << std::strerror(errno)
                          << "\n";
                return kIoErrorExit;
            }
            std::string_view got(chunk, std::size_t(n));
            if (overlong) {
                const std::size_t at = got.find('\n');
                if (at == std::string_view::npos && n > 0)
                    continue;
                ++line;
                usage(tooLong);
                overlong = false;
                got.remove_prefix(at == std::string_view::npos ? got.size() : at + 1);
            }
            if (n == 0)
                atEnd = true;
            else
                pending.append(got);
            continue;
        }
        if (eol == std::string::npos && start >= pending.size())
            break;
        const std::size_t end = eol == std::string::npos ? pending.size() : eol;
        std::string_view text(pending.data() + start, end - start);
        start = eol == std::string::npos ? pending.size() : eol + 1;
        ++line;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (text.size() > kMaxLineBytes) {
            usage(tooLong);
            continue;
        }
        std::string why = SplitWords(text, words);
        if (why.empty() && words.empty())
            continue; // blank, or a comment
        if (why.empty())
            why = TakeSolveWords(words, solve);
        if (why.empty())
            why = ParseCase(words, separator, request);
        if (why.empty() && solve.active())
            why = CheckSolve(request, reference, separator, solve);
        if (why.empty())
            WriteCases(request, solve, line, separator, reference, writer, outcome, output);
        else
            usage(why);
    }
    output.flush();
    return 0;
}

} // namespace cli
