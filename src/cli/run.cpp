#include "run.h"

#include "case.h"
#include "error_text.h"
#include "solve.h"

#include <cmath>
#include <exception>

namespace cli {

const char* StatusName(Status status) {
    switch (status) {
    case Status::Usage:
        return "usage";
    case Status::Unsolvable:
        return "unsolvable";
    case Status::Error:
        return "error";
    case Status::Density:
        return "density";
    case Status::Rejected:
        return "rejected";
    case Status::NoValue:
        return "no-value";
    case Status::Ok:
        break;
    }
    return "ok";
}

void SetUpPage(calc::MemoryPage& memory, bool attenuation,
               const std::vector<std::pair<std::string, std::string>>& fields) {
    if (attenuation) {
        memory.setChecked("AttRadioButton");
        memory.setEditEnabled("DiamInEdit", false);
        memory.setEditEnabled("AttInEdit", true);
    }
    for (const auto& [name, text] : fields)
        memory.setEditText(name, text);
}

void RunCase(const calc::PageInfo& page, bool attenuation,
             const std::vector<std::pair<std::string, std::string>>& fields, char separator,
             Outcome& outcome, bool reference) {
    outcome.page = &page;
    outcome.comparison.reset();
    outcome.referenceMicrohenry.reset();
    outcome.deviationPercent.reset();
    outcome.referenceTurns.reset();
    outcome.solved.clear();
    outcome.solvedValue.reset();
    outcome.solveRuns = 0;
    outcome.attenuation = attenuation;
    outcome.message.clear();
    outcome.memory = calc::MemoryPage(separator);
    calc::MemoryPage& memory = outcome.memory;
    SetUpPage(memory, attenuation, fields);
    outcome.inputs.clear();
    for (const calc::FieldInfo& f : calc::InputFields(page))
        outcome.inputs.emplace_back(std::string(f.name), memory.editText(f.name));

    try {
        page.calculate(memory);
    } catch (const std::exception& e) {
        outcome.status = Status::Error;
        outcome.message = calc::ErrorBoxText(e.what());
        return;
    }
    if (!memory.messages.empty()) {
        outcome.status = Status::Density;
        for (const std::string& m : memory.messages)
            outcome.message += (outcome.message.empty() ? "" : "\n") + m;
        return;
    }
    if (memory.labelsWritten.empty()) {
        outcome.status = Status::Rejected;
        return;
    }
    outcome.status = Status::Ok;
    for (const calc::LabelInfo& l : page.results)
        if (!memory.showsNumber(l.name))
            outcome.status = Status::NoValue;
    if (!reference || !memory.keptRecord || memory.keptPage != page.id)
        return;
    const auto kept = [](long double v) {
        return std::isfinite(v) ? std::optional<long double>(v) : std::nullopt;
    };
    outcome.comparison = calc::reference::Compare(page.id, *memory.keptRecord);
    if (const auto& c = outcome.comparison) {
        outcome.referenceMicrohenry = kept(c->modelMicrohenry);
        if (c->deviationPercent)
            outcome.deviationPercent = kept(*c->deviationPercent);
    }
    if (const auto exact = calc::ExactTurns(page.id, *memory.keptRecord))
        outcome.referenceTurns = exact->turns;
}

} // namespace cli
