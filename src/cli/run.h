// SPDX-License-Identifier: GPL-3.0-or-later
// Running one case of tarvelo-calc on a page held in memory, and what came of it.
#pragma once

#include "memory_page.h"
#include "pages.h"
#include "reference.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

// How a case ended, from the worst down: the line was not a case; no value of
// the field solved for gives the target; the former page's error box; the
// density message; an input rejected (no label written); a label written
// without a number; every label with its number.
enum class Status { Usage, Unsolvable, Error, Density, Rejected, NoValue, Ok };

const char* StatusName(Status status); // "usage", "error", ... "ok"

struct Outcome {
    const calc::PageInfo* page = nullptr; // null for a line whose page is unknown
    bool attenuation = false;
    // Every field the page reads with the text it read: the one given, or the
    // start text.
    std::vector<std::pair<std::string, std::string>> inputs;
    Status status = Status::Usage;
    std::string message; // the usage error, the error box text or the density message
    calc::MemoryPage memory;
    // With --reference, for a case with results: the comparison of the page's
    // coil with the reference model, absent where there is none; and its
    // inductance and the page's figure's deviation from it in percent, each
    // absent where there is none.
    std::optional<calc::reference::Comparison> comparison;
    std::optional<long double> referenceMicrohenry, deviationPercent;
    // With --reference, on the pages that take a required inductance: the
    // turns whose coil has it by the reference model (calc::ExactTurns).
    std::optional<long double> referenceTurns;
    // A solve: the field solved for, and the value found (none when not found).
    std::string solved;
    std::optional<double> solvedValue;
    int solveRuns = 0; // the page runs the solve took
};

// Sets a page up as a case asks: the attenuation mode and the field texts.
void SetUpPage(calc::MemoryPage& memory, bool attenuation,
               const std::vector<std::pair<std::string, std::string>>& fields);

// Runs `page` (one of calc::Pages()) with the given field texts on the
// in-memory page of `outcome`, reset to its start first, and with `reference`
// the reference model on the record the page kept. An outcome used for case
// after case keeps its storage: a batch allocates nothing anew for the page.
void RunCase(const calc::PageInfo& page, bool attenuation,
             const std::vector<std::pair<std::string, std::string>>& fields, char separator,
             Outcome& outcome, bool reference = false);

} // namespace cli
