// SPDX-License-Identifier: GPL-3.0-or-later
// Solving a page backwards: the value of one of its input fields at which a
// result label, or the reference model's inductance of the page's coil,
// takes a given value, every other field as it stands. tarvelo-calc's
// --solve and the window's «Подобрать…» both ask this, so they give the
// same answers to the digit.
#pragma once

#include "memory_page.h"
#include "pages.h"
#include "solve.h"

#include <string>
#include <string_view>

namespace calc {

// The target that stands for the reference model's inductance, microhenry.
inline constexpr std::string_view kModelTarget = "reference_uH";

// The values a field can take, from the catalogue's least value of the field
// (FieldInfo::from) up to the largest double.
SolveRange FieldRange(std::string_view field);

// The text a solved value is written with: the shortest that reads back as
// the same double, its point the separator.
std::string SolvedText(double value, char separator);

struct PageSolve {
    SolveResult result;
    double start = 1; // where the search began
};

// Solves `page` for `field`: `trial` holds the page's inputs (texts, radio
// buttons, enabled edits) as they are to stay, with `startText` the field's
// present text; only the field's text changes from trial to trial, and the
// page is left with the last one tried. A trial whose run shows a message,
// writes no label or fails has no value there.
PageSolve SolvePageField(const PageInfo& page, MemoryPage& trial, std::string_view field,
                         std::string_view startText, std::string_view target, long double value);

} // namespace calc
