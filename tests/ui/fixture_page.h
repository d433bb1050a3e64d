// SPDX-License-Identifier: GPL-3.0-or-later
// A page of the tests' own, laid out from its catalogue entry as every page
// after the original ones is: a ring of outer and inner diameter (a check
// across the two), a height, an either/or pair of core figures (μ or AL),
// a choice of three sections, and a caption longer than the original columns
// hold. Its model exists at whole turns only. Its figures are simple on
// purpose: the tests look at the machinery around a page, not at a coil.
#pragma once

#include "calculations.h"
#include "fpu.h"
#include "pages.h"

#include <cmath>

namespace fixture {

enum Own { kInductance, kTurns };

inline void RingCalc(calc::CoilPage& page) {
    const calc::PageInfo& info = *calc::FindPage("ring");
    if (!calc::ChecksHold(page, info))
        return;
    double outer = 0, inner = 0, height = 0, turns = 0, core = 0;
    const calc::ChoiceInfo& coreChoice = info.choices[0];
    const std::size_t coreOption = calc::ChosenOption(page, coreChoice);
    const std::size_t section = calc::ChosenOption(page, info.choices[1]);
    if (coreOption == calc::kNoOption || section == calc::kNoOption)
        return;
    if (!calc::ReadField(page, "RingOuterEdit", 1, outer) ||
        !calc::ReadField(page, "RingInnerEdit", 1, inner) ||
        !calc::ReadField(page, "RingHeightEdit", 1, height) ||
        !calc::ReadField(page, "RingTurnsEdit", 1, turns) ||
        !calc::ReadField(page, coreChoice.options[coreOption].field, 1, core))
        return;
    // μ·N²·h·(D − d)/(D + d) in the μ mode, AL·N² in the AL mode, the
    // section's factor 1, 2 or 3 on top.
    const long double n2 = (long double)turns * turns;
    const long double l =
        (coreOption == 0 ? core * n2 * height * (outer - inner) / (outer + inner) : core * n2) *
        (long double)(section + 1);
    calc::ShowResults(page, info, {l, ((long double)outer - inner) / 2});
    calc::TCoilRec rec;
    rec.Own[kInductance] = double(l);
    rec.Own[kTurns] = turns;
    page.resultsKept(info.id, rec);
}

// A model of whole turns only: twice the page's figure, none between.
inline std::optional<calc::ModelValue> RingModel(const calc::TCoilRec& rec) {
    const long double turns = rec.Own[kTurns];
    if (!(turns >= 1) || std::floor(turns) != turns)
        return std::nullopt;
    return calc::ModelValue{2 * (long double)rec.Own[kInductance], rec.Own[kInductance]};
}

inline calc::PageInfo RingPage() {
    calc::PageInfo p{
        "ring",
        "Кольцо",
        {{"RingTurnsEdit", "Число витков", "10"},
         {"RingOuterEdit", "Внешний диаметр кольца вместе с обмоткой, D [мм]", "20"},
         {"RingInnerEdit", "Внутренний диаметр d, [мм]", "10"},
         {"RingHeightEdit", "Высота h, [мм]", "5"},
         {"RingMuEdit", "Проницаемость μ", "1"},
         {"RingAlEdit", "AL, [нГн/виток²]", "100"}},
        {{"RingLLabel", "Индуктивность = ", "Индуктивность = ", " [мкГн]", "uH", 3},
         {"RingWidthLabel", "Ширина кольца = ", "Ширина кольца = ", " мм", "mm", 2}},
        false,
        &RingCalc,
        "RingOutGroupBox",
        {"RingLLabel"},
        {},
        {"A ring", "ring RingTurnsEdit=12"},
    };
    p.reference.model = &RingModel;
    p.reference.accepts = "только при целом числе витков";
    p.reference.wholeField = "RingTurnsEdit";
    p.tab = {"rings", "Кольца"};
    p.drawing = ":/drawings/single.svg";
    p.drawingText = "Чертёж: кольцо";
    p.choices = {
        {"RingCore",
         "",
         {{"mu", "Проницаемость μ", "RingMuEdit"}, {"al", "AL, [нГн/виток²]", "RingAlEdit"}}},
        {"RingSection",
         "Сечение кольца",
         {{"rect", "прямоугольное", ""},
          {"round", "круглое", ""},
          {"oval", "овальное, с плоскими боками", ""}}},
    };
    p.checks = {{"RingOuterEdit", "RingInnerEdit", "D должен быть больше d"}};
    return p;
}

// Two small pages that share an outer tab, «Пластины»: the width of a
// plate or a strip, doubled.
inline void Doubled(calc::CoilPage& page, const char* id) {
    const calc::PageInfo& info = *calc::FindPage(id);
    double width = 0;
    if (!calc::ReadField(page, info.fields.front().name, 1, width))
        return;
    calc::ShowResults(page, info, {2.0L * width});
    page.resultsKept(info.id, calc::TCoilRec());
}
inline void PlateCalc(calc::CoilPage& page) {
    Doubled(page, "plate");
}
inline void StripCalc(calc::CoilPage& page) {
    Doubled(page, "strip");
}

inline calc::PageInfo SmallPage(const char* id, const char* caption, const char* field,
                                const char* label, const char* group,
                                void (*calculate)(calc::CoilPage&)) {
    calc::PageInfo p{id,
                     caption,
                     {{field, "Ширина, [мм]", "3"}},
                     {{label, "Двойная ширина = ", "Двойная ширина = ", " мм", "mm", 2}},
                     false,
                     calculate,
                     group,
                     {label},
                     {nullptr, "a width has no inductance"},
                     {"A width", id}};
    p.tab = {"plates", "Пластины"};
    p.drawing = ":/drawings/section.svg";
    p.drawingText = "Чертёж: пластина";
    return p;
}

// Adds the three pages to the catalogue; before anything reads it.
inline void AddPages() {
    calc::testing::AddPage(RingPage());
    calc::testing::AddPage(
        SmallPage("plate", "Пластина", "PlateWEdit", "PlateLabel", "PlateOutGroupBox", &PlateCalc));
    calc::testing::AddPage(
        SmallPage("strip", "Полоска", "StripWEdit", "StripLabel", "StripOutGroupBox", &StripCalc));
}

} // namespace fixture
