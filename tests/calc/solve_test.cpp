// SPDX-License-Identifier: GPL-3.0-or-later
// The solver on functions whose answers are known: brackets from near and
// far starts, its refusals (out of reach, a jump, a gap, not monotone, no
// value), its precision at the ends of the doubles; and the exact turns of
// the turns and former pages, checked against the reference model itself.
#include "solve.h"

#include "calculations.h"
#include "memory_page.h"
#include "pages.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using calc::Solve;
using calc::SolveEnd;
using calc::SolveFunction;
using calc::SolveRange;
using ld = long double;

const SolveRange kPositive{DBL_MIN, DBL_MAX};

std::optional<ld> Some(ld v) {
    return v;
}

struct Found {
    const char* name;
    SolveFunction f;
    ld target;
    double start;
    SolveRange range;
    double root; // an argument where f meets the target
};

class SolveFinds : public ::testing::TestWithParam<Found> {};

TEST_P(SolveFinds, TheArgumentOfTheTarget) {
    const Found& c = GetParam();
    const calc::SolveResult r = Solve(c.f, c.target, c.start, c.range);
    ASSERT_EQ(r.end, SolveEnd::Found) << r.x << " " << double(r.value);
    EXPECT_LE(std::fabs(*c.f(r.x) - c.target), 1e-12L * std::fabs(c.target)) << r.x;
    EXPECT_EQ(r.value, *c.f(r.x));
    // The value is within 1e-12 of the target; the argument as close as
    // the function's slope lets it be.
    EXPECT_NEAR(r.x, c.root, 1e-4 * c.root);
    EXPECT_GE(r.x, c.range.lo);
    EXPECT_LE(r.x, c.range.hi);
    EXPECT_LT(r.evaluations, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Brackets, SolveFinds,
    ::testing::Values(
        Found{"SquareNearby", [](double x) { return Some(ld(x) * x); }, 2, 1, kPositive,
              std::sqrt(2.0)},
        Found{"SquareFromFarBelow", [](double x) { return Some(ld(x) * x); }, 9, 1e-200, kPositive,
              3},
        Found{"SquareFromFarAbove", [](double x) { return Some(ld(x) * x); }, 9, 1e200, kPositive,
              3},
        Found{"FallingReciprocal", [](double x) { return Some(1 / ld(x)); }, 1e-6L, 3, kPositive,
              1e6},
        Found{"FallingFromTheTop", [](double x) { return Some(1 / ld(x)); }, 4, DBL_MAX, kPositive,
              0.25},
        Found{"Exponential", [](double x) { return Some(std::exp(ld(x))); }, 1e100L, 1, kPositive,
              100 * std::log(10.0)},
        // from 0 at the bottom of the range, as the insulation starts
        Found{"FromZero", [](double x) { return Some(1 + ld(x)); }, 1.5L, 0, {0, DBL_MAX}, 0.5},
        Found{"JustAboveZero",
              [](double x) { return Some(1 + ld(x)); },
              1 + 1e-7L,
              0,
              {0, DBL_MAX},
              1e-7},
        // a logarithm: the values change sign, no logarithms of them then
        Found{"ThroughZero", [](double x) { return Some(std::log(ld(x))); }, -2, 100, kPositive,
              std::exp(-2.0)},
        // no values below 1.5, as a single-layer coil shorter than d / 20
        Found{"BesideAGap", [](double x) { return x > 1.5 ? Some(1 / ld(x)) : std::nullopt; }, 0.5L,
              1, kPositive, 2},
        // the ends of the doubles: a microhenry field near the largest double
        Found{"NearTheLargestDouble", [](double x) { return Some(ld(x) * 1e-6L); },
              ld(DBL_MAX) * 0.5e-6L, 1, kPositive, DBL_MAX / 2},
        Found{"NearTheSmallestNormal", [](double x) { return Some(ld(x)); }, ld(DBL_MIN) * 3, 1,
              kPositive, DBL_MIN * 3},
        Found{"AtTheTopOfItsRange", [](double x) { return Some(ld(x)); }, 10, 1, {1, 10}, 10},
        Found{"AtTheBottomOfItsRange", [](double x) { return Some(ld(x)); }, 1, 5, {1, 10}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Solve, MeetsAPowerLawInThreeValuesWhenItsExponentIsGiven) {
    // The exact turns' case: the inductance goes with a power of the turns.
    calc::SolveOptions options;
    options.slope = 2.5L;
    options.shortest = false;
    const auto f = [](double x) { return Some(7 * std::pow(ld(x), 2.5L)); };
    const calc::SolveResult r = Solve(f, 7e5L, 80, kPositive, options);
    ASSERT_EQ(r.end, SolveEnd::Found);
    EXPECT_NEAR(r.x, 100, 1e-9);
    EXPECT_LE(r.evaluations, 3);
}

TEST(Solve, GivesTheShortestDecimalThatMeetsTheTarget) {
    // 1.23^2: the root as found carries noise in its last digits.
    const auto f = [](double x) { return Some(ld(x) * x); };
    const calc::SolveResult r = Solve(f, ld(1.23) * 1.23, 7, kPositive);
    ASSERT_EQ(r.end, SolveEnd::Found);
    EXPECT_EQ(r.x, 1.23);
    calc::SolveOptions full;
    full.shortest = false;
    const calc::SolveResult unrounded = Solve(f, 2, 7, kPositive, full);
    const calc::SolveResult rounded = Solve(f, 2, 7, kPositive);
    // sqrt 2 within 1e-12 needs about a dozen digits, not seventeen
    int digits = 1;
    for (char text[40];; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, rounded.x);
        if (std::strtod(text, nullptr) == rounded.x)
            break;
    }
    EXPECT_GE(digits, 12);
    EXPECT_LE(digits, 14);
    EXPECT_LE(std::fabs(*f(rounded.x) - 2), 2e-12L);
    EXPECT_LE(std::fabs(*f(unrounded.x) - 2), 2e-12L);
}

TEST(Solve, TakesAPlateauAtTheTargetAndTheNearSideOfATinyStep) {
    // Hundredths as a count of turns grows: any value on the step that shows
    // the target, and across a step below the adjacent tolerance the nearer.
    const auto steps = [](double x) { return Some(std::floor(ld(x) * 100) / 100); };
    const calc::SolveResult plateau = Solve(steps, 2.5L, 1, kPositive);
    ASSERT_EQ(plateau.end, SolveEnd::Found);
    EXPECT_EQ(*steps(plateau.x), 2.5L);
    const auto tiny = [](double x) { return Some(x < 3 ? 1 : 1 + 1e-12L); };
    const calc::SolveResult step = Solve(tiny, 1 + 0.4e-12L, 1, kPositive);
    ASSERT_EQ(step.end, SolveEnd::Found);
    EXPECT_EQ(step.value, 1);
}

// A step over the target between neighbouring doubles: the nearer side is
// taken within the adjacent tolerance (1e-9), which is wider than the
// tolerance (1e-12); beyond it the target is out of reach.
struct Step {
    const char* name;
    ld height; // relative, from 1 to 1 + height at x = 3
    ld at;     // the target, this share of the way up
    SolveEnd end;
};

class SolveAcrossAStep : public ::testing::TestWithParam<Step> {};

TEST_P(SolveAcrossAStep, TakesTheNearerSideOnlyWithinTheAdjacentTolerance) {
    const Step& c = GetParam();
    const auto f = [&](double x) { return Some(x < 3 ? 1 : 1 + c.height); };
    const calc::SolveResult r = Solve(f, 1 + c.at * c.height, 1, kPositive);
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.value, c.at < 0.5L ? 1 : 1 + c.height);
    EXPECT_EQ(r.jump, c.end == SolveEnd::Unreachable);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SolveAcrossAStep,
    ::testing::Values(Step{"WithinTheTolerance", 1e-12L, 0.4L, SolveEnd::Found},
                      Step{"WithinTheAdjacentToleranceBelow", 1e-10L, 0.4L, SolveEnd::Found},
                      Step{"WithinTheAdjacentToleranceAbove", 1e-10L, 0.7L, SolveEnd::Found},
                      Step{"BeyondTheAdjacentTolerance", 1e-8L, 0.4L, SolveEnd::Unreachable}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    SolveFunction f;
    ld target;
    double start;
    SolveRange range;
    SolveEnd end;
    bool jump;
    double near; // where the search ends: the nearest value, or the jump
    bool flat = false;
};

class SolveRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(SolveRefuses, WithWhereItEnded) {
    const Refused& c = GetParam();
    const calc::SolveResult r = Solve(c.f, c.target, c.start, c.range);
    EXPECT_EQ(r.end, c.end) << r.x;
    EXPECT_EQ(r.jump, c.jump);
    EXPECT_EQ(r.flat, c.flat);
    if (c.end != SolveEnd::NoValue) {
        EXPECT_NEAR(r.x, c.near, 1e-9 * c.near) << r.x;
    }
    EXPECT_LT(r.evaluations, 4100);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, SolveRefuses,
    ::testing::Values(Refused{"AboveTheTop",
                              [](double x) { return Some(ld(x) * x); },
                              1000,
                              2,
                              {1, 10},
                              SolveEnd::Unreachable,
                              false,
                              10},
                      Refused{"NegativeOfAPositive",
                              [](double x) { return Some(ld(x) * x); },
                              -5,
                              2,
                              {1, 10},
                              SolveEnd::Unreachable,
                              false,
                              1},
                      // tried up to the top, then down to the bottom
                      Refused{"Flat",
                              [](double) { return Some(3); },
                              4,
                              2,
                              {1, 10},
                              SolveEnd::Unreachable,
                              false,
                              1,
                              true},
                      // the values end at 1.5 (a coil no formula covers) before the target
                      Refused{"BeyondTheEdgeOfTheValues",
                              [](double x) { return x > 1.5 ? Some(1 / ld(x)) : std::nullopt; }, 1,
                              3, kPositive, SolveEnd::Unreachable, false, 1.5},
                      Refused{"AJump", [](double x) { return Some(x < 5 ? 1 : 2); }, 1.5L, 1,
                              kPositive, SolveEnd::Unreachable, true, 5},
                      // no values from 3 to 4, the target in between
                      Refused{"AGap",
                              [](double x) { return x > 3 && x < 4 ? std::nullopt : Some(ld(x)); },
                              3.5L, 1, kPositive, SolveEnd::Unreachable, true, 3},
                      Refused{"NotMonotone",
                              [](double x) { return Some(x < 2 ? ld(x) : 4 - ld(x)); },
                              3,
                              1,
                              {0.5, 100},
                              SolveEnd::NotMonotone,
                              false,
                              2},
                      Refused{"NoValueAnywhere", [](double) { return std::optional<ld>(); }, 1, 1,
                              kPositive, SolveEnd::NoValue, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A rising function with a tooth near where the search would say "the target
// lies beyond": the values between the end and the next point seen fall back
// below the end's value. Without the end's scan the two points seen agree
// with a monotone function and the search says Unreachable; with it, the
// search names two values that run against the others.
struct Tooth {
    const char* name;
    SolveFunction f;
    ld target;
    double start;
    SolveRange range;
};

class SolveNearAnEnd : public ::testing::TestWithParam<Tooth> {};

TEST_P(SolveNearAnEnd, FindsATurnBackBeforeSayingTheTargetIsBeyond) {
    const Tooth& c = GetParam();
    calc::SolveOptions options;
    options.endScan = 0;
    EXPECT_EQ(Solve(c.f, c.target, c.start, c.range, options).end, SolveEnd::Unreachable);

    const calc::SolveResult r = Solve(c.f, c.target, c.start, c.range);
    ASSERT_EQ(r.end, SolveEnd::NotMonotone) << r.x << " " << double(r.value);
    EXPECT_EQ(r.value, *c.f(r.x));
    EXPECT_EQ(r.otherValue, *c.f(r.other));
    // Against the rise of the function: the greater argument has the lower value.
    EXPECT_LT((r.other - r.x) * double(r.otherValue - r.value), 0) << r.x << " " << r.other;
    EXPECT_LT(r.evaluations, 400);
}

INSTANTIATE_TEST_SUITE_P(Teeth, SolveNearAnEnd,
                         ::testing::Values(
                             // the range starts at 1, the target below the value there
                             Tooth{"AtTheEndOfTheRange",
                                   [](double x) {
                                       return Some(x > 1.001 && x < 1.2 ? ld(x) - 0.01L : ld(x));
                                   },
                                   0.995L, 1, SolveRange{1, 100}},
                             // no values below 1; the tooth a little above, clear of the points
                             // that close in on the edge
                             Tooth{"WhereTheValuesEnd",
                                   [](double x) {
                                       if (x < 1)
                                           return std::optional<ld>();
                                       return Some(x > 1.25 && x < 1.4 ? ld(x) - 0.5L : ld(x));
                                   },
                                   0.5L, 3, kPositive}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Exact turns ------------------------------------------------------------

struct Coil {
    const char* name;
    const char* page;
    std::vector<std::pair<const char*, const char*>> fields;
    bool attenuation;
};

class ExactTurns : public ::testing::TestWithParam<Coil> {};

TEST_P(ExactTurns, GiveTheRequiredInductanceByTheModel) {
    const Coil& c = GetParam();
    calc::MemoryPage page;
    for (const auto& [name, text] : c.fields)
        page.setEditText(name, text);
    if (c.attenuation)
        page.setChecked("AttRadioButton");
    if (std::string(c.page) == "turns")
        calc::WitCalc(page);
    else
        calc::OptRazm(page);
    ASSERT_TRUE(page.keptRecord);
    const calc::TCoilRec& rec = *page.keptRecord;
    const auto exact = calc::ExactTurns(c.page, rec);
    ASSERT_TRUE(exact);
    const ld n = exact->turns;
    // The coil built from that count by the page's rule, on its own.
    ld model;
    if (std::string(c.page) == "turns") {
        const double perLayer = double(ld(rec.A) / rec.Step);
        const double thickness = double(ld(double(n / perLayer)) * rec.Step);
        model = calc::reference::MultiLayer(rec.D2, rec.A, thickness, n);
    } else {
        const ld d = rec.A * std::sqrt(n / rec.Wit);
        model = calc::reference::MultiLayer(2 * d, d, d, n);
    }
    const ld required = ld(rec.L) * 1e6L;
    // Far inside the 0.01 % asked for, and the model's own error of 1e-7.
    EXPECT_NEAR(double(model * 1e6L / required), 1.0, 1e-8);
    EXPECT_EQ(double(exact->microhenry), double(model * 1e6L));
    // The page's formula is off by a few percent at most on these shapes.
    EXPECT_NEAR(n / rec.Wit, 1.0, 0.1);
    EXPECT_LE(exact->evaluations, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ExactTurns,
    ::testing::Values(
        Coil{"TurnsStart", "turns", {}, false},
        Coil{"TurnsLongThin",
             "turns",
             {{"VitLEdit", "50"}, {"VitAEdit", "50"}, {"VitD2Edit", "20"}, {"VitDiamEdit", "0.3"}},
             false},
        Coil{"TurnsShortThick",
             "turns",
             {{"VitLEdit", "100"}, {"VitAEdit", "2"}, {"VitD2Edit", "20"}, {"VitDiamEdit", "0.3"}},
             false},
        Coil{"TurnsManyLayers",
             "turns",
             {{"VitLEdit", "2000"}, {"VitAEdit", "3"}, {"VitD2Edit", "60"}, {"VitDiamEdit", "0.5"}},
             false},
        Coil{"TurnsTiny", "turns", {{"VitLEdit", "0.02"}}, false},
        Coil{"TurnsInsulated", "turns", {{"IsoEdit", "0.05"}, {"PlotnEdit", "1.1"}}, false},
        Coil{"FormerStart", "former", {}, false},
        Coil{"FormerFineWire", "former", {{"LInEdit", "200"}, {"DiamInEdit", "0.3"}}, false},
        Coil{"FormerAttenuation", "former", {{"LInEdit", "200"}, {"REdit", "50"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The catalogue's rule for another count gives, at the page's own count, the
// coil the page's comparison takes (the turns page's within its last step of
// a hundredth), with the same required inductance: so the exact turns start
// where the tooltip's comparison stands.
TEST(ExactTurnsCatalogue, TheWoundCoilAtThePagesCountIsThePagesCoil) {
    int pages = 0;
    for (const calc::PageInfo& page : calc::Pages()) {
        if (!page.reference.wound)
            continue;
        ++pages;
        calc::MemoryPage memory;
        page.calculate(memory);
        ASSERT_TRUE(memory.keptRecord) << page.id;
        const calc::TCoilRec& rec = *memory.keptRecord;
        const auto coil = page.reference.coil(rec);
        const auto wound = page.reference.wound(rec, rec.Wit);
        ASSERT_TRUE(coil && wound) << page.id;
        EXPECT_EQ(wound->henry, coil->henry) << page.id;
        EXPECT_EQ(wound->turns, coil->turns) << page.id;
        EXPECT_EQ(wound->formulaMicrohenry, coil->formulaMicrohenry) << page.id;
        EXPECT_EQ(wound->length, coil->length) << page.id;
        EXPECT_NEAR(double(wound->thickness / coil->thickness), 1, 0.0101 / rec.Wit) << page.id;
        EXPECT_NEAR(double(wound->diameter / coil->diameter), 1, 1e-15) << page.id;
        // More turns, a larger coil of the same rule.
        const auto more = page.reference.wound(rec, 2 * rec.Wit);
        ASSERT_TRUE(more);
        EXPECT_GT(more->thickness, wound->thickness) << page.id;
        EXPECT_FALSE(page.reference.wound(rec, 0)) << page.id;
    }
    EXPECT_EQ(pages, 2); // the two pages that take a required inductance
}

TEST(ExactTurnsNone, WhereThePageHasNoRequiredInductanceOrTheCountLeavesItsRange) {
    calc::TCoilRec rec;
    rec.A = 0.018;
    rec.Step = 0.001;
    rec.D2 = 0.036;
    rec.L = 5100e-6;
    rec.Wit = 332;
    rec.Ti = 0.018;
    EXPECT_TRUE(calc::ExactTurns("turns", rec));
    for (const char* page : {"inductance", "single", "nonsense"})
        EXPECT_FALSE(calc::ExactTurns(page, rec)) << page;
    calc::TCoilRec noResult = rec;
    noResult.Wit = 0;
    EXPECT_FALSE(calc::ExactTurns("turns", noResult));
    // Beyond the page's last count of 2^47 turns.
    calc::TCoilRec huge = rec;
    huge.L = 1e60;
    EXPECT_FALSE(calc::ExactTurns("turns", huge));
    EXPECT_FALSE(calc::ExactTurns("former", huge));
    // Below its first step of a hundredth of a turn.
    calc::TCoilRec tiny = rec;
    tiny.L = 1e-14;
    EXPECT_FALSE(calc::ExactTurns("turns", tiny));
}

TEST(ExactTurnsText, NamesTheCountAsRussianDoes) {
    const std::pair<const char*, const char*> words[] = {
        {"1", "виток"},   {"2", "витка"},          {"4", "витка"},    {"5", "витков"},
        {"11", "витков"}, {"12", "витков"},        {"14", "витков"},  {"21", "виток"},
        {"22", "витка"},  {"111", "витков"},       {"1,00", "витка"}, {"332,44", "витка"},
        {"1.5", "витка"}, {"1,2346E005", "витка"},
    };
    for (const auto& [count, word] : words)
        EXPECT_EQ(calc::TurnsWord(count), word) << count;
    EXPECT_EQ(calc::ExactTurnsText(5100, 332.4423128502007, ','),
              "Для 5100 мкГн по точной модели: 332,44 витка");
    EXPECT_EQ(calc::ExactTurnsText(0.5L, 8.26134595829831, '.'),
              "Для 0.5 мкГн по точной модели: 8.26 витка");
}

// The required inductance as typed, to ten significant digits: what the
// user gave is read back, a longer text is rounded, and only beyond ten
// integer digits does it take an exponent.
TEST(ExactTurnsText, GivesTheRequiredInductanceToTenDigits) {
    const std::pair<long double, const char*> required[] = {
        {2200.123456789L, "Для 2200,123457 мкГн"},       {4.999999999951L, "Для 5 мкГн"},
        {0.000123456789012L, "Для 0,000123456789 мкГн"}, {9876543210.4L, "Для 9876543210 мкГн"},
        {12345678901.0L, "Для 1,23456789e+10 мкГн"},
    };
    for (const auto& [microhenry, start] : required)
        EXPECT_EQ(calc::ExactTurnsText(microhenry, 12.5, ','),
                  std::string(start) + " по точной модели: 12,50 витка")
            << double(microhenry);
}

} // namespace
