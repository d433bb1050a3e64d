// SPDX-License-Identifier: GPL-3.0-or-later
// The page catalogue as JSON, for the Python tests (end-to-end, records):
// what the window shows of each page that --help does not say, taken from
// the catalogue itself instead of copies kept in the tests. One object:
// {"pages": [{"id", "caption", "original", "tab", "drawingText",
//   "edits": [{"name", "accessibleName", "startText"}],
//   "choices": [{"name", "options": [{"id", "caption", "radio"}]}],
//   "labels": [{"name", "startCaption"}]}]}
// "original" marks the pages placed by hand; "tab" is the outer tab's
// caption ("" for those).
#include "pages.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

std::string Json(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// A field's accessible name: its option's caption where a radio button
// stands for it, else its own caption.
std::string_view AccessibleName(const calc::PageInfo& page, const calc::FieldInfo& field) {
    for (const calc::ChoiceInfo& c : page.choices)
        for (const calc::OptionInfo& o : c.options)
            if (o.field == field.name)
                return o.caption;
    return field.caption;
}

} // namespace

int main() {
    std::string out = "{\"pages\": [";
    const char* pageSep = "";
    for (const calc::PageInfo& page : calc::Pages()) {
        out += pageSep;
        pageSep = ", ";
        out += "{\"id\": " + Json(page.id) + ", \"caption\": " + Json(page.caption) +
               ", \"original\": " + (calc::IsGenerated(page) ? "false" : "true") +
               ", \"tab\": " + Json(page.tab.caption) +
               ", \"drawingText\": " + Json(page.drawingText) + ", \"edits\": [";
        const char* sep = "";
        for (const calc::FieldInfo& f : page.fields) {
            out += sep;
            sep = ", ";
            out += "{\"name\": " + Json(f.name) +
                   ", \"accessibleName\": " + Json(AccessibleName(page, f)) +
                   ", \"startText\": " + Json(f.startText) + "}";
        }
        out += "], \"choices\": [";
        sep = "";
        for (const calc::ChoiceInfo& c : page.choices) {
            out += sep;
            sep = ", ";
            out += "{\"name\": " + Json(c.name) + ", \"options\": [";
            const char* optionSep = "";
            for (const calc::OptionInfo& o : c.options) {
                out += optionSep;
                optionSep = ", ";
                out += "{\"id\": " + Json(o.id) + ", \"caption\": " + Json(o.caption) +
                       ", \"radio\": " + Json(calc::RadioName(c, o)) + "}";
            }
            out += "]}";
        }
        out += "], \"labels\": [";
        sep = "";
        for (const calc::LabelInfo& l : page.results) {
            out += sep;
            sep = ", ";
            out +=
                "{\"name\": " + Json(l.name) + ", \"startCaption\": " + Json(l.startCaption) + "}";
        }
        out += "]}";
    }
    out += "]}\n";
    std::cout << out;
    return std::cout ? 0 : 1;
}
