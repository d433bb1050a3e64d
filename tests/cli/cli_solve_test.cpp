// SPDX-License-Identifier: GPL-3.0-or-later
// tarvelo-calc --solve FIELD --for TARGET=VALUE: the value found, printed
// first, reproduces the target when the page is run with it; targets out of
// reach exit 5 with one line; a field or target the page lacks is a usage
// error.
#include "run_calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& line, char by) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, by))
        parts.push_back(part);
    return parts;
}

// The fields of a CSV row without line breaks; quotes taken off.
std::vector<std::string> CsvRow(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The value of `column` in a one-case CSV table.
double CsvValue(const std::string& table, const std::string& column) {
    const std::vector<std::string> lines = Split(table, '\n');
    if (lines.size() < 2)
        return NAN;
    const std::vector<std::string> header = CsvRow(lines[0]), row = CsvRow(lines[1]);
    for (std::size_t i = 0; i < header.size() && i < row.size(); ++i)
        if (header[i] == column)
            return std::strtod(row[i].c_str(), nullptr);
    return NAN;
}

struct Solved {
    const char* name;
    const char* page; // with its options
    const char* field;
    const char* target;
    double value;
    const char* fields; // the other fields
};

class CliSolve : public ::testing::TestWithParam<Solved> {};

TEST_P(CliSolve, PrintsTheValueThenThePageRunWithIt) {
    const Solved& c = GetParam();
    char forText[64];
    std::snprintf(forText, sizeof forText, "%s=%.17g", c.target, c.value);
    const std::string rest = std::string(" ") + c.fields;
    const CalcResult solved =
        RunCalc(std::string(c.page) + " --solve " + c.field + " --for " + forText + rest, true);
    ASSERT_EQ(solved.status, 0) << solved.out;
    const std::string prefix = std::string(c.field) + "=";
    ASSERT_EQ(solved.out.rfind(prefix, 0), 0u) << solved.out;
    const std::size_t eol = solved.out.find('\n');
    const std::string value = solved.out.substr(prefix.size(), eol - prefix.size());
    EXPECT_EQ(value.find(','), std::string::npos) << value;
    // Exactly what the page prints with that value ('.' read back as the
    // page's separator where it is ',').
    std::string typed = value;
    if (std::string(c.page).find("--separator ,") != std::string::npos)
        for (char& ch : typed)
            if (ch == '.')
                ch = ',';
    const std::string run = std::string(c.page) + rest + " " + c.field + "=" + typed;
    EXPECT_EQ(solved.out.substr(eol + 1), RunCalc(run, true).out);
    // The page's full double meets the target.
    const double got = CsvValue(RunCalc("--csv " + run).out, c.target);
    EXPECT_NEAR(got / c.value, 1, 1e-9) << got;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CliSolve,
    ::testing::Values(
        Solved{"SingleTurns", "single", "OdnVitEdit", "IndOdnosl", 100,
               "OdnDiamEdit=30 OdnLengthEdit=39"},
        Solved{"SingleTurnsByTheModel", "single --reference", "OdnVitEdit", "reference_uH", 100,
               "OdnDiamEdit=30 OdnLengthEdit=39"},
        // the inductance falls as the coil grows longer
        Solved{"SingleLength", "single", "OdnLengthEdit", "IndOdnosl", 10,
               "OdnDiamEdit=30 OdnVitEdit=20"},
        Solved{"SingleDiameterComma", "single --separator ,", "OdnDiamEdit", "IndOdnosl", 2.5, ""},
        Solved{"InductanceLength", "inductance", "AEdit", "LiLabel", 1000,
               "TiEdit=10 D2Edit=20 DiamEdit=0.5"},
        Solved{"InductanceLengthByTheModel", "inductance --reference", "AEdit", "reference_uH",
               1000, "TiEdit=10 D2Edit=20 DiamEdit=0.5"},
        // the winding fields: insulation from 0, density from 1
        Solved{"InductanceInsulation", "inductance", "IsoEdit", "LiLabel", 1500, ""},
        Solved{"InductanceDensity", "inductance", "PlotnEdit", "WiLabel", 200, ""},
        // the search's count moves in hundredths: a value of the step
        Solved{"TurnsRequired", "turns", "VitLEdit", "WitLabel", 100, ""},
        Solved{"TurnsBore", "turns", "VitD2Edit", "VitlenLabel", 80, ""},
        Solved{"FormerLosses", "former", "REdit", "NLabel", 3, ""},
        Solved{"FormerAttenuationWire", "former --attenuation", "AttInEdit", "DLabel", 0.8, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    const char* args;
    int status;
    const char* says; // in the one line on standard error
};

class CliSolveRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(CliSolveRefuses, WithOneLine) {
    const Refused& c = GetParam();
    const CalcResult withErrors = RunCalc(c.args, true);
    EXPECT_EQ(withErrors.status, c.status) << withErrors.out;
    EXPECT_EQ(RunCalc(c.args).out, "") << "nothing on standard output";
    EXPECT_EQ(withErrors.out.rfind("tarvelo-calc: ", 0), 0u) << withErrors.out;
    EXPECT_NE(withErrors.out.find(c.says), std::string::npos) << withErrors.out;
    if (c.status == 5)
        EXPECT_EQ(withErrors.out.find('\n'), withErrors.out.size() - 1) << withErrors.out;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CliSolveRefuses,
    ::testing::Values(
        Refused{"NegativeInductance", "single --solve OdnVitEdit --for IndOdnosl=-5", 5,
                "goes no lower than"},
        // 5 turns 30 mm across: even the shortest coil a formula covers is short of it
        Refused{"ShortOfBothFormulas",
                "single --solve OdnLengthEdit --for IndOdnosl=100 OdnDiamEdit=30", 5,
                "goes no higher than 1.846875"},
        // the wire is computed from the losses: its edit changes nothing
        Refused{"FieldWithoutEffect", "former --attenuation --solve DiamInEdit --for WLabel=3", 5,
                "stays at"},
        // between two hundredths of the search's count
        Refused{"BetweenSteps", "turns --solve VitLEdit --for WitLabel=100.005", 5, "jumps from"},
        // the wire's length is a sawtooth in the density (the count of turns
        // drops by a hundredth just above 1): its values below the target
        // lie between the two points that show it
        Refused{"Sawtooth",
                "turns --solve PlotnEdit --for VitlenLabel=1.064163890121338 VitLEdit=1.75251 "
                "VitAEdit=42.8155 VitD2Edit=44.7199 VitDiamEdit=0.622174 IsoEdit=0 PlotnEdit=1",
                5, "VitlenLabel is not monotone in PlotnEdit: 1.065147752 at PlotnEdit=1, "},
        // an inductance of 0 only where it underflows: no count gives it
        Refused{"ZeroInductance", "single --solve OdnVitEdit --for IndOdnosl=0", 5,
                "IndOdnosl goes no lower than 2.22"},
        Refused{"ZeroInductanceByTheModel",
                "single --reference --solve OdnVitEdit --for reference_uH=0", 5,
                "reference_uH goes no lower than 2.22"},
        Refused{"UnknownField", "single --solve VitLEdit --for IndOdnosl=1", 64,
                "'VitLEdit' is not a field of the single page"},
        Refused{"UnknownTarget", "single --solve OdnVitEdit --for LiLabel=1", 64,
                "'LiLabel' is not a result of the single page"},
        Refused{"ModelWithoutReference", "single --solve OdnVitEdit --for reference_uH=1", 64,
                "only with --reference"},
        Refused{"NoTarget", "single --solve OdnVitEdit", 64, "--solve needs --for"},
        Refused{"NoField", "single --for IndOdnosl=1", 64, "--for needs --solve"},
        Refused{"ValueNotANumber", "single --solve OdnVitEdit --for IndOdnosl=many", 64,
                "VALUE must be a number"},
        Refused{"SweptField", "--json single --solve OdnVitEdit --for IndOdnosl=1 OdnVitEdit=1:5:1",
                64, "cannot sweep"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a field's values start: the insulation at 0, the winding density at
// 1, every other field above 0 (its smallest positive double). A target
// beyond reach names the value at that end; a target the page gives right
// at it is solved with that very value.
struct RangeStart {
    const char* name;
    const char* args;
    int status;
    const char* ends; // the end of standard error (status 5) or the first line of output
};

class CliSolveRangeStart : public ::testing::TestWithParam<RangeStart> {};

TEST_P(CliSolveRangeStart, IsTheFieldsOwn) {
    const RangeStart& c = GetParam();
    const CalcResult r = RunCalc(c.args, true);
    EXPECT_EQ(r.status, c.status) << r.out;
    const std::string ends = c.ends;
    if (c.status == 5) {
        ASSERT_GE(r.out.size(), ends.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - ends.size()), ends) << r.out;
    } else {
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), ends) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CliSolveRangeStart,
    ::testing::Values(
        // less insulation winds more turns: the most at none
        RangeStart{"InsulationBeyondReach", "inductance --solve IsoEdit --for LiLabel=1e6", 5,
                   "goes no higher than 4782.969, at IsoEdit=0\n"},
        RangeStart{"InsulationBeyondReachOnTheFormerPage",
                   "former --solve IsoEdit --for WLabel=1e9", 5, ", at IsoEdit=0\n"},
        // the inductance of the start inputs, which have no insulation
        RangeStart{"InsulationAtZero", "inductance --solve IsoEdit --for LiLabel=4782.968999999997",
                   0, "IsoEdit=0\n"},
        RangeStart{"DensityBeyondReach", "inductance --solve PlotnEdit --for WiLabel=1e6", 5,
                   "goes no higher than 324, at PlotnEdit=1\n"},
        RangeStart{"DensityAtOne", "inductance --solve PlotnEdit --for WiLabel=323.99999999999994",
                   0, "PlotnEdit=1\n"},
        // a flat spiral's turns may touch: its gap starts at 0 (the
        // inductance of the start texts, whose gap is 0)
        RangeStart{"GapAtZero", "spiral --solve SpiGapEdit --for SpiLLabel=3.851420746319753", 0,
                   "SpiGapEdit=0\n"},
        // no turns at all are no coil (the page rejects 0), and an
        // inductance below the smallest normal double has lost its digits:
        // the search ends at the smallest value that still has them
        RangeStart{"TurnsAboveZero", "single --solve OdnVitEdit --for IndOdnosl=-5", 5,
                   "goes no lower than 2.225073859e-308, at OdnVitEdit=4.0816439042258664e-153\n"},
        RangeStart{"LengthAboveZero", "inductance --solve AEdit --for LiLabel=-1", 5,
                   "goes no lower than 2.225073859e-308, at AEdit=3.1981123948514715e-155\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliSolveRejected, AnotherFieldRejectedIsThePagesOwnAnswer) {
    // No turns give a value with a zero diameter: the page rejects it, as
    // without --solve, and says so.
    const CalcResult r = RunCalc("single --solve OdnVitEdit --for IndOdnosl=1 OdnDiamEdit=0", true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "tarvelo-calc: OdnDiamEdit='0' is not above 0: expected a positive number, "
                     "with the decimal separator '.'\n");
}

} // namespace
