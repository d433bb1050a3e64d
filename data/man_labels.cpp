// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the sections of tarvelo-calc(1) that list the pages, from the page
// catalogue, as a help2man include file: RESULT LABELS (each page with its
// labels and what they mean) and EXAMPLES (each page's example, then those
// of the whole program), so that a page in the catalogue is in the man page
// too.
#include "pages.h"

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// Plain text as roff: an option's hyphens stay hyphen-minus ("\-\-name"),
// a backslash is escaped, and no line starts with a control character.
std::string Roff(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool option = c == '-' && ((i + 1 < text.size() && text[i + 1] == '-') ||
                                         (i > 0 && text[i - 1] == '-'));
        if (option || c == '\\')
            out += '\\';
        out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

// A command line as roff: every hyphen a hyphen-minus.
std::string RoffCommand(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '-' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: man_labels FILE\n";
        return 64;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << "[RESULT LABELS]\n"
           "Each line of the plain output is one result label as the window shows it:\n"
           "its Russian caption, the number, and the unit where there is one. By page:\n";
    for (const calc::PageInfo& page : calc::Pages()) {
        out << ".TP\n.BR " << page.id << " :\\ ";
        bool first = true;
        for (const calc::LabelInfo& label : page.results) {
            out << (first ? "" : " \", \" ") << label.name;
            first = false;
        }
        out << "\n" << Roff(page.manual) << "\n";
    }
    out << ".PP\n"
           "A label that shows its caption alone, without a number, has none to show:\n"
           "the calculation overflowed, or no formula covers the input (exit status 4).\n";
    // The examples of --help, in its order: each page's, then a sweep, a
    // solve and a batch.
    out << "\n[=EXAMPLES]\n";
    for (const calc::PageInfo& page : calc::Pages())
        out << ".TP\n.B tarvelo\\-calc " << RoffCommand(page.example.arguments) << "\n"
            << Roff(page.example.description) << ".\n";
    out << R"roff(.TP
.B tarvelo\-calc \-\-csv single OdnVitEdit=10:50:10 OdnDiamEdit=20
A design table: the single-layer inductance for 10 to 50 turns, as CSV.
.TP
.B tarvelo\-calc single \-\-solve OdnVitEdit \-\-for IndOdnosl=100 OdnDiamEdit=30 OdnLengthEdit=39
The turns of a single-layer coil of 100 µH, 30 mm across and 39 mm long:
the number of turns first, then the page's result with it.
.TP
.B tarvelo\-calc \-\-batch \-\-json < cases.txt
A batch from a file, one case a line, as JSON Lines; for the turns for 100,
220 and 470 µH, write the file with
.RS
.PP
.B printf 'turns VitLEdit=%s\en' 100 220 470 > cases.txt
.RE
)roff";
    out.close();
    return out ? 0 : 74;
}
