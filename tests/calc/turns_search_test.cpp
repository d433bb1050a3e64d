// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's turns search against the plain stepwise loop: the same
// iteration and the very same doubles, or the same quiet end.
//
// Where the answer lies within a few thousand iterations the loop runs from
// the start. Beyond that it is resumed from the state the engine computes in
// closed form some iterations before the engine's answer, and must run from
// there to the same answer; that checks the answer and the iterations just
// before it, which are the ones rounding makes doubtful.
#include "calculations.h"
#include "memory_page.h"
#include "numbers.h"
#include "turns_reference.h"
#include "turns_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace calc;

namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

std::string Describe(const TurnsInputs& in) {
    std::ostringstream os;
    os.precision(17);
    os << "A=" << in.A << " Step=" << in.Step << " D2=" << in.D2 << " L=" << in.L;
    return os.str();
}

// A size the long release check (scripts/check-turns) raises.
long FromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

turns_reference::Inputs ReferenceInputs(const TurnsInputs& in) {
    return {in.A, in.Step, in.D2, in.L};
}

// The loop's state before iteration `done + 1`, from the engine's closed form.
turns_reference::Start StateAfter(const TurnsInputs& in, std::int64_t done) {
    turns_reference::Start start;
    start.done = done;
    start.wit = TurnsCount(done);
    if (done >= 1) {
        const TurnsPoint p = TurnsIteration(in, done);
        start.previous = {p.iteration, p.wit, p.ti, p.dsr, p.inductance};
    }
    return start;
}

// The loop's outcome for `in`, from the start when `fromStart`, otherwise
// resumed `depth` iterations before the engine's answer.
struct Check {
    long long fromStart = 4000; // run the whole loop up to this many iterations
    long long depth = 200;      // otherwise resume this far before the answer
};

testing::AssertionResult SameAsStepwise(const TurnsInputs& in, const Check& check = {}) {
    const TurnsResult fast = FindTurns(in);
    // The iteration at which the loop must end: the stop itself is one
    // later than a result kept from before a band jumped over.
    std::int64_t ends = fast.point.iteration;
    if (fast.end == TurnsEnd::Found)
        ends += 1;
    turns_reference::Outcome slow;
    if (ends <= check.fromStart) {
        slow = turns_reference::Run(ReferenceInputs(in), {}, check.fromStart + 10);
    } else {
        const std::int64_t done = std::max<std::int64_t>(0, fast.point.iteration - check.depth);
        slow = turns_reference::Run(ReferenceInputs(in), StateAfter(in, done), ends - done + 10);
    }
    const char* names[] = {"found", "fault", "no growth", "gave up"};
    const auto fastEnd = static_cast<int>(fast.end);
    const auto slowEnd = static_cast<int>(slow.end);
    if (fastEnd != slowEnd || fast.point.iteration != slow.point.iteration)
        return testing::AssertionFailure()
               << Describe(in) << ": engine " << names[fastEnd] << " at " << fast.point.iteration
               << ", loop " << names[slowEnd] << " at " << slow.point.iteration;
    if (fast.end == TurnsEnd::Found &&
        !(SameBits(fast.point.wit, slow.point.wit) && SameBits(fast.point.ti, slow.point.ti) &&
          SameBits(fast.point.dsr, slow.point.dsr) &&
          SameBits(fast.point.inductance, slow.point.inductance)))
        return testing::AssertionFailure()
               << Describe(in) << ": other doubles at iteration " << fast.point.iteration;
    return testing::AssertionSuccess();
}

// The inputs the turns page reads from these texts (start texts elsewhere).
bool ReadInputs(const Texts& texts, TurnsInputs& in) {
    MemoryPage page;
    for (const auto& [edit, text] : texts)
        page.setEditText(edit, text);
    TCoilRec r;
    if (GetWitData(page, r) != 0)
        return false;
    in = {r.A, r.Step, r.D2, r.L};
    return true;
}

// ---- The counts ---------------------------------------------------------

