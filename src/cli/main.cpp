// tarvelo-calc: the coil calculations from the command line, for scripts and
// batch design. It drives the same engine as the window, over a page held in
// memory, and prints the result labels' captions.
#include "calculations.h"
#include "error_text.h"
#include "memory_page.h"
#include "pages.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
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

void PrintHelp() {
    std::cout << "Usage: tarvelo-calc PAGE [--separator C] [--attenuation] [FIELD=TEXT ...]\n"
                 "\n"
                 "Calculates one page of Tarvelo and prints its result labels, one a line.\n"
                 "A field not given keeps its start text; TEXT is taken as typed.\n"
                 "  --separator C   decimal separator, '.' or ',' (default: the locale's)\n"
                 "  --attenuation   former page: design from the losses instead of the wire\n"
                 "\n"
                 "Exit status: 0 results printed; 1 input rejected, nothing printed;\n"
                 "2 winding density below 1; 3 calculation error; 4 results printed,\n"
                 "but at least one label shows no number (as in the window: the\n"
                 "calculation overflowed, or no formula covers the input); 64 usage error.\n";
    for (const calc::PageInfo& page : calc::Pages()) {
        std::cout << "\n" << page.id << " (\"" << page.caption << "\")\n";
        auto field = [](const calc::FieldInfo& f) {
            std::cout << "  " << f.name << "=" << f.startText << "\t" << f.caption << "\n";
        };
        for (const calc::FieldInfo& f : page.fields)
            field(f);
        if (page.id != "single")
            for (const calc::FieldInfo& f : calc::WindingFields())
                field(f);
    }
}

char LocaleSeparator() {
    std::setlocale(LC_NUMERIC, "");
    const char* point = std::localeconv()->decimal_point;
    std::setlocale(LC_NUMERIC, "C");
    return (point && (std::strcmp(point, ",") == 0)) ? ',' : '.';
}

// A written result label reads "prefix = number unit"; a calculation that
// found no number writes the prefix alone (or the prefix and the unit).
bool ShowsNumber(const std::string& caption) {
    const auto eq = caption.find("= ");
    if (eq == std::string::npos)
        return false;
    const std::string::size_type at = eq + 2;
    return at < caption.size() &&
           ((caption[at] >= '0' && caption[at] <= '9') || caption[at] == '-');
}

int UsageError(const std::string& what) {
    std::cerr << "tarvelo-calc: " << what << "\nTry 'tarvelo-calc --help'.\n";
    return Usage;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintHelp();
        return Ok;
    }
    if (argc < 2)
        return UsageError("missing PAGE (former, turns, inductance or single)");

    const calc::PageInfo* page = nullptr;
    for (const calc::PageInfo& p : calc::Pages())
        if (p.id == argv[1])
            page = &p;
    if (!page)
        return UsageError(std::string("unknown page '") + argv[1] + "'");
    const bool multiLayer = page->id != "single";

    calc::MemoryPage memory(LocaleSeparator());
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            PrintHelp();
            return Ok;
        }
        if (arg == "--attenuation") {
            if (page->id != "former")
                return UsageError("--attenuation belongs to the former page");
            memory.setChecked("AttRadioButton");
            memory.setEditEnabled("DiamInEdit", false);
            memory.setEditEnabled("AttInEdit", true);
            continue;
        }
        if (arg == "--separator" || arg.rfind("--separator=", 0) == 0) {
            std::string value;
            if (arg == "--separator") {
                if (i + 1 >= argc)
                    return UsageError("--separator needs '.' or ','");
                value = argv[++i];
            } else {
                value = arg.substr(std::strlen("--separator="));
            }
            if (value != "." && value != ",")
                return UsageError("--separator takes '.' or ','");
            memory.setSeparator(value[0]);
            continue;
        }
        if (arg.rfind("--", 0) == 0)
            return UsageError("unknown option '" + arg + "'");
        const auto eq = arg.find('=');
        if (eq == std::string::npos)
            return UsageError("expected FIELD=TEXT, got '" + arg + "'");
        const std::string name = arg.substr(0, eq);
        bool known = false;
        for (const calc::FieldInfo& f : page->fields)
            known = known || f.name == name;
        if (multiLayer)
            for (const calc::FieldInfo& f : calc::WindingFields())
                known = known || f.name == name;
        if (!known)
            return UsageError("'" + name + "' is not a field of the " + std::string(page->id) +
                              " page");
        memory.setEditText(name, arg.substr(eq + 1));
    }

    try {
        if (page->id == "former")
            calc::OptRazm(memory);
        else if (page->id == "turns")
            calc::WitCalc(memory);
        else if (page->id == "inductance")
            calc::IndCalc(memory);
        else
            calc::OdnoslCalc(memory);
    } catch (const std::exception& e) {
        std::cerr << calc::ErrorBoxText(e.what()) << "\n";
        return CalculationError;
    }
    for (const std::string& m : memory.messages)
        std::cerr << m << "\n";
    if (!memory.messages.empty())
        return DensityMessage;
    if (memory.labelsWritten.empty())
        return NoResult;
    bool allNumbers = true;
    for (const calc::LabelInfo& l : page->results) {
        const std::string caption = memory.caption(l.name);
        allNumbers = allNumbers && ShowsNumber(caption);
        std::cout << caption << "\n";
    }
    return allNumbers ? Ok : ValueMissing;
}
