// What each page reads and writes: its edits with their captions and start
// texts, and its result labels with their start captions, in output order.
#pragma once

#include <string_view>
#include <vector>

namespace calc {

struct FieldInfo {
    std::string_view name;      // objectName of the edit, e.g. "LInEdit"
    std::string_view caption;   // caption beside it, with its unit
    std::string_view startText; // text at start
};

struct LabelInfo {
    std::string_view name;         // objectName of the label, e.g. "WLabel"
    std::string_view startCaption; // caption before the first run
    std::string_view unit;         // of the number it shows, in ASCII: "mm", "uH"; "" for a count
};

struct PageInfo {
    std::string_view id;      // "former", "turns", "inductance", "single"
    std::string_view caption; // tab caption, e.g. "Каркас"
    std::vector<FieldInfo> fields;   // top to bottom on the page
    std::vector<LabelInfo> results;  // in writing order
};

// The four pages, and the two hidden winding-parameter edits IsoEdit and
// PlotnEdit that every multi-layer page reads through GetStep.
const std::vector<PageInfo>& Pages();
const std::vector<FieldInfo>& WindingFields();

} // namespace calc
