// SPDX-License-Identifier: GPL-3.0-or-later
#include "solve_case.h"

#include "numbers.h"
#include "output.h"
#include "page_solve.h"
#include "reference.h"
#include "solve.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

namespace cli {

namespace {

using ld = long double;

// Takes the option's argument: the next word, or what follows '='.
bool TakeArgument(std::vector<std::string>& words, std::size_t& i, const std::string& option,
                  std::string& value, std::string& why) {
    const std::string& word = words[i];
    if (word == option) {
        if (i + 1 >= words.size()) {
            why = option + " needs " + (option == "--solve" ? "FIELD" : "TARGET=VALUE");
            return false;
        }
        value = words[i + 1];
        words.erase(words.begin() + std::ptrdiff_t(i), words.begin() + std::ptrdiff_t(i) + 2);
        return true;
    }
    value = word.substr(option.size() + 1);
    words.erase(words.begin() + std::ptrdiff_t(i));
    return true;
}

std::string Text(double value, char separator) {
    return calc::SolvedText(value, separator);
}

std::string Figure(ld value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10Lg", value);
    return buffer;
}

std::vector<std::pair<std::string, std::string>>
WithField(std::vector<std::pair<std::string, std::string>> fields, const std::string& name,
          std::string text) {
    for (auto& [n, t] : fields)
        if (n == name) {
            t = std::move(text);
            return fields;
        }
    fields.emplace_back(name, std::move(text));
    return fields;
}

} // namespace

std::string TakeSolveWords(std::vector<std::string>& words, SolveRequest& solve) {
    solve = SolveRequest();
    bool field = false, target = false;
    for (std::size_t i = 0; i < words.size();) {
        const std::string& word = words[i];
        if (word.compare(0, 2, "--") != 0) {
            ++i; // neither option: a page or a field
            continue;
        }
        std::string why, value;
        if (word == "--solve" || word.rfind("--solve=", 0) == 0) {
            if (field)
                return "--solve is given twice";
            if (!TakeArgument(words, i, "--solve", value, why))
                return why;
            if (value.empty())
                return "--solve needs FIELD";
            solve.field = value;
            field = true;
        } else if (word == "--for" || word.rfind("--for=", 0) == 0) {
            if (target)
                return "--for is given twice";
            if (!TakeArgument(words, i, "--for", value, why))
                return why;
            const std::size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0)
                return "--for takes TARGET=VALUE, got '" + value + "'";
            solve.target = value.substr(0, eq);
            solve.valueText = value.substr(eq + 1);
            target = true;
        } else {
            ++i;
        }
    }
    if (field != target)
        return field ? "--solve needs --for TARGET=VALUE" : "--for needs --solve FIELD";
    return "";
}

std::string CheckSolve(const CaseRequest& request, bool reference, char separator,
                       SolveRequest& solve) {
    const calc::PageInfo& page = *request.page;
    const std::string pageName = "the " + std::string(page.id) + " page";
    bool known = false;
    for (const calc::FieldInfo& f : calc::InputFields(page))
        known = known || f.name == solve.field;
    if (!known)
        return "'" + solve.field + "' is not a field of " + pageName;
    for (const Sweep& s : request.sweeps)
        if (request.fields[s.field].first == solve.field)
            return "--solve " + solve.field + " cannot sweep the field it solves for";
    if (calc::FindChoice(page, solve.field))
        return "'" + solve.field + "' is a choice of " + pageName + ", not a number to solve for";
    if (solve.target == kReferenceTarget) {
        if (!reference)
            return std::string(kReferenceTarget) + " is a target only with --reference";
        // What the model accepts is the catalogue's to say.
        const calc::ReferenceMapping& model = page.reference;
        if (!model.coil && !model.model)
            return pageName + " has no reference model (" + std::string(model.noModel) + ")";
        if (!model.wholeField.empty() && model.wholeField == solve.field)
            return "the reference model of " + pageName + " takes " + solve.field +
                   " in whole numbers only (" + std::string(model.accepts) +
                   "): it has no value at which reference_uH is a given number";
    } else {
        bool label = false;
        for (const calc::LabelInfo& l : page.results)
            label = label || l.name == solve.target;
        if (!label)
            return "'" + solve.target + "' is not a result of " + pageName;
    }
    // VALUE is read with '.' as well as with the separator of the texts.
    bool number = false;
    for (char point : {separator, '.'}) {
        try {
            if (!number)
                solve.value = calc::ParseNumber(solve.valueText, point);
            number = true;
        } catch (const calc::ConversionError&) {
        }
    }
    if (!number)
        return "--for " + solve.target + "=" + solve.valueText + ": VALUE must be a number";
    if (!std::isfinite(solve.value))
        return "--for " + solve.target + "=" + solve.valueText + ": VALUE must be finite";
    return "";
}

