// SPDX-License-Identifier: GPL-3.0-or-later
// The toroid's formulas against the flux integrated over the section by
// mpmath (toroid_values.py), the turns the page must give for its known
// shapes, the winding through the hole, and the rings it must refuse.
#include "pages/toroid.h"

#include "numbers.h"
#include "toroid_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace calc::toroid;
using ld = long double;

constexpr ld kPi = 3.141592653589793238462643383279502884L;
constexpr ld kEps = std::numeric_limits<ld>::epsilon();

Ring Make(bool round, ld outer, ld inner, ld height) {
    return {outer, inner, height, round ? Section::Round : Section::Rectangular};
}

TEST(Toroid, PerTurnSquaredIsTheFluxThroughTheSection) {
    for (const auto& v : toroid_values::kToroids) {
        const Ring ring = Make(v.round, v.outer, v.inner, v.height);
        // ln(D/d) of a thin ring carries the rounding of D/d over D/d - 1.
        const ld thin = v.outer / (v.outer - v.inner);
        EXPECT_LE(double(std::fabs(PerTurnSquared(ring, v.mu) / v.perTurn - 1)),
                  double(16 * kEps * thin))
            << (v.round ? "round " : "rectangular ") << double(v.outer) << " / " << double(v.inner)
            << ", mu " << double(v.mu);
    }
}

TEST(Toroid, MeanPathDeviationIsTheApproximationsError) {
    for (const auto& v : toroid_values::kToroids) {
        const ld got =
            MeanPathDeviation(v.round ? Section::Round : Section::Rectangular, v.outer / v.inner);
        // The ratio D/d is rounded once: its error moves the deviation by
        // about ratio * d(dev)/d(ratio), below 2 eps here.
        EXPECT_NEAR(double(got), double(v.meanPathDeviation),
                    double(1e-15L * std::fabs(v.meanPathDeviation) + 4 * kEps))
            << double(v.outer) << " / " << double(v.inner);
        EXPECT_LT(double(got), 0.0) << "the mean path gives less than the ring has";
    }
    // Thin rings: the deviation vanishes like -t^2/3 (rectangular) and
    // -t^2/4 (round), t = (D - d)/(D + d).
    for (ld t : {1e-3L, 1e-6L, 1e-9L}) {
        const ld ratio = (1 + t) / (1 - t);
        EXPECT_NEAR(double(MeanPathDeviation(Section::Rectangular, ratio) / (-t * t / 3)), 1.0,
                    1e-5);
        EXPECT_NEAR(double(MeanPathDeviation(Section::Round, ratio) / (-t * t / 4)), 1.0, 1e-5);
    }
}

struct TurnsCase {
    const char* name;
    Ring ring;
    ld mu;             // 0: AL mode
    ld al;             // nH per turn squared
    ld microhenry;     // required
    const char* shown; // as the page's label shows it, two decimals
};

class ToroidTurns : public ::testing::TestWithParam<TurnsCase> {};

