// SPDX-License-Identifier: GPL-3.0-or-later
// The pages «Спираль» and «Печатная» as the window and the command line run
// them: what their labels show for given texts, and their reference model
// through the catalogue.
#include "calculations.h"
#include "memory_page.h"
#include "pages.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

struct PageCase {
    const char* name;
    const char* page;
    Texts texts;
    const char* radio;                 // checked before the run, or null
    std::vector<std::string> captions; // empty: nothing written
    bool model;                        // the reference model has the coil
    char separator = '.';
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class FlatPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(FlatPages, ShowWhatTheirInputsGive) {
    const PageCase& c = GetParam();
    const calc::PageInfo& info = *calc::FindPage(c.page);
    calc::MemoryPage page(c.separator);
    for (const auto& [edit, text] : c.texts)
        page.setEditText(edit, text);
    if (c.radio)
        page.setChecked(c.radio);
    info.calculate(page);
    std::vector<std::string> captions;
    for (const calc::LabelInfo& l : info.results)
        captions.push_back(page.caption(l.name));
    if (c.captions.empty()) {
        EXPECT_TRUE(page.labelsWritten.empty());
        EXPECT_FALSE(page.keptRecord);
    } else {
        EXPECT_EQ(captions, c.captions);
    }
    EXPECT_TRUE(page.messages.empty());
    const bool model =
        page.keptRecord && calc::reference::Compare(c.page, *page.keptRecord).has_value();
    EXPECT_EQ(model, c.model);
}

INSTANTIATE_TEST_SUITE_P(
    Spiral, FlatPages,
    ::testing::Values(
        PageCase{"Start",
                 "spiral",
                 {},
                 nullptr,
                 {"Индуктивность = 3.851 [мкГн]", "Внешний диаметр Do = 40.00 мм",
                  "Средний радиус r = 15.00 мм", "Ширина намотки w = 10.00 мм",
                  "Длина провода = 0.94 м", "Сопротивление = 0.020 Ом"},
                 true},
        // 0.5 mm gaps and 0.05 mm insulation: pitch 1.6, Do = 20 + 2.2 + 2 * 9 * 1.6;
        // r = 17.75, w = 15.5 mm: (17.75/25.4)^2 100 / (8 17.75 + 11 15.5) / 25.4.
        PageCase{"InsulatedWithGaps",
                 "spiral",
                 {{"SpiGapEdit", "0,5"}, {"IsoEdit", "0,05"}},
                 nullptr,
                 {"Индуктивность = 3,969 [мкГн]", "Внешний диаметр Do = 51,00 мм",
                  "Средний радиус r = 17,75 мм", "Ширина намотки w = 15,50 мм",
                  "Длина провода = 1,12 м", "Сопротивление = 0,024 Ом"},
                 true,
                 ','},
        PageCase{"FractionalTurnsHaveNoModel",
                 "spiral",
                 {{"SpiTurnsEdit", "10.5"}},
                 nullptr,
                 {"Индуктивность = 4.250 [мкГн]", "Внешний диаметр Do = 41.00 мм",
                  "Средний радиус r = 15.25 мм", "Ширина намотки w = 10.50 мм",
                  "Длина провода = 1.01 м", "Сопротивление = 0.022 Ом"},
                 false},
        PageCase{"LessThanATurn", "spiral", {{"SpiTurnsEdit", "0.9"}}, nullptr, {}, false},
        PageCase{"NegativeGap", "spiral", {{"SpiGapEdit", "-0.1"}}, nullptr, {}, false},
        PageCase{"HalfTypedNumber", "spiral", {{"SpiInnerEdit", "."}}, nullptr, {}, false},
        PageCase{"DensityBelowOneQuietly", "spiral", {{"PlotnEdit", "0.9"}}, nullptr, {}, false},
        PageCase{"OldFileWindingParameters", "spiral", {{"IsoEdit", "-1"}}, nullptr, {}, false}));

// The printed spirals' figures worked by hand: 5 square turns on 20 mm at a
// 1 mm pitch have middle lines 9.75 ... 5.75 mm from the centre, 8 x 38.75
// - 1 = 309 mm of trace, 1.7e-8 x 0.309 / (0.5 x 0.035 mm^2) = 0.300 Ohm; the
// same rings are 2 pi 38.75 = 243.5 mm. The ten octagonal turns leave d_in =
// 1 mm, d_avg = 10.5 mm, rho = 19/21 (the expressions' 0.765 and 0.705 uH),
// 16 tan(pi/8) x 52.5 - sqrt 2 = 346.5 mm of trace, and an innermost
// middle line 0.75 mm from the centre, too close for its last side.
INSTANTIATE_TEST_SUITE_P(
    Pcb, FlatPages,
    ::testing::Values(PageCase{"StartSquare",
                               "pcb",
                               {},
                               nullptr,
                               {"dвнутр = 11.00 мм", "L (слой) = 0.627 [мкГн]",
                                "L (Уилер) = 0.634 [мкГн]", "Длина = 309.0 мм", "R = 0.300 Ом"},
                               true},
                      PageCase{"StartTextsWithTheComma",
                               "pcb",
                               {},
                               nullptr,
                               {"dвнутр = 11,00 мм", "L (слой) = 0,627 [мкГн]",
                                "L (Уилер) = 0,634 [мкГн]", "Длина = 309,0 мм", "R = 0,300 Ом"},
                               true,
                               ','},
                      PageCase{"RoundHasNoWheelerFigure",
                               "pcb",
                               {},
                               "PcbShapeRoundRadio",
                               {"dвнутр = 11.00 мм", "L (слой) = 0.524 [мкГн]",
                                "L (Уилер): нет для круга", "Длина = 243.5 мм", "R = 0.237 Ом"},
                               true},
                      PageCase{"TurnsThatDoNotFit",
                               "pcb",
                               {{"PcbTurnsEdit", "11"}},
                               "PcbShapeHexRadio",
                               {"Витки не помещаются",
                                "L (слой) = ", "L (Уилер) = ", "Длина = ", "R = "},
                               false},
                      PageCase{"AnOctagonTooTightForItsLastSide",
                               "pcb",
                               {{"PcbTurnsEdit", "10"}},
                               "PcbShapeOctRadio",
                               {"dвнутр = 1.00 мм", "L (слой) = 0.765 [мкГн]",
                                "L (Уилер) = 0.705 [мкГн]", "Длина = 346.5 мм", "R = 0.337 Ом"},
                               false},
                      PageCase{"NoCopper", "pcb", {{"PcbThickEdit", "0"}}, nullptr, {}, false}));

} // namespace