// The closed form gives every count the loop's step gives: across each
// binade boundary, at both ends of the range, and in the first million steps.
TEST(TurnsCounts, FollowTheStepEverywhere) {
    auto advance = [](double w) {
        volatile double next = static_cast<double>(0.01L + w);
        return double(next);
    };
    double w = 0;
    for (std::int64_t k = 1; k <= 1000000; ++k) {
        w = advance(w);
        ASSERT_TRUE(SameBits(TurnsCount(k), w)) << k;
    }
    const std::int64_t last = TurnsLastStep();
    for (int e = -6; e <= 47; ++e) {
        // The last step still below 2^e.
        std::int64_t below = 0, above = last;
        const double boundary = std::ldexp(1.0, e);
        while (above - below > 1) {
            const std::int64_t middle = below + (above - below) / 2;
            (TurnsCount(middle) < boundary ? below : above) = middle;
        }
        for (std::int64_t k = std::max<std::int64_t>(0, below - 5); k < std::min(below + 5, last);
             ++k)
            ASSERT_TRUE(SameBits(advance(TurnsCount(k)), TurnsCount(k + 1))) << e << " " << k;
    }
    EXPECT_EQ(TurnsCount(last), std::ldexp(1.0, 47));
    EXPECT_EQ(advance(TurnsCount(last)), TurnsCount(last)) << "the count no longer grows";
    EXPECT_LT(TurnsCount(last - 1), TurnsCount(last));
}

// ---- Page inputs --------------------------------------------------------