TEST_P(ToroidTurns, GivesTheTurnsShown) {
    const TurnsCase& c = GetParam();
    const ld perTurn = c.mu > 0 ? PerTurnSquared(c.ring, c.mu) : c.al * 1e-9L;
    const ld turns = TurnsFor(c.microhenry * 1e-6L, perTurn);
    EXPECT_EQ(calc::FormatResult(turns, 2, '.'), c.shown) << double(turns);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ToroidTurns,
    ::testing::Values(
        TurnsCase{"AirRectangular", Make(false, 0.020L, 0.010L, 0.005L), 1, 0, 6.931471805599453L,
                  "100.00"},
        TurnsCase{"FerriteRectangular", Make(false, 0.020L, 0.010L, 0.005L), 2000, 0,
                  13862.943611198905L, "100.00"},
        TurnsCase{"InductanceFactor", Make(false, 0.020L, 0.010L, 0.005L), 0, 100, 100, "31.62"},
        TurnsCase{"AirRound", Make(true, 0.026L, 0.014L, 0), 1, 0, 5.788170657880114L, "100.00"},
        // Below one turn squared's inductance the count is under one.
        TurnsCase{"BelowOneTurn", Make(false, 0.020L, 0.010L, 0.005L), 1, 0, 0.5e-3L, "0.85"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadRing {
    const char* name;
    Ring ring;
    ld mu;
};

class ToroidRejects : public ::testing::TestWithParam<BadRing> {};

TEST_P(ToroidRejects, GivesNoInductance) {
    const BadRing& c = GetParam();
    EXPECT_TRUE(std::isnan(PerTurnSquared(c.ring, c.mu)));
}

constexpr ld kNaN = std::numeric_limits<ld>::quiet_NaN();
constexpr ld kInf = std::numeric_limits<ld>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Rings, ToroidRejects,
    ::testing::Values(BadRing{"InnerEqualsOuter", Make(false, 0.01L, 0.01L, 0.005L), 1},
                      BadRing{"InnerAboveOuter", Make(true, 0.01L, 0.02L, 0), 1},
                      BadRing{"ZeroInner", Make(false, 0.01L, 0, 0.005L), 1},
                      BadRing{"NegativeOuter", Make(true, -0.03L, 0.01L, 0), 1},
                      BadRing{"ZeroHeight", Make(false, 0.02L, 0.01L, 0), 1},
                      BadRing{"NegativeHeight", Make(false, 0.02L, 0.01L, -1), 1},
                      BadRing{"InfiniteOuter", Make(false, kInf, 0.01L, 0.005L), 1},
                      BadRing{"NaNInner", Make(true, 0.02L, kNaN, 0), 1},
                      BadRing{"PermeabilityBelowOne", Make(false, 0.02L, 0.01L, 0.005L), 0.999L},
                      BadRing{"PermeabilityZero", Make(true, 0.02L, 0.01L, 0), 0},
                      BadRing{"PermeabilityNaN", Make(true, 0.02L, 0.01L, 0), kNaN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Toroid, RoundSectionIgnoresTheHeight) {
    EXPECT_EQ(PerTurnSquared(Make(true, 0.026L, 0.014L, 0), 1),
              PerTurnSquared(Make(true, 0.026L, 0.014L, -5), 1));
}

TEST(Toroid, TurnsForRefusesWhatIsNoInductance) {
    for (ld l : {0.0L, -1e-6L, kNaN, kInf})
        EXPECT_TRUE(std::isnan(TurnsFor(l, 1e-9L))) << double(l);
    EXPECT_TRUE(std::isnan(TurnsFor(1e-6L, kNaN)));
}

TEST(Toroid, TurnPathIsTheSectionsOutlineAtTheWireCentre) {
    // 20 x 10 x 5 mm, a wire of 0.5 mm insulated: a 5 x 5 mm square whose
    // outline moved out by 0.25 mm is 20 mm of sides and a quarter circle
    // of 0.25 mm at each corner.
    EXPECT_NEAR(double(TurnPath(Make(false, 0.020L, 0.010L, 0.005L), 0.00025L)),
                0.020 + 2 * kPi * 0.00025, 1e-18);
    // A round section of radius 3 mm: the circle of 3.25 mm.
    EXPECT_NEAR(double(TurnPath(Make(true, 0.026L, 0.014L, 0), 0.00025L)), 2 * kPi * 0.00325,
                1e-18);
    EXPECT_TRUE(std::isnan(TurnPath(Make(false, 0.010L, 0.020L, 0.005L), 0.00025L)));
    EXPECT_TRUE(std::isnan(TurnPath(Make(false, 0.020L, 0.010L, 0.005L), -1)));
}

struct LayersCase {
    const char* name;
    ld inner, wire, turns;
    ld layers, firstLayer;
    bool fits;
};

class ToroidLayers : public ::testing::TestWithParam<LayersCase> {};

TEST_P(ToroidLayers, CountsTheLayersThroughTheHole) {
    const LayersCase& c = GetParam();
    const Layers got = InnerLayers(c.inner, c.wire, c.turns);
    EXPECT_EQ(double(got.layers), double(c.layers));
    EXPECT_EQ(double(got.firstLayer), double(c.firstLayer));
    EXPECT_EQ(got.fits, c.fits);
}

// A hole of 10 wire diameters: the layers hold floor(pi (10 - 1)) = 28,
// floor(pi 7) = 21, 15, 9 and floor(pi) = 3 turns, 76 in all.
INSTANTIATE_TEST_SUITE_P(
    Holes, ToroidLayers,
    ::testing::Values(LayersCase{"OneLayer", 0.010L, 0.001L, 20, 1, 28, true},
                      LayersCase{"FirstLayerFull", 0.010L, 0.001L, 28, 1, 28, true},
                      LayersCase{"OneMore", 0.010L, 0.001L, 29, 2, 28, true},
                      LayersCase{"FractionOfATurnMore", 0.010L, 0.001L, 28.01L, 2, 28, true},
                      LayersCase{"HoleFull", 0.010L, 0.001L, 76, 5, 28, true},
                      LayersCase{"DoesNotFit", 0.010L, 0.001L, 77, 5, 28, false},
                      LayersCase{"WireAsWideAsTheHole", 0.001L, 0.001L, 1, 0, 0, false},
                      LayersCase{"WireWiderThanTheHole", 0.001L, 0.002L, 1, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Toroid, ContinuousLayerCountOfAVastHoleMeetsTheExactOne) {
    // A hole of 4 10^5 wire diameters holds more than 65536 layers before it is
    // full: the count beyond them is continuous, within a layer of the
    // exact one counted here.
    const ld inner = 1, wire = 1 / 400000.0L;
    const ld u = inner / wire;
    for (ld turns : {0.8e11L, 1.2e11L}) {
        ld placed = 0, layers = 0;
        while (placed < turns) {
            ++layers;
            placed += std::floor(kPi * (u - (2 * layers - 1)));
        }
        const Layers got = InnerLayers(inner, wire, turns);
        EXPECT_TRUE(got.fits);
        EXPECT_GT(double(layers), 65536.0);
        EXPECT_NEAR(double(got.layers), double(layers), 1.0) << double(turns);
    }
}

} // namespace

// ---- the page «Тороид» through its catalogue entry ----------------------------

#include "memory_page.h"
#include "pages.h"

#include <utility>
#include <vector>

namespace {

using Inputs = std::vector<std::pair<std::string, std::string>>;

struct PageCase {
    const char* name;
    Inputs inputs; // besides the start texts; "TorCore"/"TorShape" choose an option
    std::vector<std::string> captions; // every label, in order; empty: the start captions
};

std::vector<std::string> Captions(const calc::MemoryPage& page) {
    std::vector<std::string> out;
    for (const calc::LabelInfo& l : calc::FindPage("toroid")->results)
        out.push_back(page.caption(l.name));
    return out;
}

class ToroidPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(ToroidPage, ShowsWhatTheInputsGive) {
    const PageCase& c = GetParam();
    const calc::PageInfo& info = *calc::FindPage("toroid");
    calc::MemoryPage page('.');
    for (const auto& [name, text] : c.inputs) {
        if (const calc::ChoiceInfo* choice = calc::FindChoice(info, name)) {
            for (const calc::OptionInfo& o : choice->options)
                if (o.id == text)
                    page.setChecked(calc::RadioName(*choice, o));
        } else {
            page.setEditText(name, text);
        }
    }
    info.calculate(page);
    std::vector<std::string> expected = c.captions;
    if (expected.empty())
        for (const calc::LabelInfo& l : info.results)
            expected.emplace_back(l.startCaption);
    EXPECT_EQ(Captions(page), expected);
    EXPECT_TRUE(page.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToroidPage,
    ::testing::Values(
        // 100 µH on 20 x 10 x 5 mm, μ = 100, 1 mm wire: one turn's path is
        // 2 (5 + 5) + 2 pi 0.5 = 23.142 mm, so 37.98 turns take 0.88 m; a
        // hole of 10 wire diameters holds 28, 21, 15, 9 and 3 turns a layer.
        PageCase{"Start",
                 {},
                 {"Число витков = 37.98", "Длина провода = 0.88 м", "Сопротивление = 0.019 Ом",
                  "Слоёв в отверстии = 2"}},
        PageCase{"AirRing",
                 {{"TorLEdit", "6.931471805599453"}, {"TorMuEdit", "1"}},
                 {"Число витков = 100.00", "Длина провода = 2.31 м", "Сопротивление = 0.050 Ом",
                  "Обмотка не проходит в отверстие"}},
        PageCase{"InductanceFactor",
                 {{"TorCore", "al"}, {"TorAlEdit", "100"}, {"TorMuEdit", "x"}},
                 {"Число витков = 31.62", "Длина провода = 0.73 м", "Сопротивление = 0.016 Ом",
                  "Слоёв в отверстии = 2"}},
        // Round: R = 10, a = 3 mm; the path is 2 pi 3.5 mm; a hole of 14
        // wire diameters holds 40, 34 and 28 turns in its first layers.
        PageCase{"RoundSection",
                 {{"TorShape", "round"},
                  {"TorOuterEdit", "26"},
                  {"TorInnerEdit", "14"},
                  {"TorMuEdit", "1"},
                  {"TorLEdit", "5.788170657880114"},
                  {"TorHeightEdit", "x"}},
                 {"Число витков = 100.00", "Длина провода = 2.20 м", "Сопротивление = 0.048 Ом",
                  "Слоёв в отверстии = 3"}},
        // 1e5 µH in air: 12011.22 turns of 23.1416 mm, 277.96 m and
        // 6.0165 Ω, through a hole that holds 76 turns.
        PageCase{"DoesNotFitTheHole",
                 {{"TorLEdit", "1e5"}, {"TorMuEdit", "1"}},
                 {"Число витков = 12011.00", "Длина провода = 277.96 м", "Сопротивление = 6.016 Ом",
                  "Обмотка не проходит в отверстие"}},
        PageCase{"BelowOneTurn",
                 {{"TorLEdit", "0.0005"}, {"TorMuEdit", "1"}},
                 {"Число витков = 0.85", "Длина провода = 0.02 м", "Сопротивление = 0.000 Ом",
                  "Меньше одного витка"}},
        PageCase{"InnerAsLargeAsOuter",
                 {{"TorInnerEdit", "20"}},
                 {"D должен быть больше d",
                  "Длина провода = ", "Сопротивление = ", "Слоёв в отверстии = "}},
        // Rejected inputs leave the labels as they were: here the start captions.
        PageCase{"PermeabilityBelowOne", {{"TorMuEdit", "0.5"}}, {}},
        PageCase{"NotANumber", {{"TorOuterEdit", "2,,0"}}, {}},
        PageCase{"NegativeHeight", {{"TorHeightEdit", "-5"}}, {}},
        PageCase{"ZeroWire", {{"TorDiamEdit", "0"}}, {}},
        PageCase{"NegativeInsulation", {{"IsoEdit", "-0.1"}}, {}},
        // The density of a multi-layer winding is not read here: a file's
        // missing one ("-1") neither stops the page nor shows a message.
        PageCase{"DensityOfAnOldFile",
                 {{"PlotnEdit", "-1"}},
                 {"Число витков = 37.98", "Длина провода = 0.88 м", "Сопротивление = 0.019 Ом",
                  "Слоёв в отверстии = 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToroidPage, InsulationWidensThePathAndTheLayers) {
    calc::MemoryPage bare('.'), insulated('.');
    insulated.setEditText("IsoEdit", "0.25"); // a 1.5 mm insulated wire
    calc::FindPage("toroid")->calculate(bare);
    calc::FindPage("toroid")->calculate(insulated);
    // 2 (5 + 5) + 2 pi 0.75 = 24.712 mm a turn; the same 37.98 turns, which
    // the hole of 6.67 insulated wires (17, 11 and 5 turns a layer) no
    // longer takes.
    EXPECT_EQ(insulated.caption("TorWLabel"), bare.caption("TorWLabel"));
    EXPECT_NEAR(double(*insulated.value("TorLenLabel")), 37.9818 * 0.0247124, 1e-4);
    EXPECT_EQ(bare.caption("TorLayersLabel"), "Слоёв в отверстии = 2");
    EXPECT_EQ(insulated.caption("TorLayersLabel"), "Обмотка не проходит в отверстие");
}

} // namespace