void SolveCase(const calc::PageInfo& page, bool attenuation,
               const std::vector<std::pair<std::string, std::string>>& fields, char separator,
               bool reference, const SolveRequest& solve, Outcome& outcome) {
    // One page for every trial, only the field's text changed.
    calc::MemoryPage trial(separator);
    SetUpPage(trial, attenuation, fields);
    std::string startText;
    for (const calc::FieldInfo& f : calc::InputFields(page))
        if (f.name == solve.field)
            startText = f.startText;
    for (const auto& [name, text] : fields)
        if (name == solve.field)
            startText = text;
    const calc::PageSolve solved =
        calc::SolvePageField(page, trial, solve.field, startText, solve.target, solve.value);
    const calc::SolveResult& r = solved.result;
    const double start = solved.start;
    if (r.end == calc::SolveEnd::Found) {
        RunCase(page, attenuation, WithField(fields, solve.field, Text(r.x, separator)), separator,
                outcome, reference);
        outcome.solved = solve.field;
        outcome.solvedValue = r.x;
        outcome.solveRuns = r.evaluations;
        return;
    }

    RunCase(page, attenuation, WithField(fields, solve.field, Text(start, separator)), separator,
            outcome);
    outcome.solved = solve.field;
    outcome.solvedValue.reset();
    outcome.solveRuns = r.evaluations;
    // No result anywhere because of the other fields: the page's own answer.
    if (r.end == calc::SolveEnd::NoValue && outcome.status != Status::Ok &&
        outcome.status != Status::NoValue)
        return;
    const std::string& target = solve.target;
    const std::string& field = solve.field;
    switch (r.end) {
    case calc::SolveEnd::NoValue:
        outcome.message = target + " shows no number for any " + field + " tried";
        break;
    case calc::SolveEnd::NotMonotone:
        outcome.message = target + " is not monotone in " + field + ": " + Figure(r.value) +
                          " at " + field + "=" + NumberText(r.x) + ", " + Figure(r.otherValue) +
                          " at " + field + "=" + NumberText(r.other);
        break;
    case calc::SolveEnd::Unreachable:
        if (r.flat)
            outcome.message = "no " + field + " gives " + target + "=" + solve.valueText + ": " +
                              target + " stays at " + Figure(r.value) + " whatever " + field;
        else if (r.jump) {
            const bool up = r.x < r.other;
            outcome.message = "no " + field + " gives " + target + "=" + solve.valueText + ": " +
                              target + " jumps from " + Figure(up ? r.value : r.otherValue) +
                              " at " + field + "=" + NumberText(up ? r.x : r.other) + " to " +
                              Figure(up ? r.otherValue : r.value) + " at " + field + "=" +
                              NumberText(up ? r.other : r.x);
        } else
            outcome.message = "no " + field + " the page accepts gives " + target + "=" +
                              solve.valueText + ": " + target + " goes no " +
                              (r.value < solve.value ? "higher" : "lower") + " than " +
                              Figure(r.value) + ", at " + field + "=" + NumberText(r.x);
        break;
    case calc::SolveEnd::Found:
        break;
    }
    outcome.status = Status::Unsolvable;
    outcome.referenceMicrohenry.reset();
    outcome.deviationPercent.reset();
    outcome.referenceTurns.reset();
}

} // namespace cli
