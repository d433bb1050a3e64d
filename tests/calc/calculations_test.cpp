// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations.h"
#include "memory_page.h"
#include "pages.h"

#include <gtest/gtest.h>

#include "test_flags.h"
#include <string>
#include <utility>
#include <vector>

using namespace calc;

namespace {

using Inputs = std::vector<std::pair<std::string, std::string>>;

const PageInfo& Page(std::string_view id) {
    if (const PageInfo* p = FindPage(id))
        return *p;
    throw std::logic_error("no page");
}

void RunPage(std::string_view id, MemoryPage& page) {
    Page(id).calculate(page);
}

std::vector<std::string> Captions(std::string_view id, const MemoryPage& page) {
    std::vector<std::string> out;
    for (const LabelInfo& l : Page(id).results)
        out.push_back(page.caption(l.name));
    return out;
}

std::vector<std::string> StartCaptions(std::string_view id) {
    std::vector<std::string> out;
    for (const LabelInfo& l : Page(id).results)
        out.emplace_back(l.startCaption);
    return out;
}

struct PageCase {
    const char* name;
    const char* page;
    Inputs inputs;
    std::vector<std::string> expected; // empty: every label keeps its start caption
    char separator = '.';
    bool attenuation = false;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class PageResults : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageResults, WritesTheLabels) {
    const PageCase& c = GetParam();
    MemoryPage page(c.separator);
    if (c.attenuation)
        page.setChecked("AttRadioButton");
    for (const auto& [edit, text] : c.inputs)
        page.setEditText(edit, text);
    RunPage(c.page, page);
    EXPECT_EQ(Captions(c.page, page), c.expected.empty() ? StartCaptions(c.page) : c.expected);
    EXPECT_TRUE(page.messages.empty());
    if (c.expected.empty()) {
        EXPECT_TRUE(page.labelsWritten.empty());
    }
}

const std::vector<std::string> kFormerDefault = {
    "Число витков = 331.50",      "Параметр d = 18.21 мм",           "Длина провода = 56.88 м",
    "Потери в катушке = 1.24 дБ", "Сопротивление катушки = 1.23 Ом", "Диаметр провода = 1.00 мм"};

INSTANTIATE_TEST_SUITE_P(
    Former, PageResults,
    ::testing::Values(PageCase{"Default", "former", {}, kFormerDefault},
                      PageCase{"DefaultComma",
                               "former",
                               {},
                               {"Число витков = 331,50", "Параметр d = 18,21 мм",
                                "Длина провода = 56,88 м", "Потери в катушке = 1,24 дБ",
                                "Сопротивление катушки = 1,23 Ом", "Диаметр провода = 1,00 мм"},
                               ','},
                      PageCase{"Attenuation",
                               "former",
                               {},
                               {"Число витков = 285.40", "Параметр d = 24.56 мм",
                                "Длина провода = 66.07 м", "Потери в катушке = 0.98 дБ",
                                "Сопротивление катушки = 0.96 Ом", "Диаметр провода = 1.22 мм"},
                               '.',
                               true},
                      PageCase{"InsulationAndDensity",
                               "former",
                               {{"IsoEdit", "0.05"}, {"PlotnEdit", "1.2"}},
                               {"Число витков = 296.66", "Параметр d = 22.73 мм",
                                "Длина провода = 63.56 м", "Потери в катушке = 1.38 дБ",
                                "Сопротивление катушки = 1.38 Ом", "Диаметр провода = 1.00 мм"}},
                      PageCase{"LargeInductance",
                               "former",
                               {{"LInEdit", "5100000"}, {"REdit", "0.1"}},
                               {"Число витков = 5254.00", "Параметр d = 72.48 мм",
                                "Длина провода = 3588.90 м", "Потери в катушке = 57.82 дБ",
                                "Сопротивление катушки = 77.68 Ом", "Диаметр провода = 1.00 мм"}},
                      // A negative pitch gives the results of its magnitude.
                      PageCase{"NegativePitch",
                               "former",
                               {{"IsoEdit", "-1"}, {"DiamInEdit", "1"}},
                               {"Число витков = 331.50", "Параметр d = 18.21 мм",
                                "Длина провода = 56.88 м", "Потери в катушке = 1.24 дБ",
                                "Сопротивление катушки = 1.23 Ом", "Диаметр провода = 1.00 мм"}},
                      PageCase{"LoadZero", "former", {{"REdit", "0"}}, {}},
                      PageCase{"LoadEmpty", "former", {{"REdit", ""}}, {}},
                      PageCase{"LoadNotANumber", "former", {{"REdit", "abc"}}, {}},
                      PageCase{"DisabledLossesZero", "former", {{"AttInEdit", "0"}}, {}},
                      PageCase{"SeparatorAlone", "former", {{"LInEdit", "."}}, {}},
                      PageCase{"OtherSeparator", "former", {{"LInEdit", "5100,5"}}, {}},
                      PageCase{"BeyondDouble", "former", {{"DiamInEdit", "1e400"}}, {}},
                      PageCase{"InsulationNotANumber", "former", {{"IsoEdit", "x"}}, {}},
                      PageCase{"InsulationEmpty", "former", {{"IsoEdit", ""}}, {}},
                      PageCase{"DensityEmpty", "former", {{"PlotnEdit", ""}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Inductance, PageResults,
    ::testing::Values(
        PageCase{"Default",
                 "inductance",
                 {},
                 {"Число витков = 324.00", "Индуктивность = 4783.00 [мкГн]"}},
        PageCase{"SmallWinding",
                 "inductance",
                 {{"AEdit", "10"}, {"TiEdit", "5"}, {"D2Edit", "20"}, {"DiamEdit", "0.7"}},
                 {"Число витков = 102.04", "Индуктивность = 238.36 [мкГн]"}},
        PageCase{"InsulationAndDensity",
                 "inductance",
                 {{"IsoEdit", "0.1"}, {"PlotnEdit", "1.2"}},
                 {"Число витков = 156.25", "Индуктивность = 1112.40 [мкГн]"}},
        PageCase{"Scientific",
                 "inductance",
                 {{"AEdit", "100"}, {"TiEdit", "100"}, {"D2Edit", "36"}, {"DiamEdit", "0.1"}},
                 {"Число витков = 1E06", "Индуктивность = 6.3109E10 [мкГн]"}},
        PageCase{"Comma",
                 "inductance",
                 {},
                 {"Число витков = 324,00", "Индуктивность = 4783,00 [мкГн]"},
                 ','},
        // A zero pitch divides by zero: the labels show their prefixes alone.
        PageCase{"ZeroPitch",
                 "inductance",
                 {{"IsoEdit", "-0.5"}},
                 {"Число витков = ", "Индуктивность = "}},
        // The inductance overflows after the turns are computed: they are still shown.
        PageCase{"OverflowAfterTurns",
                 "inductance",
                 {{"AEdit", "1e300"}},
                 {"Число витков = 1.8E301", "Индуктивность = "}},
        PageCase{"Empty", "inductance", {{"D2Edit", ""}}, {}},
        PageCase{"Zero", "inductance", {{"TiEdit", "0"}}, {}},
        PageCase{"NotANumber", "inductance", {{"AEdit", "1e"}, {"DiamEdit", "q"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Turns, PageResults,
    ::testing::Values(
        PageCase{"Default",
                 "turns",
                 {},
                 {"Число витков = 332.06", "Толщина намотки = 18.45 [мм]",
                  "Длина провода = 56.80 м", "Сопротивление катушки = 1.23 Ом",
                  "Диаметр провода = 1.00 мм"}},
        PageCase{
            "SmallFormer",
            "turns",
            {{"VitLEdit", "100"}, {"VitAEdit", "10"}, {"VitDiamEdit", "0.5"}, {"VitD2Edit", "10"}},
            {"Число витков = 109.78", "Толщина намотки = 2.74 [мм]", "Длина провода = 4.40 м",
             "Сопротивление катушки = 0.38 Ом", "Диаметр провода = 0.50 мм"}},
        PageCase{"InsulationAndDensity",
                 "turns",
                 {{"IsoEdit", "0.05"}, {"PlotnEdit", "1.1"}},
                 {"Число витков = 318.60", "Толщина намотки = 25.91 [мм]",
                  "Длина провода = 61.97 м", "Сопротивление катушки = 1.34 Ом",
                  "Диаметр провода = 1.00 мм"}},
        PageCase{"BelowOneTurn",
                 "turns",
                 {{"VitLEdit", "0.02"}},
                 {"Число витков = 0.73", "Толщина намотки = 0.04 [мм]", "Длина провода = 0.08 м",
                  "Сопротивление катушки = 0.00 Ом", "Диаметр провода = 1.00 мм"}},
        // The band is jumped over between 0.51 and 0.52 turns: 0.51 comes nearer.
        PageCase{"BandJumpedOver",
                 "turns",
                 {{"VitLEdit", "0.01"}},
                 {"Число витков = 0.51", "Толщина намотки = 0.03 [мм]", "Длина провода = 0.06 м",
                  "Сопротивление катушки = 0.00 Ом", "Диаметр провода = 1.00 мм"}},
        PageCase{"ZeroPitch", "turns", {{"IsoEdit", "-0.5"}}, {}},
        PageCase{"NegativePitch", "turns", {{"IsoEdit", "-0.6"}}, {}},
        PageCase{"EmptyBore", "turns", {{"VitD2Edit", ""}}, {}},
        PageCase{"Zero", "turns", {{"VitAEdit", "0"}}, {}},
        PageCase{"NotANumber", "turns", {{"VitDiamEdit", "-"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Single, PageResults,
    ::testing::Values(
        PageCase{"DefaultLong", "single", {}, {"Индуктивность = 0.033 [мкГн]"}},
        PageCase{"Short", "single", {{"OdnDiamEdit", "40"}}, {"Индуктивность = 1.449 [мкГн]"}},
        PageCase{"ShortWide",
                 "single",
                 {{"OdnVitEdit", "20"}, {"OdnDiamEdit", "60"}},
                 {"Индуктивность = 40.295 [мкГн]"}},
        PageCase{"Long",
                 "single",
                 {{"OdnVitEdit", "100"}, {"OdnDiamEdit", "20"}, {"OdnLengthEdit", "100"}},
                 {"Индуктивность = 36.147 [мкГн]"}},
        PageCase{"Scientific",
                 "single",
                 {{"OdnVitEdit", "100000"}, {"OdnDiamEdit", "100"}, {"OdnLengthEdit", "1000"}},
                 {"Индуктивность = 9.4258E007 [мкГн]"}},
        PageCase{"FractionalTurns",
                 "single",
                 {{"OdnVitEdit", "2,5"}},
                 {"Индуктивность = 0,008 [мкГн]"},
                 ','},
        // No formula for a third of the diameter, nor for a twentieth or less.
        PageCase{"ExactlyAThird",
                 "single",
                 {{"OdnDiamEdit", "3"}, {"OdnLengthEdit", "1"}},
                 {"Индуктивность = "}},
        PageCase{"ATwentieth",
                 "single",
                 {{"OdnDiamEdit", "20"}, {"OdnLengthEdit", "1"}},
                 {"Индуктивность = "}},
        PageCase{"BelowATwentieth",
                 "single",
                 {{"OdnDiamEdit", "30"}, {"OdnLengthEdit", "1"}},
                 {"Индуктивность = "}},
        PageCase{"Overflow", "single", {{"OdnVitEdit", "1e300"}}, {}},
        PageCase{"Empty", "single", {{"OdnLengthEdit", ""}}, {}},
        PageCase{"Zero", "single", {{"OdnVitEdit", "0"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The density message comes once per run, only when the page's own fields
// are valid, and the labels keep their captions.
TEST(Density, BelowOneShowsTheMessageOncePerRun) {
    for (const char* id : {"former", "turns", "inductance"}) {
        MemoryPage page;
        page.setEditText("PlotnEdit", "0.99");
        RunPage(id, page);
        RunPage(id, page);
        EXPECT_EQ(page.messages, (std::vector<std::string>(2, kDensityMessage))) << id;
        EXPECT_TRUE(page.labelsWritten.empty()) << id;
    }
    MemoryPage page;
    page.setEditText("PlotnEdit", "0.5");
    page.setEditText("LInEdit", "");
    OptRazm(page);
    EXPECT_TRUE(page.messages.empty()) << "the reader stops at the first bad field";

    MemoryPage exact;
    exact.setEditText("PlotnEdit", "1");
    IndCalc(exact);
    EXPECT_TRUE(exact.messages.empty());
}

TEST(GetStep, InsulationAndDensityMakeThePitch) {
    MemoryPage page;
    TCoilRec rec;
    rec.Diam = 0.001;
    page.setEditText("IsoEdit", "-1");
    page.setEditText("PlotnEdit", "1.5");
    ASSERT_EQ(GetStep(page, rec), 0);
    EXPECT_EQ(rec.Step, static_cast<double>((0.001L - 0.002L) * 1.5L));
    page.setEditText("PlotnEdit", "0.99");
    EXPECT_EQ(GetStep(page, rec), -1);
    EXPECT_EQ(page.messages.size(), 1u);
}

struct FaultCase {
    const char* name;
    Inputs inputs;
    bool attenuation;
    const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FormerFaults : public ::testing::TestWithParam<FaultCase> {};

// The former page lets a fault escape to the window's error box, and no
// label has changed by then.
TEST_P(FormerFaults, EscapeWithTheirMessage) {
    const FaultCase& c = GetParam();
    MemoryPage page;
    if (c.attenuation)
        page.setChecked("AttRadioButton");
    for (const auto& [edit, text] : c.inputs)
        page.setEditText(edit, text);
    try {
        OptRazm(page);
        ADD_FAILURE() << "no error";
    } catch (const FloatError& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_TRUE(page.labelsWritten.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FormerFaults,
                         ::testing::Values(FaultCase{"ZeroPitch",
                                                     {{"IsoEdit", "-0.5"}},
                                                     false,
                                                     "Floating point division by zero"},
                                           FaultCase{"LossesRoundToNothing",
                                                     {{"AttInEdit", "1e-30"}},
                                                     true,
                                                     "Floating point division by zero"},
                                           FaultCase{"Overflow",
                                                     {{"LInEdit", "1e300"}, {"IsoEdit", "1e300"}},
                                                     false,
                                                     "Floating point overflow"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModeButtons, ClickSetsTheEditsAndRecalculates) {
    MemoryPage page;
    page.setChecked("AttRadioButton");
    AttRadioButtonClick(page);
    EXPECT_FALSE(page.isEditEnabled("DiamInEdit"));
    EXPECT_TRUE(page.isEditEnabled("AttInEdit"));
    EXPECT_EQ(page.caption("DLabel"), "Диаметр провода = 1.22 мм");
    DiamRadioButtonClick(page); // not checked: nothing
    EXPECT_FALSE(page.isEditEnabled("DiamInEdit"));
    page.setChecked("DiamRadioButton");
    page.labelsWritten.clear();
    DiamRadioButtonClick(page);
    EXPECT_TRUE(page.isEditEnabled("DiamInEdit"));
    EXPECT_FALSE(page.isEditEnabled("AttInEdit"));
    EXPECT_EQ(page.labelsWritten.size(), 6u);
    EXPECT_EQ(page.caption("WLabel"), "Число витков = 331.50");
}

TEST(TurnsSearch, WritesItsLabelsInOrder) {
    MemoryPage page;
    WitCalc(page);
    EXPECT_EQ(page.labelsWritten, (std::vector<std::string>{"WitLabel", "DiamLabel", "VitlenLabel",
                                                            "VitReLabel", "VitDLabel"}));
}

// A fault inside the search ends it quietly, whether it turns the calculated
// inductance into an infinity (overflow of the numerator) or into a NaN
// (numerator and denominator both overflow), which meets neither exit test.
TEST(TurnsSearch, FaultEndsTheSearchQuietly) {
    for (const char* bore : {"1e305", "1e311"}) {
        MemoryPage page;
        page.setEditText("VitD2Edit", bore);
        WitCalc(page);
        EXPECT_TRUE(page.labelsWritten.empty()) << bore;
    }
}

// Flags left up before a run, by whatever ran earlier, are not the search's.
TEST(TurnsSearch, StatusFlagsAreClearedBeforeEachRun) {
    test_flags::Raise(test_flags::kDivisionByZero);
    MemoryPage page;
    WitCalc(page);
    EXPECT_EQ(page.caption("WitLabel"), "Число витков = 332.06");
}

} // namespace