struct TextCase {
    const char* name;
    Texts texts;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TurnsOfPageTexts : public testing::TestWithParam<TextCase> {};

TEST_P(TurnsOfPageTexts, AsTheStepwiseLoop) {
    TurnsInputs in;
    ASSERT_TRUE(ReadInputs(GetParam().texts, in));
    EXPECT_TRUE(SameAsStepwise(in, {200000, 1000}));
}

// The turns cases of the page, command-line and window tests, the examples of
// the page's description, and the benchmarks' cases.
INSTANTIATE_TEST_SUITE_P(
    Table, TurnsOfPageTexts,
    testing::Values(
        TextCase{"Default", {}},
        TextCase{
            "SmallFormer",
            {{"VitLEdit", "100"}, {"VitAEdit", "10"}, {"VitDiamEdit", "0.5"}, {"VitD2Edit", "10"}}},
        TextCase{"InsulationAndDensity", {{"IsoEdit", "0.05"}, {"PlotnEdit", "1.1"}}},
        TextCase{"BelowOneTurn", {{"VitLEdit", "0.02"}}},
        TextCase{"BandJumpedOver", {{"VitLEdit", "0.01"}}},
        TextCase{"Required5200", {{"VitLEdit", "5200"}}},
        TextCase{"Required6000", {{"VitLEdit", "6000"}}},
        TextCase{"Required5", {{"VitLEdit", "5"}}},
        TextCase{"Required51000000", {{"VitLEdit", "51000000"}}},
        TextCase{"Required5100000", {{"VitLEdit", "5100000"}}},
        TextCase{"LongThinCoil",
                 {{"VitLEdit", "1000000"},
                  {"VitAEdit", "2000"},
                  {"VitD2Edit", "10"},
                  {"VitDiamEdit", "0.02"}}},
        TextCase{"Huge1e20", {{"VitLEdit", "1e20"}}},
        TextCase{"Huge1e20Thin",
                 {{"VitLEdit", "1e20"},
                  {"VitAEdit", "2000"},
                  {"VitD2Edit", "10"},
                  {"VitDiamEdit", "0.02"}}},
        TextCase{"Huge1e30", {{"VitLEdit", "1e30"}}},
        TextCase{"NeverReached1e300", {{"VitLEdit", "1e300"}}},
        TextCase{"NumeratorOverflows", {{"VitD2Edit", "1e305"}}},
        TextCase{"BothPartsOverflow", {{"VitD2Edit", "1e311"}}},
        TextCase{"LengthOverflowsLater", {{"VitAEdit", "1e300"}, {"VitLEdit", "1e30"}}},
        TextCase{"PitchRoundsToNothingPerLayer",
                 {{"VitAEdit", "1e-300"}, {"VitDiamEdit", "1e300"}}},
        TextCase{"PitchLongerThanWinding", {{"VitAEdit", "0.5"}, {"VitDiamEdit", "3"}}},
        TextCase{"TinyEverything",
                 {{"VitLEdit", "1e-290"},
                  {"VitAEdit", "1e-300"},
                  {"VitD2Edit", "1e-300"},
                  {"VitDiamEdit", "1e-300"}}},
        TextCase{"SubnormalInductance", {{"VitLEdit", "1e-315"}}},
        // Faults that come only after millions and trillions of iterations.
        TextCase{"NumeratorOverflowsLate", {{"VitD2Edit", "1e150"}, {"VitLEdit", "1e308"}}},
        TextCase{"NumeratorOverflowsNearTheTop", {{"VitD2Edit", "1e142"}, {"VitLEdit", "1e308"}}},
        TextCase{"NumeratorJustDoesNotOverflow", {{"VitD2Edit", "1e141"}, {"VitLEdit", "1e308"}}},
        // What the window and end-to-end tests type.
        TextCase{"Length19Required100", {{"VitAEdit", "19"}, {"VitLEdit", "100"}}},
        TextCase{"Length20", {{"VitAEdit", "20"}}}, TextCase{"Length25", {{"VitAEdit", "25"}}},
        TextCase{"Required1e21", {{"VitLEdit", "1e21"}}},
        TextCase{"Required51e20", {{"VitLEdit", "51e20"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same function behind the page: a result the page shows is the one the
// search finds, and a search that ends without one writes nothing.
TEST(TurnsSearch, IsWhatThePageShows) {
    for (const char* required : {"5100", "0.01", "1e20", "1e300"}) {
        MemoryPage page;
        page.setEditText("VitLEdit", required);
        WitCalc(page);
        TurnsInputs in;
        ASSERT_TRUE(ReadInputs({{"VitLEdit", required}}, in));
        const TurnsResult found = FindTurns(in);
        if (found.end == TurnsEnd::Found)
            EXPECT_EQ(page.caption("WitLabel"),
                      "Число витков = " + FormatResult(found.point.wit, 2, '.'))
                << required;
        else
            EXPECT_TRUE(page.labelsWritten.empty()) << required;
    }
}

// ---- Generated inputs across the range ------------------------------------

double LogUniform(std::mt19937_64& rng, double low, double high) {
    std::uniform_real_distribution<double> u(std::log(low), std::log(high));
    return std::exp(u(rng));
}

// Inputs as the page reads them (millimetres and microhenry scaled to metres
// and henry); a quarter of them with pitches longer than the winding, a fifth
// with tiny required inductances, where one step can jump the band.
TurnsInputs Generated(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double diam = LogUniform(rng, 0.001, 100) * 0.001;
    const double iso = unit(rng) < 0.5 ? 0 : LogUniform(rng, 0.0001, 1) * 0.001;
    const double plotn = unit(rng) < 0.5 ? 1 : 1 + LogUniform(rng, 0.001, 4);
    const double step = static_cast<double>((2.0L * iso + diam) * plotn);
    const double a =
        unit(rng) < 0.25 ? step * LogUniform(rng, 0.01, 1) : LogUniform(rng, 0.01, 100000) * 0.001;
    const double d2 =
        unit(rng) < 0.03 ? LogUniform(rng, 1e250, 1e308) : LogUniform(rng, 0.001, 100000) * 0.001;
    // The inductance of a few turns of this winding, scaled by up to 10^36
    // up and 10^4 down: the answers spread from a single iteration to counts
    // beyond the top of the range; a few bores are large enough to overflow.
    const TurnsInputs probe{a, step, d2, 1};
    double few = TurnsIteration(probe, 300).inductance;
    if (!std::isfinite(few) || !(few > 0))
        few = LogUniform(rng, 1e-12, 1e6);
    const double L =
        unit(rng) < 0.2 ? few * LogUniform(rng, 1e-4, 1) : few * LogUniform(rng, 1, 1e36);
    return {a, step, d2, L};
}

class GeneratedTurns : public testing::TestWithParam<int> {};

TEST_P(GeneratedTurns, AsTheStepwiseLoop) {
    const long cases = FromEnvironment("TARVELO_TURNS_CASES", 25000);
    const long depth = FromEnvironment("TARVELO_TURNS_DEPTH", 40);
    std::mt19937_64 rng(0x7a3e5c01u + FromEnvironment("TARVELO_TURNS_SEED", 0) * 1000 + GetParam());
    int failures = 0;
    for (long i = 0; i < cases && failures < 10; ++i) {
        const TurnsInputs in = Generated(rng);
        const testing::AssertionResult same = SameAsStepwise(in, {300, depth});
        if (!same) {
            ++failures;
            ADD_FAILURE() << "case " << i << ": " << same.message();
        }
    }
}

// Shards, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Shards, GeneratedTurns, testing::Range(0, 12));

// ---- Constructed inputs -----------------------------------------------------

// Required inductances that put one iteration's inductance exactly on an edge
// of the band, or within a few ulps of it: the strict test decides there.
TEST(TurnsEdges, BandEdgesHitExactly) {
    std::mt19937_64 rng(20261221 + FromEnvironment("TARVELO_TURNS_SEED", 0));
    const long geometries = FromEnvironment("TARVELO_TURNS_EDGES", 400);
    int exactHits = 0;
    for (long i = 0; i < geometries; ++i) {
        const TurnsInputs geometry = Generated(rng);
        const std::int64_t k = std::int64_t(LogUniform(rng, 2, 1e13));
        const double x = TurnsIteration(geometry, k).inductance;
        if (!std::isfinite(x) || x == 0)
            continue;
        for (const long double edge : {0.99L, 1.01L}) {
            const double centre = static_cast<double>(x / edge);
            double L = centre;
            for (int s = 0; s < 4; ++s)
                L = std::nextafter(L, 0.0);
            for (int s = 0; s < 9; ++s, L = std::nextafter(L, INFINITY)) {
                const long double l = L;
                if (l / 100 == std::fabs(x - l))
                    ++exactHits;
                const TurnsInputs in{geometry.A, geometry.Step, geometry.D2, L};
                ASSERT_TRUE(SameAsStepwise(in, {300, 60}));
            }
        }
    }
    EXPECT_GT(exactHits, 0) << "no inductance fell exactly on an edge";
}

// A band jumped over with both sides equally far from the required
// inductance: the lower count is kept.
TEST(TurnsEdges, JumpedBandTieKeepsTheLowerCount) {
    int ties = 0;
    for (int d = 1; d <= 400 && ties < 20; ++d) {
        const TurnsInputs geometry{0.018, 0.001, 0.0001 * d, 1};
        for (std::int64_t k = 2; k <= 60; ++k) {
            const double below = TurnsIteration(geometry, k - 1).inductance;
            const double above = TurnsIteration(geometry, k).inductance;
            const long double middle = (static_cast<long double>(below) + above) / 2;
            const double L = static_cast<double>(middle);
            const long double l = L;
            if (l != middle || !(above > l + l / 100) || !(l - l / 100 > below))
                continue;
            ASSERT_EQ(std::fabs(below - l), std::fabs(above - l));
            const TurnsInputs in{geometry.A, geometry.Step, geometry.D2, L};
            const TurnsResult found = FindTurns(in);
            EXPECT_EQ(found.end, TurnsEnd::Found);
            EXPECT_EQ(found.point.iteration, k - 1) << Describe(in);
            EXPECT_TRUE(SameAsStepwise(in));
            ++ties;
        }
    }
    EXPECT_GT(ties, 0) << "no tie was constructed";
}

// Near the top of the counts the computed inductance can step down by an ulp
// from one iteration to the next. With the band's lower edge between the two,
// the first iteration in the band comes before a later one below it, and a
// search that looks only at the iterations it halves at can miss it.
TEST(TurnsEdges, InductanceSteppingDownAcrossTheLowerEdge) {
    // Bores of kilometres wound with thin wire: the mean diameter stays put
    // for many steps while the winding's thickness in the denominator grows.
    struct Stretch {
        TurnsInputs geometry;
        std::int64_t from; // about where the steps down begin
    };
    const Stretch stretches[] = {
        {{0.0046545571073015133, 4.4492006542648618e-07, 103002.34940588551, 1}, 7088528237209371},
        {{0.70635604059341217, 8.7032958888764344e-07, 31014.028689055438, 1}, 11847198720091125},
    };
    int constructed = 0;
    for (const Stretch& stretch : stretches) {
        const TurnsInputs& geometry = stretch.geometry;
        for (std::int64_t k = stretch.from - 100; k < stretch.from + 20000; ++k) {
            const double high = TurnsIteration(geometry, k).inductance;
            const double low = TurnsIteration(geometry, k + 1).inductance;
            if (!(low < high))
                continue;
            double L = static_cast<double>(high / 0.99L);
            for (int s = 0; s < 3; ++s)
                L = std::nextafter(L, 0.0);
            for (int s = 0; s < 7; ++s, L = std::nextafter(L, INFINITY)) {
                const long double l = L;
                if (!(l / 100 > std::fabs(high - l)) || l / 100 > std::fabs(low - l))
                    continue;
                ++constructed;
                EXPECT_TRUE(SameAsStepwise({geometry.A, geometry.Step, geometry.D2, L}, {0, 3000}));
            }
        }
    }
    EXPECT_GT(constructed, 0) << "no step down across the edge was found";
}

// Large targets: the loop resumed a million iterations before the engine's
// answer stops at the same iteration.
TEST(TurnsLarge, LoopResumedAMillionBefore) {
    const std::vector<Texts> cases = {
        {{"VitLEdit", "1e9"}},
        {{"VitLEdit", "1e20"}, {"VitAEdit", "2000"}, {"VitD2Edit", "10"}, {"VitDiamEdit", "0.02"}},
        {{"VitLEdit", "1e24"}, {"VitAEdit", "1"}, {"VitD2Edit", "100000"}, {"VitDiamEdit", "0.01"}},
        {{"VitLEdit", "1e30"}, {"VitAEdit", "10"}, {"VitD2Edit", "1"}, {"VitDiamEdit", "0.001"}},
    };
    for (const Texts& texts : cases) {
        TurnsInputs in;
        ASSERT_TRUE(ReadInputs(texts, in));
        const TurnsResult found = FindTurns(in);
        ASSERT_EQ(found.end, TurnsEnd::Found) << Describe(in);
        ASSERT_GT(found.point.iteration, 1000000);
        EXPECT_TRUE(SameAsStepwise(in, {0, 1000000}));
    }
}

// Near the top of the counts one step raises the inductance by about an ulp,
// so it can step down across the band's lower edge; required inductances
// just around the inductance of iterations there.
TEST(TurnsLarge, NearTheTopOfTheCounts) {
    const TurnsInputs geometry{0.018, 0.001, 0.036, 1};
    const std::int64_t last = TurnsLastStep();
    for (const std::int64_t k : {last - 1, last - 3000, last / 2, last / 2 + 7, last / 8 + 1}) {
        const double x = TurnsIteration(geometry, k).inductance;
        for (const long double edge : {0.99L, 1.0L, 1.01L}) {
            double L = static_cast<double>(x / edge);
            for (int s = 0; s < 3; ++s)
                L = std::nextafter(L, 0.0);
            for (int s = 0; s < 7; ++s, L = std::nextafter(L, INFINITY))
                EXPECT_TRUE(SameAsStepwise({geometry.A, geometry.Step, geometry.D2, L}, {0, 2000}));
        }
    }
}

} // namespace
