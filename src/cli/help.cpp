// SPDX-License-Identifier: GPL-3.0-or-later
#include "help.h"

#include "pages.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

namespace cli {

std::string HelpText() {
    std::ostringstream out;
    out << "Usage: tarvelo-calc PAGE [--separator C] [--attenuation] [--reference] [FIELD=TEXT "
           "...]\n"
           "  or:  tarvelo-calc --json|--csv [--separator C] PAGE [--attenuation] [FIELD=TEXT "
           "...]\n"
           "  or:  tarvelo-calc PAGE --solve FIELD --for TARGET=VALUE [--reference] "
           "[FIELD=TEXT ...]\n"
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
           "                  it in percent (deviation_percent=), '.' as separator;\n"
           "                  then, on the pages that take a required inductance, the\n"
           "                  turns whose coil has it by the reference model\n"
           "                  (reference_turns=, the shortest text that reads back as\n"
           "                  the same double; nan where there is none); with --json\n"
           "                  or --csv, three more keys or columns of those names\n"
           "  --json          write one JSON object a case, one a line (JSON Lines)\n"
           "  --csv           write a CSV table: a header row, then one row a case\n"
           "  --batch         read the cases from standard input, one a line, written as\n"
           "                  on the command line: PAGE [--attenuation] [FIELD=TEXT ...],\n"
           "                  quoted as in the shell; blank lines and lines starting with\n"
           "                  '#' are skipped; a line longer than 1048576 bytes gets a\n"
           "                  usage record; a line may carry --solve and --for\n"
           "  --solve FIELD   find the value of the input FIELD at which the result\n"
           "                  TARGET of --for has VALUE, the other fields as given;\n"
           "                  prints FIELD=value first ('.' as separator, the shortest\n"
           "                  text that reads back as the same double), then what the\n"
           "                  page prints with that value; with --json or --csv the\n"
           "                  record of that run, with the key or column solved\n"
           "  --for TARGET=VALUE\n"
           "                  TARGET is a result label's name (see the pages below)\n"
           "                  or, with --reference, reference_uH; VALUE in its unit,\n"
           "                  with '.' or the separator\n"
           "  -h, --help      print this help and exit\n"
           "  --version       print the version and exit\n"
           "  --              end of the options: the words after it are the case,\n"
           "                  PAGE [--attenuation] [FIELD=TEXT ...]\n"
           "\n"
           "Sweeps:\n"
           "A text FROM:TO:STEP steps the field from FROM to TO by STEP; FROM:TO*FACTOR\n"
           "multiplies it by FACTOR from FROM up to TO. Each value (15 significant digits)\n"
           "is one case; several sweeps give every combination, the last one changing\n"
           "fastest. A line gives at most 1000000 cases. A sweep needs --json or --csv.\n"
           "\n"
           "Exit status:\n"
           "0 results printed; 1 input rejected (a text that is no number the field\n"
           "takes, or a value the page cannot meet, such as a required inductance\n"
           "no count of turns reaches): nothing printed, and one line on standard\n"
           "error names the field, its text and what it takes (a positive number\n"
           "with the separator in force, say); 2 winding density below 1;\n"
           "3 calculation error; 4 results printed, but at least one label\n"
           "shows no number (as in the window: the calculation overflowed, or no\n"
           "formula covers the input); 5 --solve found no value of the field in the\n"
           "range the page accepts that gives the target, or the target is not\n"
           "monotone in the field over the values tried (one line on standard error\n"
           "says which); 64 usage error, also for a --solve field or a --for target\n"
           "the page does not have; 74 the output could not be written (a full disk,\n"
           "say: the first failed write ends the program with a message) or the\n"
           "batch's input could not be read. A reader that closes the pipe early\n"
           "(| head) ends it at once and without a message. With --json or --csv the\n"
           "statuses hold for one case; a sweep or a batch exits 0 once every case\n"
           "has its record, whatever the records say, 64 only for a bad command line\n"
           "and 74 as above.\n"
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
           "               error: the calculation failed; unsolvable: --solve found\n"
           "               no value for the target (message says why); usage: the\n"
           "               line is no case\n"
           "  message      the density message, the error text, the usage error,\n"
           "               why the input was rejected (the line tarvelo-calc writes\n"
           "               on standard error) or why a solve found nothing; null for\n"
           "               the others\n"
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
           "  reference_turns  with --reference only: the turns whose coil has the\n"
           "                   required inductance by the reference model; null on\n"
           "                   the pages without one, and where there is none\n"
           "  solved       a --solve only: the name of the field solved for\n"
           "CSV has the columns line (batch only), page, attenuation, status, message,\n"
           "then the fields and the labels' values: of the page given, or of all the\n"
           "pages for a batch (empty where a page has no such column), and with\n"
           "--reference reference_uH, deviation_percent and reference_turns, and\n"
           "with --solve, or for a batch, solved. Numbers use '.'\n"
           "whatever the locale; fields holding a comma, a quote or a line break are\n"
           "quoted, a quote doubled.\n"
           "In both, a figure beyond the range of a double (above about 1.8e308, or\n"
           "below about 2.2e-308 but not 0) is written with the digits and exponent\n"
           "it has, as in 2.5490673241102292716e+602, never as 0 or null; null (or an\n"
           "empty column) means no value. Bytes of a text that are not UTF-8 are\n"
           "written as U+FFFD.\n"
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
        out << "\nPage " << page.id << " (" << page.caption << "):\n";
        for (const calc::FieldInfo& f : calc::InputFields(page)) {
            const std::string assignment = std::string(f.name) + "=" + std::string(f.startText);
            out << "  " << assignment << std::string(width + 3 - assignment.size(), ' ')
                << f.caption << "\n";
            // A choice takes one of its options' ids.
            if (const calc::ChoiceInfo* choice = calc::FindChoice(page, f.name)) {
                out << "      one of:";
                for (const calc::OptionInfo& o : choice->options)
                    out << " " << o.id << " (" << o.caption << ")";
                out << "\n";
            }
        }
        out << "  results:";
        for (const calc::LabelInfo& l : page.results) {
            out << " " << l.name;
            if (!l.unit.empty())
                out << " [" << l.unit << "]";
        }
        out << "\n";
    }
    // Each page's example, then a sweep and a batch.
    out << "\nExamples:\n";
    for (const calc::PageInfo& page : calc::Pages())
        out << page.example.description << ":\n  tarvelo-calc " << page.example.arguments << "\n";
    out << "A design table, the single-layer inductance for 10 to 50 turns:\n"
           "  tarvelo-calc --csv single OdnVitEdit=10:50:10 OdnDiamEdit=20\n"
           "The turns of a single-layer coil of 100 uH, 30 mm across and 39 mm long:\n"
           "  tarvelo-calc single --solve OdnVitEdit --for IndOdnosl=100 OdnDiamEdit=30 "
           "OdnLengthEdit=39\n"
           "A batch from a file, one case a line (the turns for 100, 220 and 470 uH):\n"
           "  printf 'turns VitLEdit=%s\\n' 100 220 470 > cases.txt\n"
           "\n"
           "  tarvelo-calc --batch --json < cases.txt\n";
    return out.str();
}

} // namespace cli
