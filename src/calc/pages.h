// The page catalogue: what each page reads and writes, in one place. Its
// edits with their captions and start texts, its result labels with their
// captions before and after a run, and the calculation that runs it.
//
// The engine writes its result labels through it, the command line lists and
// runs the pages from it, the window takes its captions and start texts from
// it, and the tests iterate it.
#pragma once

#include <string_view>
#include <vector>

namespace calc {

class CoilPage;

struct FieldInfo {
    std::string_view name;      // objectName of the edit, e.g. "LInEdit"
    std::string_view caption;   // caption beside it, with its unit
    std::string_view startText; // text at start
};

struct LabelInfo {
    std::string_view name;         // objectName of the label, e.g. "WLabel"
    std::string_view startCaption; // caption before the first run
    std::string_view prefix;       // written before the number, e.g. "Число витков = "
    std::string_view suffix;       // written after it, the unit as shown: " мм"; "" for a count
    std::string_view unit;         // of the number it shows, in ASCII: "mm", "uH"; "" for a count
    int decimals;                  // digits after the separator
};

struct PageInfo {
    std::string_view id;            // "former", "turns", "inductance", "single"
    std::string_view caption;       // tab caption, e.g. "Каркас"
    std::vector<FieldInfo> fields;  // top to bottom on the page
    std::vector<LabelInfo> results; // in writing order
    bool readsWinding;              // reads WindingFields() too, through GetStep
    void (*calculate)(CoilPage& page);
};

// The four pages, and the two hidden winding-parameter edits IsoEdit and
// PlotnEdit that every multi-layer page reads through GetStep.
const std::vector<PageInfo>& Pages();
const std::vector<FieldInfo>& WindingFields();

// The page of that id, or null.
const PageInfo* FindPage(std::string_view id);
// Every edit the page reads: its own fields, then the winding fields when
// it reads them.
std::vector<FieldInfo> InputFields(const PageInfo& page);

} // namespace calc
