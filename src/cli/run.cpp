// SPDX-License-Identifier: GPL-3.0-or-later
#include "run.h"

#include "case.h"
#include "error_text.h"
#include "numbers.h"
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

// What an edit takes, for the message of a refused text.
std::string Expected(std::string_view edit) {
    if (edit == "IsoEdit")
        return "a number";
    if (edit == "PlotnEdit")
        return "a number of at least 1";
    return "a positive number";
}

bool ReadsWith(const std::string& text, char separator) {
    try {
        calc::ParseNumber(text, separator);
        return true;
    } catch (const calc::ConversionError&) {
        return false;
    }
}

// One line saying why the page wrote no labels: the field, its text as read
// and what it takes.
std::string RefusalText(const calc::MemoryPage& memory, const calc::PageInfo& page) {
    if (!memory.refused)
        return "an input of the " + std::string(page.id) + " page was refused";
    const calc::MemoryPage::Refused& r = *memory.refused;
    std::string name;
    for (const calc::FieldInfo& f : calc::InputFields(page))
        if (calc::MemoryPage::editIndex(f.name) == r.edit)
            name.assign(f.name);
    // NAME='TEXT', the text on one line whatever it holds; of a long one its
    // start (whole UTF-8 characters) and its length.
    std::string field = name + "='";
    if (!name.empty()) {
        const std::string& text = memory.editTextAt(r.edit);
        constexpr std::size_t kShown = 40;
        std::size_t shown = text.size();
        if (shown > kShown) {
            shown = kShown;
            while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xc0) == 0x80)
                --shown;
        }
        for (std::size_t i = 0; i < shown; ++i) {
            const char c = text[i];
            field += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
        }
        field += "'";
        if (shown < text.size())
            field.insert(field.size() - 1, "...")
                .append(" (" + std::to_string(text.size()) + " bytes)");
    }
    const char separator = memory.decimalSeparator();
    const std::string expected =
        ": expected " + Expected(name) + ", with the decimal separator '" + separator + "'";
    switch (r.why) {
    case calc::Refusal::Empty:
        return name + " is empty" + expected;
    case calc::Refusal::NotANumber: {
        const char other = separator == '.' ? ',' : '.';
        std::string why = field + " is not a number" + expected;
        if (!name.empty() && ReadsWith(memory.editTextAt(r.edit), other))
            why += std::string(" (--separator ") + other + " reads it as written)";
        return why;
    }
    case calc::Refusal::NotPositive:
        return field + " is not above 0" + expected;
    case calc::Refusal::OutOfRange:
        return field + " is beyond the range of a double in the field's unit" + expected;
    case calc::Refusal::NoPitch:
        return field + " leaves no pitch: the wire's diameter plus twice the insulation must "
                       "be above 0";
    case calc::Refusal::NoTurns:
        return field + " is out of reach: the turns search stops growing at 2^47 = " +
               calc::GeneralText(calc::TurnsRange().hi, 15, '.') +
               " turns before the coil has that inductance";
    case calc::Refusal::Overflow:
        if (!name.empty())
            return field + " is out of reach: the calculation leaves the range of a double "
                           "before the coil has that inductance";
        return "no result: the calculation leaves the range of a double";
    }
    return "an input was refused";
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
        outcome.message = RefusalText(memory, page);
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
