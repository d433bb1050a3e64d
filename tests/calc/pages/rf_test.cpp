// SPDX-License-Identifier: GPL-3.0-or-later
// The radio-frequency coil against independent figures: mpmath's sums,
// elliptic integrals and Bessel functions (rf_values.py), Knight's
// asymptotic form of Rosa's mutual correction, Medhurst's measured
// self-capacitances and his proximity table, and the limits the resistance
// and the terminal figures must reach.
#include "pages/rf.h"

#include "reference.h"
#include "rf_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace calc::rf;
using ld = long double;

constexpr ld kPi = 3.141592653589793238462643383279502884L;
constexpr ld kEps = std::numeric_limits<ld>::epsilon();
constexpr ld kNaN = std::numeric_limits<ld>::quiet_NaN();

TEST(RosaCorrection, MutualIsTheSumOverPairsOfTurnsAtAnyCount) {
    // Whole counts from the finite sum; others from the shifted series.
    for (const auto& v : rf_values::kMutual)
        EXPECT_LE(double(std::fabs(MutualCorrection(v.turns) - v.h)), double(64 * kEps))
            << "N = " << double(v.turns);
}

TEST(RosaCorrection, MutualFollowsKnightsAsymptoticForm) {
    // H(N) = ln(2 pi) - 3/2 - ln(N)/(6N) - 0.33084236/N - 1/(120 N^3) + ...
    // The constant of the 1/N term as he gives it differs from the sums' by
    // 7.3e-8 (mpmath's sums above agree with ours to 1e-17): the bound
    // allows 1e-7 / N.
    for (ld n : {100.0L, 1000.0L, 12345.5L, 1e6L, 1e9L}) {
        const ld knight = std::log(2 * kPi) - 1.5L - std::log(n) / (6 * n) - 0.33084236L / n -
                          1 / (120 * n * n * n);
        EXPECT_LE(double(std::fabs(MutualCorrection(n) - knight)), double(1e-7L / n + 1e-17L))
            << double(n);
    }
}

TEST(RosaCorrection, MutualIsSmoothAndRisingBetweenWholeCounts) {
    // The continuation has no step where its evaluation changes method
    // (the closed form of f below 4, the series above; the tail's series
    // from 32).
    ld previous = MutualCorrection(1);
    for (ld n = 1.03125L; n <= 40; n += 0.03125L) {
        const ld h = MutualCorrection(n);
        EXPECT_GT(double(h), double(previous)) << double(n);
        previous = h;
    }
    for (ld n : {4.0L, 32.0L, 33.0L}) {
        const ld below = MutualCorrection(std::nextafter(n, 0.0L));
        EXPECT_NEAR(double(below), double(MutualCorrection(n)), 1e-16) << double(n);
    }
    EXPECT_TRUE(std::isnan(MutualCorrection(0.999L)));
    EXPECT_TRUE(std::isnan(MutualCorrection(kNaN)));
}

TEST(RosaCorrection, SelfIsTheBandAgainstTheRoundWire) {
    // Close wound: 5/4 - ln 2; the correction changes sign at p/d = e^(5/4)/2.
    EXPECT_NEAR(double(SelfCorrection(1, 1)), 1.25 - std::log(2.0), 1e-18);
    EXPECT_NEAR(double(SelfCorrection(std::exp(1.25L) / 2, 1)), 0.0, 1e-18);
}

TEST(LoopModel, MeetsTheEllipticIntegralsOfMpmath) {
    for (const auto& v : rf_values::kCoils) {
        const Coil coil{v.turns, v.diameter, v.length, v.wire};
        EXPECT_LE(double(std::fabs(LoopInductance(coil) / v.loops - 1)), 1e-9)
            << "N = " << double(v.turns) << ", D = " << double(v.diameter);
        // Far tighter in fact: the sum of positive terms loses nothing.
        EXPECT_LE(double(std::fabs(LoopInductance(coil) / v.loops - 1)), double(256 * kEps));
    }
}

