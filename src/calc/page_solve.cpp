// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_solve.h"

#include "numbers.h"
#include "reference.h"

#include <cfloat>
#include <cmath>
#include <exception>

namespace calc {

using ld = long double;

SolveRange FieldRange(std::string_view field) {
    FieldInfo::From from = FieldInfo::From::AboveZero;
    for (const PageInfo& page : Pages())
        for (const FieldInfo& f : InputFields(page))
            if (f.name == field)
                from = f.from;
    switch (from) {
    case FieldInfo::From::Zero:
        return {0, DBL_MAX};
    case FieldInfo::From::One:
        return {1, DBL_MAX};
    case FieldInfo::From::AboveZero:
        break;
    }
    return {DBL_MIN, DBL_MAX};
}

std::string SolvedText(double value, char separator) {
    return ChangeSeparator(ShortestText(value), separator);
}

PageSolve SolvePageField(const PageInfo& page, MemoryPage& trial, std::string_view field,
                         std::string_view startText, std::string_view target, long double value) {
    const bool model = target == kModelTarget;
    const char separator = trial.decimalSeparator();
    const SolveFunction f = [&](double x) -> std::optional<ld> {
        trial.setEditText(field, SolvedText(x, separator));
        trial.messages.clear();
        trial.labelsWritten.clear();
        trial.keptRecord.reset();
        try {
            page.calculate(trial);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (!trial.messages.empty() || trial.labelsWritten.empty())
            return std::nullopt;
        std::optional<ld> v;
        if (!model) {
            v = trial.value(target);
        } else if (trial.keptRecord && trial.keptPage == page.id) {
            if (const auto c = reference::Compare(page.id, *trial.keptRecord))
                v = c->modelMicrohenry;
        }
        // Every result of the pages is above 0 for the inputs they accept:
        // one below the smallest normal double (0 included) has lost its
        // digits to underflow, and is no value to meet a target with.
        if (v && std::fabs(*v) < DBL_MIN)
            return std::nullopt;
        return v;
    };

    // From the field's text when it is a value the field can take; from 1
    // otherwise.
    PageSolve solve;
    const SolveRange range = FieldRange(field);
    try {
        const ld parsed = ParseNumber(startText, separator);
        if (parsed >= range.lo && parsed <= range.hi)
            solve.start = double(parsed);
    } catch (const ConversionError&) {
    }

    // A tenth of the 1e-9 the answer must meet; the shortest decimal only
    // where a page run costs microseconds, not the model's milliseconds.
    SolveOptions options;
    options.tolerance = 1e-10L;
    options.shortest = !model;
    if (model)
        options.endScan = 16; // milliseconds a run
    solve.result = Solve(f, value, solve.start, range, options);
    return solve;
}

} // namespace calc
