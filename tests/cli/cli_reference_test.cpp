// tarvelo-calc --reference: two lines after the unchanged labels, in any
// separator, and nothing else different.
#include "run_calc.h"

#include <gtest/gtest.h>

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
    bool coil; // the page describes a coil the model can take
};

class CliReference : public ::testing::TestWithParam<Case> {};

TEST_P(CliReference, AddsTwoLinesAfterTheSameOutput) {
    const std::string args = GetParam().args;
    const Result plain = RunCalc(args, true);
    const Result withReference = RunCalc(args + " --reference", true);
    EXPECT_EQ(withReference.status, plain.status);
    ASSERT_EQ(withReference.out.compare(0, plain.out.size(), plain.out), 0) << withReference.out;
    const std::string added = withReference.out.substr(plain.out.size());
    const std::string model = Value("\n" + added, "reference_uH");
    const std::string deviation = Value("\n" + added, "deviation_percent");
    EXPECT_EQ(added, "reference_uH=" + model + "\ndeviation_percent=" + deviation + "\n");
    if (!GetParam().coil) {
        EXPECT_EQ(model, "nan");
        EXPECT_EQ(deviation, "nan");
        return;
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
    ::testing::Values(Case{"Former", "former", true},
                      Case{"FormerAttenuationComma", "former --attenuation --separator ,", true},
                      Case{"Turns", "turns", true},
                      Case{"InductanceComma", "inductance --separator ,", true},
                      Case{"Single", "single", true},
                      Case{"SingleWithoutFormula", "single OdnDiamEdit=30 OdnLengthEdit=1", true},
                      // a zero pitch: turns and inductance faulted
                      Case{"InductanceFault", "inductance IsoEdit=-0.5", false}),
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

// The records' reference_uH and deviation_percent are tested with the other
// records, in records_test.py.
TEST(CliReferenceFigures, NothingWhenTheInputIsRejected) {
    EXPECT_EQ(RunCalc("former REdit=0 --reference", true).out, "");
}

} // namespace