TEST(LoopModel, HasWholeTurnsOnly) {
    EXPECT_TRUE(std::isnan(LoopInductance({10.5L, 0.01L, 0.011L, 0.001L})));
    EXPECT_TRUE(std::isnan(LoopInductance({kMaxLoops + 1, 0.01L, 1000, 0.001L})));
    EXPECT_FALSE(std::isnan(LoopInductance({11, 0.01L, 0.011L, 0.001L})));
}

TEST(RoundWire, IsTheSheetLessRosasCorrections) {
    for (const auto& v : rf_values::kCoils) {
        const Coil coil{v.turns, v.diameter, v.length, v.wire};
        EXPECT_LE(double(std::fabs(RoundWireInductance(coil) / v.roundWire - 1)),
                  double(1024 * kEps))
            << "N = " << double(v.turns) << ", D = " << double(v.diameter);
    }
}

struct CloseWound {
    const char* name;
    int turns;
    ld lengthOverDiameter;
};

class RoundWireAgainstLoops : public ::testing::TestWithParam<CloseWound> {};

// Rosa's corrections take the mutual inductance of two turns as logarithmic
// in their distance, which holds while the pitch is small beside the
// diameter: within 0.1 % of the loops up to p/D = 0.088, and off by about
// 0.13 (p/D)^2 beyond (a tenth of the diameter and more: N = 10 at l/D >= 1,
// N = 20 at l/D = 5).
TEST_P(RoundWireAgainstLoops, AgreesWhileThePitchIsSmallBesideTheDiameter) {
    const CloseWound& c = GetParam();
    const ld diameter = 0.02L, length = c.lengthOverDiameter * diameter;
    const ld pitch = length / c.turns;
    const Coil coil{ld(c.turns), diameter, length, pitch}; // close wound: d = p
    const ld deviation = RoundWireInductance(coil) / LoopInductance(coil) - 1;
    const ld pd = pitch / diameter;
    EXPECT_LE(double(std::fabs(deviation)), double(std::max(1e-3L, 0.13L * pd * pd)))
        << "p/D = " << double(pd);
    // Where they differ, the formula is the higher: the loops' mutual
    // inductance falls off faster than the logarithm.
    EXPECT_GT(double(deviation), 0.0);
}

std::vector<CloseWound> CloseWoundTable() {
    std::vector<CloseWound> table;
    static const char* names[] = {"0_2", "0_5", "1", "2", "5"};
    static std::vector<std::string> kept;
    for (int turns : {10, 20, 50, 100}) {
        const ld ratios[] = {0.2L, 0.5L, 1, 2, 5};
        for (int i = 0; i < 5; ++i) {
            kept.push_back("N" + std::to_string(turns) + "_lD" + names[i]);
            table.push_back({nullptr, turns, ratios[i]});
        }
    }
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i].name = kept[i].c_str();
    return table;
}

