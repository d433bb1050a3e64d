// Writes the RESULT LABELS section of tarvelo-calc(1) from the page
// catalogue, as a help2man include file: each page with its labels and what
// they mean, so that a page in the catalogue is in the man page too.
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
        const bool option =
            c == '-' && (i + 1 < text.size() && text[i + 1] == '-' || i > 0 && text[i - 1] == '-');
        if (option || c == '\\')
            out += '\\';
        out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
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
    out.close();
    return out ? 0 : 74;
}
