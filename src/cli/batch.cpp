#include "batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

void WriteCases(const CaseRequest& request, long line, char separator, bool reference,
                RecordWriter& writer, Outcome& outcome, Output& output) {
    for (std::size_t i = 0; i < request.count; ++i) {
        RunCase(*request.page, request.attenuation, ExpandCase(request, i, separator), separator,
                outcome, reference);
        writer.write({line, &outcome});
        output.flushIfFull();
    }
}

int RunBatch(char separator, bool reference, RecordWriter& writer, Output& output) {
    Outcome outcome;
    CaseRequest request;
    std::vector<std::string> words;
    std::string pending; // bytes read, not yet a whole line
    char chunk[1 << 16];
    long line = 0;
    bool atEnd = false;
    std::size_t start = 0;
    while (true) {
        std::size_t eol = pending.find('\n', start);
        if (eol == std::string::npos && !atEnd) {
            pending.erase(0, start);
            start = 0;
            output.flush(); // a reader waiting for this line's answer gets it now
            const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                std::cerr << "tarvelo-calc: cannot read the cases: " << std::strerror(errno)
                          << "\n";
                return 74;
            }
            if (n == 0)
                atEnd = true;
            else
                pending.append(chunk, std::size_t(n));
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
        std::string why = SplitWords(text, words);
        if (why.empty() && words.empty())
            continue; // blank, or a comment
        if (why.empty())
            why = ParseCase(words, separator, request);
        if (why.empty()) {
            WriteCases(request, line, separator, reference, writer, outcome, output);
        } else {
            outcome.page = nullptr;
            outcome.attenuation = false;
            outcome.inputs.clear();
            outcome.status = Status::Usage;
            outcome.message = why;
            outcome.comparison.reset();
            outcome.referenceMicrohenry.reset();
            outcome.deviationPercent.reset();
            writer.write({line, &outcome});
            output.flushIfFull();
        }
    }
    output.flush();
    return 0;
}

} // namespace cli
