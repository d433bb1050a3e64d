// tarvelo-calc: the coil calculations from the command line, for scripts and
// batch design. It drives the same engine as the window, over a page held in
// memory, and prints the result labels' captions, or machine-readable records
// (JSON Lines or CSV) of one case, of a sweep, or of a batch read from
// standard input.
#include "case.h"
#include "help.h"
#include "output.h"
#include "run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

enum Exit {
    Ok = 0,
    NoResult = 1,
    DensityMessage = 2,
    CalculationError = 3,
    ValueMissing = 4, // the labels were written, but some show no number
    Usage = 64
};
enum class Format { Plain, Json, Csv };

// The exit status of a single case, in every format.
int CaseExit(cli::Status status) {
    switch (status) {
    case cli::Status::Error:
        return CalculationError;
    case cli::Status::Density:
        return DensityMessage;
    case cli::Status::Rejected:
        return NoResult;
    case cli::Status::Usage:
        return Usage;
    case cli::Status::NoValue:
        return ValueMissing;
    case cli::Status::Ok:
        break;
    }
    return Ok;
}

char LocaleSeparator() {
    std::setlocale(LC_NUMERIC, "");
    const char* point = std::localeconv()->decimal_point;
    std::setlocale(LC_NUMERIC, "C");
    return (point && (std::strcmp(point, ",") == 0)) ? ',' : '.';
}

int UsageError(const std::string& what) {
    std::cerr << "tarvelo-calc: " << what << "\nTry 'tarvelo-calc --help'.\n";
    return Usage;
}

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

// Writes the records of every case of `request`.
void WriteCases(const cli::CaseRequest& request, long line, char separator, bool reference,
                cli::RecordWriter& writer, cli::Outcome& outcome, Output& output) {
    for (std::size_t i = 0; i < request.count; ++i) {
        cli::RunCase(*request.page, request.attenuation, cli::ExpandCase(request, i, separator),
                     separator, outcome, reference);
        writer.write({line, &outcome});
        output.flushIfFull();
    }
}

// Reads standard input line by line; a batch line gives its records before
// the next is read, so memory stays flat however many lines come.
int RunBatch(char separator, bool reference, cli::RecordWriter& writer, Output& output) {
    cli::Outcome outcome;
    cli::CaseRequest request;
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
        std::string why = cli::SplitWords(text, words);
        if (why.empty() && words.empty())
            continue; // blank, or a comment
        if (why.empty())
            why = cli::ParseCase(words, separator, request);
        if (why.empty()) {
            WriteCases(request, line, separator, reference, writer, outcome, output);
        } else {
            outcome.page = nullptr;
            outcome.attenuation = false;
            outcome.inputs.clear();
            outcome.status = cli::Status::Usage;
            outcome.message = why;
            outcome.comparison.reset();
            outcome.referenceMicrohenry.reset();
            outcome.deviationPercent.reset();
            writer.write({line, &outcome});
            output.flushIfFull();
        }
    }
    output.flush();
    return Ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << cli::HelpText();
        return Ok;
    }
    if (argc < 2)
        return UsageError("missing PAGE (" + cli::PageIds() + ")");

    char separator = LocaleSeparator();
    Format format = Format::Plain;
    bool batch = false;
    bool reference = false;
    std::vector<std::string> words; // the case: PAGE, --attenuation, FIELD=TEXT
    // An error in the case words before an option is reported before the
    // option's own, as the words come in order.
    auto earlier = [&words, &separator]() {
        cli::CaseRequest request;
        return words.empty() ? std::string() : cli::ParseCase(words, separator, request, false);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            if (const std::string why = earlier(); !why.empty())
                return UsageError(why);
            std::cout << cli::HelpText();
            return Ok;
        }
        if (arg == "--json" || arg == "--csv") {
            const Format wanted = arg == "--json" ? Format::Json : Format::Csv;
            if (format != Format::Plain && format != wanted)
                return UsageError("--json and --csv exclude each other");
            format = wanted;
            continue;
        }
        if (arg == "--reference") {
            reference = true;
            continue;
        }
        if (arg == "--batch") {
            batch = true;
            continue;
        }
        if (arg == "--separator" || arg.rfind("--separator=", 0) == 0) {
            std::string value;
            if (arg == "--separator") {
                if (i + 1 >= argc) {
                    const std::string why = earlier();
                    return UsageError(why.empty() ? "--separator needs '.' or ','" : why);
                }
                value = argv[++i];
            } else {
                value = arg.substr(std::strlen("--separator="));
            }
            if (value != "." && value != ",") {
                const std::string why = earlier();
                return UsageError(why.empty() ? "--separator takes '.' or ','" : why);
            }
            separator = value[0];
            continue;
        }
        words.push_back(arg);
    }

    Output output;
    if (batch) {
        if (format == Format::Plain)
            return UsageError("--batch writes records: add --json or --csv");
        if (!words.empty())
            return UsageError("--batch reads its cases from standard input, got '" + words[0] +
                              "'");
        std::vector<const calc::PageInfo*> all;
        for (const calc::PageInfo& p : calc::Pages())
            all.push_back(&p);
        const auto writer = format == Format::Json
                                ? cli::MakeJsonWriter(output.buffer, true, reference)
                                : cli::MakeCsvWriter(output.buffer, true, all, reference);
        writer->begin();
        return RunBatch(separator, reference, *writer, output);
    }

    cli::CaseRequest request;
    if (const std::string why = cli::ParseCase(words, separator, request); !why.empty())
        return UsageError(why);
    if (format == Format::Plain && !request.sweeps.empty())
        return UsageError("a sweep gives many cases: add --json or --csv");

    cli::Outcome outcome;
    if (format == Format::Plain) {
        cli::RunCase(*request.page, request.attenuation, request.fields, separator, outcome,
                     reference);
        if (outcome.status == cli::Status::Error)
            std::cerr << outcome.message << "\n";
        for (const std::string& m : outcome.memory.messages)
            std::cerr << m << "\n";
        if (outcome.status == cli::Status::Ok || outcome.status == cli::Status::NoValue)
            for (const calc::LabelInfo& l : request.page->results)
                std::cout << outcome.memory.caption(l.name) << "\n";
        if (reference &&
            (outcome.status == cli::Status::Ok || outcome.status == cli::Status::NoValue))
            std::cout << cli::ReferenceLines(outcome);
        return CaseExit(outcome.status);
    }

    const auto writer = format == Format::Json
                            ? cli::MakeJsonWriter(output.buffer, false, reference)
                            : cli::MakeCsvWriter(output.buffer, false, {request.page}, reference);
    writer->begin();
    WriteCases(request, 0, separator, reference, *writer, outcome, output);
    output.flush();
    return request.sweeps.empty() ? CaseExit(outcome.status) : Ok;
}
