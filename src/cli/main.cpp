// SPDX-License-Identifier: GPL-3.0-or-later
// tarvelo-calc: the coil calculations from the command line, for scripts and
// batch design. It drives the same engine as the window, over a page held in
// memory, and prints the result labels' captions, or machine-readable records
// (JSON Lines or CSV) of one case, of a sweep, or of a batch read from
// standard input. This file reads the options and hands the work on: the help
// is in help.cpp, the cases run in run.cpp, the records and the reference
// lines are written by output.cpp, the batch is read by batch.cpp.
#include "batch.h"
#include "case.h"
#include "help.h"
#include "output.h"
#include "platform.h"
#include "run.h"
#include "solve_case.h"
#include "version.h"

#include <clocale>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

enum Exit {
    Ok = 0,
    NoResult = 1,
    DensityMessage = 2,
    CalculationError = 3,
    ValueMissing = 4, // the labels were written, but some show no number
    Unsolvable = 5,   // no value of the field solved for gives the target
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
    case cli::Status::Unsolvable:
        return Unsolvable;
    case cli::Status::NoValue:
        return ValueMissing;
    case cli::Status::Ok:
        break;
    }
    return Ok;
}

// The user's decimal separator. The strings localeconv() gives belong to the
// C library, which may overwrite or free them when the locale changes, so the
// answer is taken before LC_NUMERIC goes back to "C".
char LocaleSeparator() {
    std::setlocale(LC_NUMERIC, "");
    const char* point = std::localeconv()->decimal_point;
    const bool comma = point && std::strcmp(point, ",") == 0;
    std::setlocale(LC_NUMERIC, "C");
    return comma ? ',' : '.';
}

int UsageError(const std::string& what) {
    std::cerr << "tarvelo-calc: " << what << "\nTry 'tarvelo-calc --help'.\n";
    return Usage;
}

} // namespace

int main(int argc, char** argv) {
    argv = platform::Utf8Arguments(argc, argv);
    platform::UseBinaryStdio();
    // A write past a file size limit (ulimit -f) fails with EFBIG and is
    // reported like any failed write, instead of killing the program with
    // its output cut and no word said.
    platform::SurviveFileSizeLimit();
    cli::Output output; // every write to standard output is checked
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
        cli::SolveRequest solve;
        std::vector<std::string> caseWords = words;
        if (const std::string why = cli::TakeSolveWords(caseWords, solve);
            !why.empty() && why.find(" needs ") == std::string::npos)
            return why;
        return caseWords.empty() ? std::string()
                                 : cli::ParseCase(caseWords, separator, request, false);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            if (const std::string why = earlier(); !why.empty())
                return UsageError(why);
            std::cout << cli::HelpText();
            return Ok;
        }
        if (arg == "--version") {
            if (const std::string why = earlier(); !why.empty())
                return UsageError(why);
            std::cout << "tarvelo-calc " TARVELO_VERSION "\n" TARVELO_COPYRIGHT_NOTICE;
            return Ok;
        }
        if (arg == "--") {
            words.insert(words.end(), argv + i + 1, argv + argc);
            break;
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
                                : cli::MakeCsvWriter(output.buffer, true, all, reference, true);
        writer->begin();
        return cli::RunBatch(separator, reference, *writer, output);
    }

    cli::CaseRequest request;
    cli::SolveRequest solve;
    if (const std::string why = cli::TakeSolveWords(words, solve); !why.empty())
        return UsageError(why);
    if (const std::string why = cli::ParseCase(words, separator, request); !why.empty())
        return UsageError(why);
    if (solve.active())
        if (const std::string why = cli::CheckSolve(request, reference, separator, solve);
            !why.empty())
            return UsageError(why);
    if (format == Format::Plain && !request.sweeps.empty())
        return UsageError("a sweep gives many cases: add --json or --csv");

    cli::Outcome outcome;
    if (format == Format::Plain) {
        if (solve.active()) {
            cli::SolveCase(*request.page, request.attenuation, request.fields, separator, reference,
                           solve, outcome);
            if (outcome.status == cli::Status::Unsolvable) {
                std::cerr << "tarvelo-calc: " << outcome.message << "\n";
                return Unsolvable;
            }
            if (outcome.solvedValue)
                std::cout << solve.field << "=" << cli::NumberText(*outcome.solvedValue) << "\n";
        } else {
            cli::RunCase(*request.page, request.attenuation, request.fields, separator, outcome,
                         reference);
        }
        if (outcome.status == cli::Status::Error)
            std::cerr << outcome.message << "\n";
        if (outcome.status == cli::Status::Rejected)
            std::cerr << "tarvelo-calc: " << outcome.message << "\n";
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

    const auto writer =
        format == Format::Json
            ? cli::MakeJsonWriter(output.buffer, false, reference)
            : cli::MakeCsvWriter(output.buffer, false, {request.page}, reference, solve.active());
    writer->begin();
    cli::WriteCases(request, solve, 0, separator, reference, *writer, outcome, output);
    output.flush();
    return request.sweeps.empty() ? CaseExit(outcome.status) : Ok;
}