INSTANTIATE_TEST_SUITE_P(Table, RoundWireAgainstLoops, ::testing::ValuesIn(CloseWoundTable()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundWire, WithinATenthOfAPercentOfTheLoopsForFinePitches) {
    // The table's rows with p/D <= 0.05 hold to the tenth of a percent.
    for (int turns : {10, 20, 50, 100})
        for (ld ratio : {0.2L, 0.5L, 1.0L, 2.0L, 5.0L}) {
            const ld diameter = 0.02L, length = ratio * diameter, pitch = length / turns;
            if (pitch / diameter > 0.05L)
                continue;
            const Coil coil{ld(turns), diameter, length, pitch};
            EXPECT_LE(double(std::fabs(RoundWireInductance(coil) / LoopInductance(coil) - 1)), 1e-3)
                << turns << " turns, l/D = " << double(ratio);
        }
}

// Medhurst's C/D in pF per cm of diameter, against l/D, measured on coils
// wound on polystyrene rods (Wireless Engineer 24, 1947).
struct MedhurstPoint {
    ld lengthOverDiameter, pfPerCm;
};
constexpr MedhurstPoint kMedhurst[] = {
    {50, 5.8},   {40, 4.6},    {30, 3.4},   {25, 2.9},    {20, 2.36},   {15, 1.86},  {10, 1.32},
    {9, 1.22},   {8, 1.12},    {7, 1.01},   {6, 0.92},    {5, 0.81},    {4.5, 0.77}, {4, 0.72},
    {3.5, 0.67}, {3, 0.61},    {2.5, 0.56}, {2, 0.50},    {1.5, 0.47},  {1, 0.46},   {0.9, 0.46},
    {0.8, 0.46}, {0.7, 0.47},  {0.6, 0.48}, {0.5, 0.50},  {0.45, 0.52}, {0.4, 0.54}, {0.35, 0.57},
    {0.3, 0.60}, {0.25, 0.64}, {0.2, 0.70}, {0.15, 0.79}, {0.1, 0.96}};

// A coil of Medhurst's shape with a pitch too fine to matter (p/D at most
// 1/4000: 1/cos^2 psi - 1 below 1e-8).
Coil MedhurstCoil(ld lengthOverDiameter) {
    const ld diameter = 0.05L, length = lengthOverDiameter * diameter;
    const ld turns = 4000 * std::max(ld(1), lengthOverDiameter);
    return {turns, diameter, length, length / turns};
}

TEST(SelfCapacitance, KnightsFormGivesMedhurstsTableOnHisPolystyreneFormers) {
    // His figures scatter by a few percent about any smooth curve: Knight's
    // form stays within 5 % of them, Medhurst's own fit within 8 % (it runs
    // low by up to 7.7 % for l/D of 3 to 6).
    constexpr ld kPolystyrene = 2.5L;
    for (const MedhurstPoint& m : kMedhurst) {
        const Coil coil = MedhurstCoil(m.lengthOverDiameter);
        const ld perCm = SelfCapacitance(coil, kPolystyrene) * 1e12L / (coil.diameter * 100);
        EXPECT_NEAR(double(perCm / m.pfPerCm), 1.0, 0.05)
            << "l/D = " << double(m.lengthOverDiameter);
        const ld fit =
            MedhurstCapacitance(coil.diameter, coil.length) * 1e12L / (coil.diameter * 100);
        EXPECT_NEAR(double(fit / m.pfPerCm), 1.0, 0.08) << "l/D = " << double(m.lengthOverDiameter);
    }
}

TEST(SelfCapacitance, InAirIsBelowMedhurstsAndMeetsItForLongCoils) {
    // The former's dielectric adds to the end effect only: a long coil's
    // capacitance tends to 4 eps0 l / pi whatever it is wound on.
    for (ld ratio : {0.2L, 1.0L, 5.0L}) {
        const Coil coil = MedhurstCoil(ratio);
        EXPECT_LT(double(SelfCapacitance(coil)), double(0.9L * SelfCapacitance(coil, 2.5L)));
    }
    const Coil longCoil = MedhurstCoil(1e4L);
    EXPECT_NEAR(double(SelfCapacitance(longCoil) / SelfCapacitance(longCoil, 2.5L)), 1.0, 1e-3);
    const ld eps0 = 1 / (calc::reference::kMu0 * 299792458.0L * 299792458.0L);
    EXPECT_NEAR(double(SelfCapacitance(longCoil) / (4 * eps0 * longCoil.length / kPi)), 1.0, 1e-3);
    // A coarse pitch raises it by 1 / cos^2 of the pitch angle.
    const Coil fine{10, 0.01L, 0.01L, 0.0005L}, coarse{10, 0.01L, 0.01L, 0.0005L};
    EXPECT_EQ(SelfCapacitance(fine), SelfCapacitance(coarse));
    const Coil spaced{2, 0.01L, 0.01L, 0.0005L}; // p = 5 mm: tan psi = 0.5 / pi
    const Coil dense{2000, 0.01L, 0.01L, 0.0000005L};
    EXPECT_NEAR(double(SelfCapacitance(spaced) / SelfCapacitance(dense)),
                double(1 + 0.25L / (kPi * kPi)), 1e-6);
}

TEST(Skin, IsTheBesselFunctionsRatioOfMpmath) {
    for (const auto& v : rf_values::kSkin)
        EXPECT_LE(double(std::fabs(SkinRatio(v.radiusOverDepth) / v.factor - 1)), 1e-15)
            << "a/delta = " << double(v.radiusOverDepth);
    // Across the change to the asymptotic form, whose first term left out
    // is below 1e-14 of the value there.
    EXPECT_NEAR(double(SkinRatio(2000) / SkinRatio(std::nextafter(2000.0L, 3000.0L))), 1.0, 1e-14);
}

TEST(Skin, DepthOfCopperAtOneMegahertz) {
    // sqrt(1.7e-8 / (pi 1e6 4 pi 1e-7)) = 65.62 um
    EXPECT_NEAR(double(SkinDepth(1e6L)), 65.62e-6, 0.01e-6);
}

TEST(Proximity, IsMedhurstsTableAtItsPointsAndLinearBetween) {
    EXPECT_DOUBLE_EQ(double(ProximityFactor(1, 0)), 5.31);
    EXPECT_DOUBLE_EQ(double(ProximityFactor(1, 1)), 5.55);
    EXPECT_DOUBLE_EQ(double(ProximityFactor(0.5L, 4)), 1.78);
    EXPECT_DOUBLE_EQ(double(ProximityFactor(0.1L, 10)), 1.04);
    EXPECT_NEAR(double(ProximityFactor(0.5L, 3)), (1.74 + 1.78) / 2, 1e-15);
    EXPECT_NEAR(double(ProximityFactor(0.55L, 1)), (1.67 + 1.94) / 2, 1e-15);
    EXPECT_NEAR(double(ProximityFactor(0.05L, 1)), (1 + 1.03) / 2, 1e-15);
    // Beyond l/D = 10, in 1/(l/D) towards the infinitely long coil.
    EXPECT_NEAR(double(ProximityFactor(1, 20)), (3.23 + 3.41) / 2, 1e-15);
    EXPECT_DOUBLE_EQ(double(ProximityFactor(1, std::numeric_limits<ld>::infinity())), 3.41);
    EXPECT_DOUBLE_EQ(double(ProximityFactor(0, 3)), 1.0);
    for (ld bad : {-0.01L, 1.01L, kNaN})
        EXPECT_TRUE(std::isnan(ProximityFactor(bad, 1))) << double(bad);
    EXPECT_TRUE(std::isnan(ProximityFactor(0.5L, -1)));
    EXPECT_TRUE(std::isnan(ProximityFactor(0.5L, kNaN)));
}

TEST(Proximity, RisesWithTheWireOverThePitch) {
    for (ld ratio : {0.0L, 0.3L, 1.0L, 2.5L, 7.0L, 50.0L})
        for (ld d = 0.05L; d <= 1; d += 0.05L)
            EXPECT_GT(double(ProximityFactor(d, ratio)), double(ProximityFactor(d - 0.05L, ratio)))
                << double(d) << " at l/D " << double(ratio);
}

TEST(Resistance, IsDcAtLowFrequencyAndSkinTimesProximityAtHigh) {
    const Coil coil{20, 0.02L, 0.03L, 0.001L};
    const ld turn = kPi * 0.02L, pitch = 0.0015L;
    const ld wire = 20 * std::sqrt(turn * turn + pitch * pitch);
    EXPECT_NEAR(double(DcResistance(coil) / (1.7e-8L * wire / (kPi * 0.0005L * 0.0005L))), 1.0,
                1e-15);
    // At 1 Hz (a / delta = 0.0076) the skin effect's excess is x^4 / 48,
    // raised by the proximity factor.
    const ld phi = ProximityFactor(1 / 1.5L, 1.5L);
    const ld x = 0.0005L / SkinDepth(1);
    EXPECT_NEAR(
        double((AcResistance(coil, 1) / DcResistance(coil) - 1) / (phi * x * x * x * x / 48)), 1.0,
        1e-3);
    // At 1 and 100 GHz (delta 2.1 and 0.21 um) it tends to Medhurst's
    // Phi R_skin, the form's DC share falling like 1 / F_skin.
    for (ld f : {1e9L, 1e11L}) {
        const ld skin = SkinFactor(0.001L, f);
        EXPECT_NEAR(double(AcResistance(coil, f) / (phi * DcResistance(coil) * skin)), 1.0,
                    double(0.6L / skin))
            << double(f);
    }
}

TEST(Evaluate, TerminalFiguresRiseTowardsTheResonanceAndStopThere) {
    const Coil coil{10, 0.01L, 0.012L, 0.0008L};
    const Figures low = Evaluate(coil, 1e6L);
    EXPECT_NEAR(double(low.resonance),
                double(1 / (2 * kPi * std::sqrt(low.inductance * low.capacitance))), 1e-6);
    EXPECT_NEAR(double(low.effective / low.inductance), 1.0, 1e-4);
    ld previous = low.effective;
    for (ld share : {0.2L, 0.5L, 0.9L, 0.99L}) {
        const Figures f = Evaluate(coil, share * low.resonance);
        EXPECT_GT(double(f.effective), double(previous));
        EXPECT_NEAR(double(f.effective * (1 - share * share) / f.inductance), 1.0, 1e-12);
        EXPECT_GT(double(f.q), 0.0);
        previous = f.effective;
    }
    const Figures above = Evaluate(coil, 1.01L * low.resonance);
    EXPECT_TRUE(std::isnan(above.q));
    EXPECT_TRUE(std::isnan(above.effective));
    EXPECT_FALSE(std::isnan(above.acResistance));
}

struct BadCoil {
    const char* name;
    Coil coil;
};

class RfRejects : public ::testing::TestWithParam<BadCoil> {};

TEST_P(RfRejects, GivesNoFigures) {
    const Coil& c = GetParam().coil;
    EXPECT_FALSE(IsCoil(c));
    const Figures f = Evaluate(c, 1e6L);
    EXPECT_TRUE(std::isnan(f.inductance));
    EXPECT_TRUE(std::isnan(f.q));
    EXPECT_TRUE(std::isnan(LoopInductance(c)));
}

INSTANTIATE_TEST_SUITE_P(Coils, RfRejects,
                         ::testing::Values(BadCoil{"TurnsOverlap", {10, 0.01L, 0.009L, 0.001L}},
                                           BadCoil{"WireAsWideAsTheCoil", {1, 0.01L, 0.02L, 0.01L}},
                                           BadCoil{"BelowOneTurn", {0.5L, 0.01L, 0.01L, 0.001L}},
                                           BadCoil{"ZeroDiameter", {10, 0, 0.01L, 0.001L}},
                                           BadCoil{"NegativeLength", {10, 0.01L, -0.01L, 0.001L}},
                                           BadCoil{"ZeroWire", {10, 0.01L, 0.01L, 0}},
                                           BadCoil{"NaNTurns", {kNaN, 0.01L, 0.01L, 0.001L}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ---- the page «ВЧ» through its catalogue entry --------------------------------

#include "memory_page.h"
#include "pages.h"

#include <utility>
#include <vector>

namespace {

calc::MemoryPage RunRf(std::vector<std::pair<std::string, std::string>> inputs) {
    calc::MemoryPage page('.');
    for (const auto& [name, text] : inputs)
        page.setEditText(name, text);
    calc::FindPage("rf")->calculate(page);
    return page;
}

TEST(RfPage, ShowsTheEngineFiguresOfItsCoilInTheLabelsUnits) {
    const calc::MemoryPage page = RunRf({});
    const Figures f = Evaluate({10, 0.010L, 0.015L, 0.001L}, 30e6L);
    EXPECT_NEAR(double(*page.value("RfLLabel")), double(f.inductance * 1e6L), 1e-15);
    EXPECT_NEAR(double(*page.value("RfCLabel")), double(f.capacitance * 1e12L), 1e-15);
    EXPECT_NEAR(double(*page.value("RfSrfLabel")), double(f.resonance * 1e-6L), 1e-12);
    EXPECT_NEAR(double(*page.value("RfRdcLabel")), double(f.dcResistance), 1e-17);
    EXPECT_NEAR(double(*page.value("RfRacLabel")), double(f.acResistance), 1e-15);
    EXPECT_NEAR(double(*page.value("RfQLabel")), double(f.q), 1e-12);
    EXPECT_NEAR(double(*page.value("RfLeffLabel")), double(f.effective * 1e6L), 1e-15);
    EXPECT_EQ(page.caption("RfLLabel"), "Индуктивность = 0.480 [мкГн]");
    EXPECT_EQ(page.caption("RfQLabel"), "Добротность Q = 286");
    EXPECT_EQ(page.caption("RfSrfLabel"), "Собств. резонанс = 391.2 МГц");
    EXPECT_TRUE(page.messages.empty());
}

TEST(RfPage, ComparesWithTheLoopsAtWholeTurnsOnly) {
    const calc::MemoryPage whole = RunRf({});
    const auto compared = calc::reference::Compare("rf", *whole.keptRecord);
    ASSERT_TRUE(compared);
    EXPECT_NEAR(double(compared->modelMicrohenry),
                double(LoopInductance({10, 0.010L, 0.015L, 0.001L}) * 1e6L), 1e-15);
    EXPECT_NEAR(double(*compared->deviationPercent),
                double((*whole.value("RfLLabel") / compared->modelMicrohenry - 1) * 100), 1e-9);
    const calc::MemoryPage fractional = RunRf({{"RfTurnsEdit", "10.5"}});
    EXPECT_TRUE(fractional.showsNumber("RfLLabel"));
    EXPECT_FALSE(calc::reference::Compare("rf", *fractional.keptRecord));
}

TEST(RfPage, SaysWhyItHasNoFigures) {
    // Ten turns of 1 mm wire do not fit in 9 mm.
    const calc::MemoryPage overlap = RunRf({{"RfLengthEdit", "9"}});
    EXPECT_EQ(overlap.caption("RfLLabel"), "Витки не помещаются в длину намотки");
    EXPECT_FALSE(overlap.showsNumber("RfQLabel"));
    EXPECT_EQ(overlap.caption("RfQLabel"), "Добротность Q = ");
    const calc::MemoryPage thick = RunRf({{"RfWireEdit", "10"}});
    EXPECT_EQ(thick.caption("RfLLabel"), "D должен быть больше d");
    // At and above the self-resonance no Q and no terminal inductance; the
    // rest stands.
    const calc::MemoryPage above = RunRf({{"RfFreqEdit", "500"}});
    EXPECT_TRUE(above.showsNumber("RfRacLabel"));
    EXPECT_FALSE(above.showsNumber("RfQLabel"));
    EXPECT_FALSE(above.showsNumber("RfLeffLabel"));
    // Rejected inputs leave the labels as they were, without a message.
    for (const auto& [edit, text] :
         std::vector<std::pair<std::string, std::string>>{{"RfTurnsEdit", "0.5"},
                                                          {"RfFreqEdit", "0"},
                                                          {"RfDiamEdit", "1,,0"},
                                                          {"RfWireEdit", "-1"}}) {
        const calc::MemoryPage page = RunRf({{edit, text}});
        EXPECT_EQ(page.caption("RfLLabel"), "Индуктивность = ") << edit << "=" << text;
        EXPECT_TRUE(page.messages.empty());
    }
}

} // namespace
