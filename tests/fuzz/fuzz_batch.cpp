// SPDX-License-Identifier: GPL-3.0-or-later
// Any batch line through tarvelo-calc's case reader. Splitting either refuses
// the line or gives words that split back to themselves once quoted; a case
// read from them expands into at most kMaxCases cases whose swept texts are
// numbers of the separator in use; and its first case runs (or solves) and
// writes a record.
#include "case.h"
#include "numbers.h"
#include "output.h"
#include "run.h"
#include "solve_case.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, std::string_view line) {
    std::fprintf(stderr, "%s\n  line: \"%.*s\"\n", what, int(line.size()), line.data());
    std::abort();
}

std::string Quoted(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        line += line.empty() ? "'" : " '";
        for (char c : w)
            line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += '\'';
    }
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    if (line.find('\n') != std::string_view::npos)
        return 0; // a batch splits its input at line ends first
    std::vector<std::string> words, again;
    const std::string why = cli::SplitWords(line, words);
    if (!why.empty()) {
        if (why != "a single quote is not closed" && why != "a double quote is not closed" &&
            why != "a backslash ends the line")
            Fail("an unknown refusal", line);
        return 0;
    }
    if (!cli::SplitWords(Quoted(words), again).empty() || again != words)
        Fail("the quoted words split differently", line);

    // A line may solve: its --solve and --for come out before the case is read.
    cli::SolveRequest solve;
    if (!cli::TakeSolveWords(words, solve).empty())
        return 0;
    for (const char separator : {'.', ','}) {
        cli::CaseRequest request;
        if (!cli::ParseCase(words, separator, request).empty())
            continue;
        if (solve.active() && !cli::CheckSolve(request, false, separator, solve).empty())
            continue;
        if (request.count < 1 || request.count > cli::kMaxCases)
            Fail("a case count out of bounds", line);
        for (const std::size_t index : {std::size_t(0), request.count / 2, request.count - 1}) {
            const auto fields = cli::ExpandCase(request, index, separator);
            if (fields.size() != request.fields.size())
                Fail("the expansion lost a field", line);
            for (const cli::Sweep& s : request.sweeps) {
                const std::string& text = fields[s.field].second;
                try {
                    (void)calc::ParseNumber(text, separator);
                } catch (const calc::ConversionError&) {
                    Fail("a swept text that is not a number", line);
                }
            }
        }
        cli::Outcome outcome;
        if (solve.active()) {
            cli::SolveCase(*request.page, request.attenuation,
                           cli::ExpandCase(request, 0, separator), separator, false, solve,
                           outcome);
            if (outcome.solved != solve.field)
                Fail("a solve whose record does not name its field", line);
            if (outcome.status == cli::Status::Unsolvable && outcome.message.empty())
                Fail("a solve that found nothing and says nothing", line);
        } else {
            cli::RunCase(*request.page, request.attenuation, cli::ExpandCase(request, 0, separator),
                         separator, outcome);
        }
        std::string out;
        cli::MakeJsonWriter(out, true)->write({1, &outcome});
        if (out.empty() || out.front() != '{' || out.back() != '\n')
            Fail("a record without its form", line);
    }
    return 0;
}
