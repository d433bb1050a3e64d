// SPDX-License-Identifier: GPL-3.0-or-later
// tarvelo-calc --reference: three lines after the unchanged labels, in any
// separator, and nothing else different; the reference turns build a coil
// of the required inductance.
#include "run_calc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Result = CalcResult;

// The value of "key=" in `text`, which must be the start of a line.
std::string Value(const std::string& text, const std::string& key) {
    const auto at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return "missing";
    const auto from = at + key.size() + 2;
    return text.substr(from, text.find('\n', from) - from);
}

struct Case {
    const char* name;
    const char* args;
    bool coil;  // the page describes a coil the model can take
    bool turns; // and takes a required inductance: reference turns
};

class CliReference : public ::testing::TestWithParam<Case> {};

TEST_P(CliReference, AddsThreeLinesAfterTheSameOutput) {
    const std::string args = GetParam().args;
    const Result plain = RunCalc(args, true);
    const Result withReference = RunCalc(args + " --reference", true);
    EXPECT_EQ(withReference.status, plain.status);
    ASSERT_EQ(withReference.out.compare(0, plain.out.size(), plain.out), 0) << withReference.out;
    const std::string added = withReference.out.substr(plain.out.size());
    const std::string model = Value("\n" + added, "reference_uH");
    const std::string deviation = Value("\n" + added, "deviation_percent");
    const std::string turns = Value("\n" + added, "reference_turns");
    EXPECT_EQ(added, "reference_uH=" + model + "\ndeviation_percent=" + deviation +
                         "\nreference_turns=" + turns + "\n");
    if (!GetParam().turns)
        EXPECT_EQ(turns, "nan");
    if (!GetParam().coil) {
        EXPECT_EQ(model, "nan");
        EXPECT_EQ(deviation, "nan");
        return;
    }
    if (GetParam().turns) {
        char* end = nullptr;
        EXPECT_GT(std::strtod(turns.c_str(), &end), 0) << turns;
        EXPECT_EQ(*end, '\0') << turns;
    }
    // Plain numbers with '.', whatever the labels use.
    char* end = nullptr;
    EXPECT_GT(std::strtod(model.c_str(), &end), 0) << model;
    EXPECT_EQ(*end, '\0') << model;
    EXPECT_EQ(model.find(','), std::string::npos);
    if (deviation != "nan") {
        std::strtod(deviation.c_str(), &end);
        EXPECT_EQ(*end, '\0') << deviation;
        EXPECT_EQ(deviation.find(','), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CliReference,
    ::testing::Values(
        Case{"Former", "former", true, true},
        Case{"FormerAttenuationComma", "former --attenuation --separator ,", true, true},
        Case{"Turns", "turns", true, true},
        Case{"TurnsComma", "turns --separator , VitDiamEdit=0,3", true, true},
        Case{"InductanceComma", "inductance --separator ,", true, false},
        Case{"Single", "single", true, false},
        Case{"SingleWithoutFormula", "single OdnDiamEdit=30 OdnLengthEdit=1", true, false},
        // a zero pitch: turns and inductance faulted
        Case{"InductanceFault", "inductance IsoEdit=-0.5", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliReferenceFigures, FormerPageMeetsBrooksConstant) {
    // 331.50 turns with d = 18.2056 mm: 1.6994e-6 x 1.5d x N^2 = 5099.9 uH.
    const Result r = RunCalc("--reference former", true);
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(std::strtod(Value(r.out, "reference_uH").c_str(), nullptr), 5100, 5100 * 5e-4);
    EXPECT_NEAR(std::strtod(Value(r.out, "deviation_percent").c_str(), nullptr), 0, 0.05);
}

TEST(CliReferenceFigures, NoFormulaGivesNoDeviation) {
    const Result r = RunCalc("single OdnDiamEdit=30 OdnLengthEdit=1 --reference", true);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(Value(r.out, "deviation_percent"), "nan");
}

// The turns page's reference turns, wound by its rule (layers = turns / turns
// per layer, thickness = layers x pitch) and given to the inductance page: the
// model's inductance of that winding is the required one. On the last three
// shapes the page's own count is several percent off.
struct Winding {
    const char* name;
    double l, a, d2, diam; // uH, mm
};

class CliReferenceTurns : public ::testing::TestWithParam<Winding> {};

TEST_P(CliReferenceTurns, WindTheRequiredInductanceOnTheInductancePage) {
    const Winding& w = GetParam();
    char args[256];
    std::snprintf(args, sizeof args,
                  "--reference turns VitLEdit=%.17g VitAEdit=%.17g "
                  "VitD2Edit=%.17g VitDiamEdit=%.17g",
                  w.l, w.a, w.d2, w.diam);
    const Result turns = RunCalc(args, true);
    ASSERT_EQ(turns.status, 0) << turns.out;
    const double n = std::strtod(Value(turns.out, "reference_turns").c_str(), nullptr);
    ASSERT_GT(n, 0) << turns.out;
    // No insulation, density 1: the pitch is the wire.
    const double perLayer = w.a / w.diam;
    const double thickness = n / perLayer * w.diam;
    std::snprintf(args, sizeof args,
                  "--reference inductance AEdit=%.17g TiEdit=%.17g "
                  "D2Edit=%.17g DiamEdit=%.17g",
                  w.a, thickness, w.d2, w.diam);
    const Result wound = RunCalc(args, true);
    ASSERT_EQ(wound.status, 0) << wound.out;
    const double model = std::strtod(Value(wound.out, "reference_uH").c_str(), nullptr);
    EXPECT_NEAR(model / w.l, 1, 5e-4) << wound.out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, CliReferenceTurns,
                         ::testing::Values(Winding{"Start", 5100, 18, 36, 1},
                                           Winding{"LongThin", 50, 50, 20, 0.3},
                                           Winding{"ShortThick", 100, 2, 20, 0.3},
                                           Winding{"ManyLayers", 2000, 3, 60, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The records' reference_uH, deviation_percent and reference_turns are tested
// with the other records, in records_test.py.
TEST(CliReferenceFigures, NothingWhenTheInputIsRejected) {
    EXPECT_EQ(RunCalc("former REdit=0 --reference").out, "");
    const std::string said = RunCalc("former REdit=0 --reference", true).out;
    EXPECT_EQ(said.find("reference_"), std::string::npos) << said;
}

} // namespace
