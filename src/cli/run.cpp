#include "run.h"

#include "case.h"
#include "error_text.h"
#include "solve.h"

#include <cmath>
#include <exception>
#include <stdexcept>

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

namespace {

// Where a page's inputs and result labels sit on a MemoryPage, found once
// for each page of the catalogue.
struct PageSlots {
    std::vector<calc::FieldInfo> inputs;
    std::vector<std::size_t> inputAt, labelAt;
};

const PageSlots& SlotsOf(const calc::PageInfo& page) {
    static const std::vector<PageSlots> slots = [] {
        std::vector<PageSlots> all;
        for (const calc::PageInfo& p : calc::Pages()) {
            PageSlots s;
            s.inputs = calc::InputFields(p);
            for (const calc::FieldInfo& f : s.inputs)
                s.inputAt.push_back(calc::MemoryPage::editIndex(f.name));
            for (const calc::LabelInfo& l : p.results)
                s.labelAt.push_back(calc::MemoryPage::labelIndex(l.name));
            all.push_back(std::move(s));
        }
        return all;
    }();
    const std::vector<calc::PageInfo>& pages = calc::Pages();
    if (&page < pages.data() || &page >= pages.data() + pages.size())
        throw std::logic_error("RunCase takes a page of the catalogue");
    return slots[std::size_t(&page - pages.data())];
}

} // namespace

void SetUpPage(calc::MemoryPage& memory, bool attenuation,
               const std::vector<std::pair<std::string, std::string>>& fields) {
    if (attenuation) {
        memory.setChecked("AttRadioButton");
        memory.setEditEnabled("DiamInEdit", false);
        memory.setEditEnabled("AttInEdit", true);
    }
    for (const auto& [name, text] : fields)
        if (const std::size_t at = calc::MemoryPage::editIndex(name); at != calc::MemoryPage::npos)
            memory.setEditTextAt(at, text);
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
    // The page of the previous case, back at its start: its storage serves
    // this one.
    calc::MemoryPage& memory = outcome.memory;
    memory.reset(separator);
    SetUpPage(memory, attenuation, fields);
    const PageSlots& slots = SlotsOf(page);
    outcome.inputs.resize(slots.inputs.size());
    for (std::size_t i = 0; i < slots.inputs.size(); ++i) {
        outcome.inputs[i].first.assign(slots.inputs[i].name);
        outcome.inputs[i].second.assign(memory.editTextAt(slots.inputAt[i]));
    }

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
            (outcome.message += outcome.message.empty() ? "" : "\n") += m;
        return;
    }
    if (memory.labelsWritten.empty()) {
        outcome.status = Status::Rejected;
        return;
    }
    outcome.status = Status::Ok;
    for (const std::size_t at : slots.labelAt)
        if (!memory.showsNumberAt(at))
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
