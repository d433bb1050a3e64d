// SPDX-License-Identifier: GPL-3.0-or-later
// tarvelo-calc --solve FIELD --for TARGET=VALUE: the value of one input
// field at which a result label (or, with --reference, the reference
// model's inductance) takes VALUE, the other fields as given.
#pragma once

#include "case.h"
#include "run.h"

#include <string>
#include <vector>

namespace cli {

// The target that stands for the reference model's inductance.
inline constexpr const char* kReferenceTarget = "reference_uH";

struct SolveRequest {
    std::string field;  // the edit to solve for; empty when there is nothing to solve
    std::string target; // a result label's name, or kReferenceTarget
    std::string valueText;
    long double value = 0;
    bool active() const { return !field.empty(); }
};

// Takes "--solve FIELD" and "--for TARGET=VALUE" (or "--solve=FIELD",
// "--for=TARGET=VALUE") out of `words`, wherever they stand. Returns "" or
// the reason they are not a solve.
std::string TakeSolveWords(std::vector<std::string>& words, SolveRequest& solve);

// Checks a solve against its case: both options given, a field the page
// reads and does not sweep, a target the page writes (kReferenceTarget only
// with `reference`), and a VALUE that is a number (read with `separator`, or
// with '.').
// Sets solve.value. Returns "" or the reason for a usage error.
std::string CheckSolve(const CaseRequest& request, bool reference, char separator,
                       SolveRequest& solve);

// Solves one case (`fields` as ExpandCase gives them). Found: `outcome` is
// the run of the page with the value in the field (its text the shortest
// that reads back as the same double, with `separator`), outcome.solved
// names the field. Not found: outcome.status is Status::Unsolvable and
// outcome.message says why; or, where no value of the field gives any
// result because of the other fields, the run with the field as given.
void SolveCase(const calc::PageInfo& page, bool attenuation,
               const std::vector<std::pair<std::string, std::string>>& fields, char separator,
               bool reference, const SolveRequest& solve, Outcome& outcome);

} // namespace cli
