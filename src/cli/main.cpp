// tarvelo-calc: the coil calculations from the command line, for scripts and
// batch design. It drives the same engine as the window, over a page held in
// memory, and prints the result labels' captions, or machine-readable records
// (JSON Lines or CSV) of one case, of a sweep, or of a batch read from
// standard input.
#include "case.h"
#include "output.h"
#include "reference.h"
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

void PrintHelp() {
    std::cout
        << "Usage: tarvelo-calc PAGE [--separator C] [--attenuation] [--reference] [FIELD=TEXT "
           "...]\n"
           "  or:  tarvelo-calc --json|--csv [--separator C] PAGE [--attenuation] [FIELD=TEXT "
           "...]\n"
           "  or:  tarvelo-calc --batch --json|--csv [--separator C] < CASES\n"
           "\n"
           "Calculates one page of Tarvelo and prints its result labels, one a line.\n"
           "A field not given keeps its start text; TEXT is taken as typed.\n"
           "\n"
           "Options:\n"
           "  --separator C   decimal separator of the texts, '.' or ',' (default: the locale's)\n"
           "  --attenuation   former page: design from the losses instead of the wire\n"
           "  --reference     after the labels, the same coil's inductance by the reference\n"
           "                  model (reference_uH=) and the page's figure's deviation from\n"
           "                  it in percent (deviation_percent=), '.' as separator; with\n"
           "                  --json or --csv, two more keys or columns of that name\n"
           "  --json          write one JSON object a case, one a line (JSON Lines)\n"
           "  --csv           write a CSV table: a header row, then one row a case\n"
           "  --batch         read the cases from standard input, one a line, written as\n"
           "                  on the command line: PAGE [--attenuation] [FIELD=TEXT ...],\n"
           "                  quoted as in the shell; blank lines and lines starting with\n"
           "                  '#' are skipped\n"
           "  -h, --help      print this help and exit\n"
           "\n"
           "Sweeps:\n"
           "A text FROM:TO:STEP steps the field from FROM to TO by STEP; FROM:TO*FACTOR\n"
           "multiplies it by FACTOR from FROM up to TO. Each value (15 significant digits)\n"
           "is one case; several sweeps give every combination, the last one changing\n"
           "fastest. A line gives at most 1000000 cases. A sweep needs --json or --csv.\n"
           "\n"
           "Exit status:\n"
           "0 results printed; 1 input rejected, nothing printed; 2 winding density\n"
           "below 1; 3 calculation error; 4 results printed, but at least one label\n"
           "shows no number (as in the window: the calculation overflowed, or no\n"
           "formula covers the input); 64 usage error. With --json or --csv the same\n"
           "holds for one case; a sweep or a batch exits 0 once every case has its\n"
           "record, whatever the records say, and 64 only for a bad command line.\n"
           "\n"
           "JSON records:\n"
           "Each line is one object with these keys, in this order:\n"
           "  line         batch only: the number of the input line (from 1)\n"
           "  page         the page id; null when the line names no known page\n"
           "  attenuation  true when the former page designs from the losses\n"
           "  inputs       every field the page reads, name to the text it read\n"
           "               (the one given, or the start text)\n"
           "  status       ok: every label has a number; no-value: a label shows its\n"
           "               prefix alone; rejected: an input was refused, no label\n"
           "               written; density: the winding density is below 1;\n"
           "               error: the calculation failed; usage: the line is no case\n"
           "  message      the density message, the error text or the usage error;\n"
           "               null for the others\n"
           "  results      for ok and no-value, label name to {caption, value, unit}:\n"
           "               caption as the window shows it, value the number it shows\n"
           "               in full double precision (null where it shows none), unit\n"
           "               of the value (\"\" for a count of turns); null otherwise\n"
           "  reference_uH  with --reference only: the inductance of the page's coil\n"
           "                by the reference model, in uH; null where there is none\n"
           "                (no results, or no coil to compare)\n"
           "  deviation_percent  with --reference only: the page's figure's\n"
           "                     deviation from it in percent; null where the page\n"
           "                     has none\n"
           "CSV has the columns line (batch only), page, attenuation, status, message,\n"
           "then the fields and the labels' values: of the page given, or of all four\n"
           "pages for a batch (empty where a page has no such column), and with\n"
           "--reference reference_uH and deviation_percent. Numbers use '.'\n"
           "whatever the locale; fields holding a comma, a quote or a line break are\n"
           "quoted, a quote doubled.\n"
           "\n"
           "Pages, with each field's start text and caption, and the result labels\n"
           "with the unit of their values:\n";
    // Each page under a heading, its fields as FIELD=start text with the
    // caption in a column of its own: help2man makes the man page's field
    // list from these lines, and the bash completion reads the names.
    std::size_t width = 0;
    for (const calc::PageInfo& page : calc::Pages())
        for (const calc::FieldInfo& f : calc::InputFields(page))
            width = std::max(width, f.name.size() + 1 + f.startText.size());
    for (const calc::PageInfo& page : calc::Pages()) {
        std::cout << "\nPage " << page.id << " (" << page.caption << "):\n";
        for (const calc::FieldInfo& f : calc::InputFields(page)) {
            const std::string assignment = std::string(f.name) + "=" + std::string(f.startText);
            std::cout << "  " << assignment << std::string(width + 3 - assignment.size(), ' ')
                      << f.caption << "\n";
        }
        std::cout << "  results:";
        for (const calc::LabelInfo& l : page.results) {
            std::cout << " " << l.name;
            if (!l.unit.empty())
                std::cout << " [" << l.unit << "]";
        }
        std::cout << "\n";
    }
    std::cout
        << "\n"
           "Examples:\n"
           "The optimal coil for 200 µH of 0.3 mm wire with a load of 50 Ω:\n"
           "  tarvelo-calc former LInEdit=200 DiamInEdit=0.3 REdit=50\n"
           "The turns for 100 µH on a former of 10 mm bore, wound 10 mm long:\n"
           "  tarvelo-calc turns VitLEdit=100 VitAEdit=10 VitDiamEdit=0.5 VitD2Edit=10\n"
           "A winding of 0.3 mm wire with 0.02 mm insulation, 10 x 5 mm on a 20 mm bore:\n"
           "  tarvelo-calc inductance AEdit=10 TiEdit=5 D2Edit=20 DiamEdit=0.3 IsoEdit=0.02\n"
           "12 turns, 8 mm across and 15,5 mm long, typed with a decimal comma:\n"
           "  tarvelo-calc single --separator , OdnVitEdit=12 OdnDiamEdit=8 OdnLengthEdit=15,5\n"
           "A design table, the single-layer inductance for 10 to 50 turns:\n"
           "  tarvelo-calc --csv single OdnVitEdit=10:50:10 OdnDiamEdit=20\n"
           "A batch from a file, one case a line (the turns for 100, 220 and 470 uH):\n"
           "  printf 'turns VitLEdit=%s\\n' 100 220 470 > cases.txt\n"
           "\n"
           "  tarvelo-calc --batch --json < cases.txt\n";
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

// The reference model's inductance and the page's deviation from it, "nan"
// where there is none; '.' as separator (LC_NUMERIC is "C" here).
void PrintReference(std::string_view page, const calc::MemoryPage& memory) {
    std::optional<calc::reference::Comparison> c;
    if (memory.keptRecord && memory.keptPage == page)
        c = calc::reference::Compare(page, *memory.keptRecord);
    char model[64] = "nan", deviation[64] = "nan";
    if (c)
        std::snprintf(model, sizeof model, "%.10Lg", c->modelMicrohenry);
    if (c && c->deviationPercent)
        std::snprintf(deviation, sizeof deviation, "%.6Lf", *c->deviationPercent);
    std::cout << "reference_uH=" << model << "\ndeviation_percent=" << deviation << "\n";
}

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintHelp();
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
            PrintHelp();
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
        cli::RunCase(*request.page, request.attenuation, request.fields, separator, outcome);
        if (outcome.status == cli::Status::Error)
            std::cerr << outcome.message << "\n";
        for (const std::string& m : outcome.memory.messages)
            std::cerr << m << "\n";
        if (outcome.status == cli::Status::Ok || outcome.status == cli::Status::NoValue)
            for (const calc::LabelInfo& l : request.page->results)
                std::cout << outcome.memory.caption(l.name) << "\n";
        if (reference &&
            (outcome.status == cli::Status::Ok || outcome.status == cli::Status::NoValue))
            PrintReference(request.page->id, outcome.memory);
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
