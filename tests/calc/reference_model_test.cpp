// SPDX-License-Identifier: GPL-3.0-or-later
// The reference model against figures from outside it: tabulated and
// closed-form values of the literature, the C++17 elliptic integrals, the
// limits a winding must approach, and its own convergence.
#include "reference.h"

#include "calculations.h"
#include "memory_page.h"
#include "reference_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using calc::reference::Compare;
using calc::reference::ComparisonText;
using calc::reference::MultiLayer;
using calc::reference::Nagaoka;
using calc::reference::SingleLayer;
using ld = long double;

constexpr ld kPi = 3.141592653589793238462643383279502884L;
constexpr ld kMu0 = 4e-7L * kPi;

// Lundin's handbook formula for Nagaoka's coefficient (Proc. IEEE 73, 1985),
// stated accurate to about 3 ppm; x is the diameter over the length.
ld Lundin(ld x) {
    auto f1 = [](ld z) { return (1 + 0.383901L * z + 0.017108L * z * z) / (1 + 0.258952L * z); };
    auto f2 = [](ld z) { return 0.093842L * z + 0.002029L * z * z - 0.000801L * z * z * z; };
    if (x <= 1)
        return f1(x * x) - 4 * x / (3 * kPi);
    const ld z = 1 / (x * x);
    return 2 / (kPi * x) * ((std::log(4 * x) - 0.5L) * f1(z) + f2(z));
}

// Maxwell's geometric mean distance of a b x c rectangle from itself.
ld RectangleGmd(ld b, ld c) {
    const ld lnR =
        0.5L * std::log(b * b + c * c) - b * b / (12 * c * c) * std::log(1 + c * c / (b * b)) -
        c * c / (12 * b * b) * std::log(1 + b * b / (c * c)) + 2 * b / (3 * c) * std::atan(c / b) +
        2 * c / (3 * b) * std::atan(b / c) - 25.0L / 12;
    return std::exp(lnR);
}

TEST(Nagaoka, IsTheTabulatedValueForASquareOutline) {
    EXPECT_NEAR(double(Nagaoka(1)), 0.6884, 0.5e-4);
}

TEST(Nagaoka, TendsToOneForALongCoilAsItsFirstEndCorrectionSays) {
    // kN = 1 - 4x / (3 pi) + O(x^2) for a long coil, x = 2a/l.
    for (ld x : {1e-2L, 1e-4L, 1e-7L}) {
        const ld k = Nagaoka(x);
        EXPECT_LT(k, 1) << double(x);
        EXPECT_NEAR(double((1 - k) / (4 * x / (3 * kPi))), 1.0, double(x)) << double(x);
    }
}

TEST(Nagaoka, AgreesWithLundinsFormulaFromAHundredthToAHundred) {
    ld worst = 0, at = 0;
    for (int i = 0; i <= 400; ++i) {
        const ld x = std::pow(10.0L, -2 + i / 100.0L);
        const ld d = std::fabs(Nagaoka(x) - Lundin(x));
        if (d > worst)
            worst = d, at = x;
    }
    EXPECT_LT(double(worst), 1e-5) << "at 2a/l = " << double(at);
}

TEST(Nagaoka, ShortCoilsFollowTheirLogarithmicLimitOnBothSidesOfTheSeriesSwitch) {
    // kN -> (2/(pi x)) (ln 4x - 1/2) for x = 2a/l -> infinity; the first
    // correction is of relative order ln(x) / x^2.
    for (ld x : {200.0L, 256.0L, 300.0L, 1e4L, 1e8L, 1e30L}) {
        const ld limit = 2 / (kPi * x) * (std::log(4 * x) - 0.5L);
        EXPECT_NEAR(double(Nagaoka(x) / limit - 1), 0.0, double(std::log(x) / (x * x)))
            << double(x);
    }
    // The closed form and the expansion meet without a step.
    const ld below = Nagaoka(std::nextafter(256.0L, 0.0L)), above = Nagaoka(256.0L);
    EXPECT_NEAR(double(below / above - 1), 0.0, 1e-14);
}

// ---- at the model's own precision, against mpmath at 60 digits --------------

constexpr ld kEps = std::numeric_limits<ld>::epsilon();

// What each branch of Nagaoka's coefficient is good for. Below 2a/l = 256
// the closed form in K and E, whose E - k cancels as the coil gets short:
// its rounding grows like (2a/l)^2 / ln(4 * 2a/l). Above, the short-coil
// expansion, whose first omitted term is below 2e-17.
ld NagaokaTolerance(ld ratio) {
    if (ratio > 256)
        return 2.5e-17L;
    return 16 * kEps * (1 + ratio * ratio / std::log(4 + 4 * ratio));
}

TEST(Nagaoka, MeetsTheHighPrecisionValuesOnBothBranches) {
    for (const auto& v : reference_values::kNagaoka)
        EXPECT_LE(double(std::fabs(Nagaoka(v.ratio) / v.coefficient - 1)),
                  double(NagaokaTolerance(v.ratio)))
            << "2a/l = " << double(v.ratio) << " (" << std::hexfloat << double(v.ratio) << ")";
}

TEST(Nagaoka, StepsAcrossTheChangeOfBranchAsMuchAsTheTrueCoefficient) {
    // From each ratio below 256 to each above it in the table: the model's
    // ratio of the two coefficients is the true one.
    for (const auto& below : reference_values::kNagaoka) {
        if (!(below.ratio <= 256 && below.ratio > 255))
            continue;
        for (const auto& above : reference_values::kNagaoka) {
            if (!(above.ratio > 256 && above.ratio < 257))
                continue;
            const ld step = Nagaoka(above.ratio) / Nagaoka(below.ratio);
            EXPECT_LE(double(std::fabs(step / (above.coefficient / below.coefficient) - 1)),
                      double(NagaokaTolerance(below.ratio) + NagaokaTolerance(above.ratio)))
                << double(below.ratio) << " to " << double(above.ratio);
        }
    }
}

TEST(Elliptic, MeetsTheHighPrecisionValuesFromNearlyZeroToNearlyOne) {
    for (const auto& v : reference_values::kElliptic) {
        const auto e = calc::reference::CompleteElliptic(v.k2, v.kc2);
        const ld tolerance = 32 * kEps;
        EXPECT_LE(double(std::fabs(e.K / v.K - 1)), double(tolerance)) << double(v.k2);
        EXPECT_LE(double(std::fabs(e.E / v.E - 1)), double(tolerance)) << double(v.k2);
        EXPECT_LE(double(std::fabs(e.twoMinusK2KMinus2E / v.twoMinusK2KMinus2E - 1)),
                  double(tolerance))
            << double(v.k2);
    }
}

// The multi-layer inductance without any of the model's branches: the same
// double integral of r r' H(r, r') over r' < r, but H taken straight from
// its definition, \int_0^pi cos(phi) h(c) dphi with
// h(c) = l asinh(l/c) - l^2 / (sqrt(c^2 + l^2) + c), for every pair of
// radii alike (no elliptic integrals, no logarithm taken out, no change of
// rule with the distance). Gauss-Legendre on cells that halve towards each
// integrand's singular end, with as many cells as its scales need.
ld BranchFreeMultiLayer(ld bore, ld l, ld w, ld turns) {
    constexpr int m = 12;
    std::vector<ld> x(m), weight(m);
    for (int i = 0; i < m; ++i) {
        ld z = std::cos(kPi * (i + 0.75L) / (m + 0.5L)), derivative = 1;
        for (int iteration = 0; iteration < 100; ++iteration) {
            ld p0 = 1, p1 = z;
            for (int j = 2; j <= m; ++j) {
                const ld p2 = ((2 * j - 1) * z * p1 - (j - 1) * p0) / j;
                p0 = p1;
                p1 = p2;
            }
            derivative = m * (z * p1 - p0) / (z * z - 1);
            const ld dz = p1 / derivative;
            z -= dz;
            if (std::fabs(dz) < 1e-19L)
                break;
        }
        x[i] = (1 - z) / 2;
        weight[i] = 1 / ((1 - z * z) * derivative * derivative);
    }
    // \int_a^b f on cells [a + (b-a) 2^-(j+1), a + (b-a) 2^-j], j < depth,
    // and [a, a + (b-a) 2^-depth].
    auto graded = [&](ld a, ld b, int depth, auto f) {
        ld sum = 0;
        for (int j = 0; j <= depth; ++j) {
            const ld hi = a + (b - a) * std::ldexp(1.0L, -j);
            const ld lo = j == depth ? a : a + (b - a) * std::ldexp(1.0L, -j - 1);
            for (int i = 0; i < m; ++i)
                sum += (hi - lo) * weight[i] * f(lo + (hi - lo) * x[i]);
        }
        return sum;
    };
    const ld r1 = bore / 2, r2 = r1 + w;
    auto H = [&](ld r, ld rp) {
        const ld s = r - rp;
        // h(c) changes its form where c ~ s and where c ~ l.
        const ld scale = std::min(s, l) / std::sqrt(r * rp);
        const int depth = std::clamp(int(std::ceil(std::log2(kPi / scale))) + 3, 1, 64);
        return graded(0, kPi, depth, [&](ld phi) {
            const ld half = std::sin(phi / 2);
            const ld c = std::sqrt(s * s + 4 * r * rp * half * half);
            return std::cos(phi) * (l * std::asinh(l / c) - l * l / (std::sqrt(c * c + l * l) + c));
        });
    };
    const int sDepth = 16 + std::max(0, int(std::ceil(std::log2(w / std::min(w, l)))));
    const ld total = graded(0, w, sDepth, [&](ld s) {
        const int rDepth =
            r1 < w - s ? std::clamp(int(std::ceil(std::log2((w - s) / (r1 + s)))) + 2, 1, 40) : 1;
        return graded(r1, r2 - s, rDepth, [&](ld rp) { return (rp + s) * rp * H(rp + s, rp); });
    });
    const ld density = turns / (l * w);
    return kMu0 * density * density * 4 * total;
}

TEST(MultiLayer, MeetsABranchFreeEvaluationOnEveryBranch) {
    // At a resolution where the model's own convergence is far below 1e-16,
    // on windings whose integrals lean on each way the model takes H.
    struct Shape {
        const char* what;
        ld bore, length, thickness;
    };
    const Shape shapes[] = {
        {"Brooks: long everywhere", 0.036L, 0.018L, 0.018L},
        {"long and thin", 0.02L, 0.05L, 0.002L},
        {"flat: near, and far apart up to 8 l", 0.02L, 0.005L, 0.04L},
        {"very flat: far apart beyond 8 l and 64 l", 0.1L, 0.001L, 0.1L},
        {"small bore", 0.002L, 0.01L, 0.01L},
        {"short beside the radii: the kernel by elliptic integrals and by the axial rule", 2.0L,
         0.002L, 0.05L},
    };
    for (const Shape& s : shapes) {
        const ld model = MultiLayer(s.bore, s.length, s.thickness, 10);
        const ld independent = BranchFreeMultiLayer(s.bore, s.length, s.thickness, 10);
        EXPECT_LE(double(std::fabs(model / independent - 1)), 1e-15) << s.what;
    }
}

// libc++ (WebAssembly's) has no special functions to compare with.
#if defined(__STDCPP_MATH_SPEC_FUNCS__)
TEST(Elliptic, MatchesTheStandardLibrary) {
    for (ld k : {0.001L, 0.3L, 0.7L, 0.99L, 0.999999L}) {
        const auto e = calc::reference::CompleteElliptic(k * k, (1 - k) * (1 + k));
        EXPECT_NEAR(double(e.K / std::comp_ellint_1(k) - 1), 0.0, 1e-14) << double(k);
        EXPECT_NEAR(double(e.E / std::comp_ellint_2(k) - 1), 0.0, 1e-14) << double(k);
        const ld diff = (2 - k * k) * std::comp_ellint_1(k) - 2 * std::comp_ellint_2(k);
        EXPECT_NEAR(double(e.twoMinusK2KMinus2E / diff - 1), 0.0, k < 0.01L ? 1e-6 : 1e-13)
            << double(k);
    }
}
#endif

TEST(SingleLayer, IsTheLongSolenoidTimesNagaoka) {
    const ld d = 0.02L, l = 0.1L, n = 100;
    const ld infinite = kMu0 * kPi * (d / 2) * (d / 2) * n * n / l;
    EXPECT_NEAR(double(SingleLayer(d, l, n) / infinite), double(Nagaoka(d / l)), 1e-15);
}

TEST(MultiLayer, BrooksWindingHasItsKnownConstant) {
    // Square section c x c on a bore of 2c: L = 1.6994e-6 a N^2 H, a = 1.5 c.
    for (ld c : {1e-4L, 0.01L, 3.0L}) {
        const ld n = 250;
        const ld brooks = 1.6994e-6L * 1.5L * c * n * n;
        EXPECT_NEAR(double(MultiLayer(2 * c, c, c, n) / brooks - 1), 0.0, 5e-4) << double(c);
    }
}

TEST(MultiLayer, AVeryThinWindingApproachesTheCurrentSheet) {
    // The thickness w corrects the sheet at the mean radius to first order
    // in w/a; the winding must close in on the sheet as w shrinks.
    struct Shape {
        ld bore, length;
    };
    for (const Shape s : {Shape{0.02L, 0.2L}, Shape{0.02L, 0.02L}, Shape{0.02L, 0.002L}}) {
        ld previous = 1;
        for (ld w : {1e-5L, 1e-7L, 1e-9L}) {
            const ld a = s.bore / 2 + w / 2;
            const ld gap = std::fabs(
                MultiLayer(s.bore, s.length, w, 40) / SingleLayer(2 * a, s.length, 40) - 1);
            EXPECT_LT(double(gap), double(3 * w / a)) << double(s.length) << " " << double(w);
            EXPECT_LT(double(gap), double(previous / 50)) << double(s.length) << " " << double(w);
            previous = gap;
        }
    }
}

TEST(MultiLayer, AVeryShortThinWindingApproachesAThinRing) {
    // A ring of mean radius a and a small b x c section with uniform current:
    // L = mu0 a N^2 (ln(8a/R) - 2), R the section's geometric mean distance;
    // the next terms are of order (b/a)^2 (with a small coefficient).
    struct Section {
        ld axial, radial;
    };
    for (const Section s : {Section{1e-3L, 1e-3L}, Section{1e-3L, 4e-3L}, Section{4e-3L, 1e-3L},
                            Section{1e-5L, 1e-5L}}) {
        const ld a = 1, n = 3;
        const ld ring = kMu0 * a * n * n * (std::log(8 * a / RectangleGmd(s.axial, s.radial)) - 2);
        const ld model = MultiLayer(2 * a - s.radial, s.axial, s.radial, n);
        const ld size = std::max(s.axial, s.radial);
        EXPECT_NEAR(double(model / ring - 1), 0.0, double(size * size))
            << double(s.axial) << " x " << double(s.radial);
    }
}

TEST(MultiLayer, MeetsTheHighPrecisionValuesFromLongToFlatAndThinToSolid) {
    // Against the Bessel-function integral of the turns' mutual inductance
    // over the section, at 32 digits.
    for (const auto& v : reference_values::kWindings) {
        const ld model = MultiLayer(v.bore, v.length, v.thickness, 1);
        EXPECT_LE(double(std::fabs(model / v.henryPerTurn2 - 1)), 1e-14) << v.what;
    }
}

TEST(MultiLayer, TakesTheFlatLimitOnBothSidesOfItsChangeToIt) {
    // Below a length of 2^-24 of the thickness the model is the limit with
    // its first-order term; above, the full integral, which differs from the
    // limit by its omitted term, of order (l / w)^2 ln(w / l).
    for (const auto& v : reference_values::kFlatWindings) {
        const ld model = MultiLayer(v.bore, v.length, v.thickness, 1);
        const ld x = v.length / v.thickness;
        const ld omitted = x * x * std::log(1 / x);
        EXPECT_LE(double(std::fabs(model / v.henryPerTurn2 - 1)), double(1e-14L + omitted))
            << double(v.bore) << " " << double(x);
    }
    // Across the change itself the model steps by no more than that term.
    for (ld bore : {0.5L, 1e-6L, 100.0L}) {
        const ld at = std::ldexp(1.0L, -24);
        const ld below = MultiLayer(bore, at * (1 - 1e-9L), 1, 1);
        const ld above = MultiLayer(bore, at * (1 + 1e-9L), 1, 1);
        EXPECT_NEAR(double(below / above - 1), 0.0, double(1e-14L + at * at * std::log(1 / at)))
            << double(bore);
    }
}

TEST(MultiLayer, StaysFiniteOverTheWholeRange) {
    // Every combination of sizes from 1e-300 to 1e30: a positive inductance.
    const ld values[] = {1e-300L, 1e-30L, 1e-6L, 1, 1e6L, 1e30L};
    for (ld bore : values)
        for (ld length : values)
            for (ld thickness : values) {
                const ld v = MultiLayer(bore, length, thickness, 1);
                EXPECT_TRUE(std::isfinite(v) && v > 0)
                    << double(bore) << " " << double(length) << " " << double(thickness);
            }
}

TEST(MultiLayer, ScalesWithSizeAndTheSquareOfTheTurns) {
    const ld base = MultiLayer(0.02L, 0.01L, 0.005L, 10);
    EXPECT_NEAR(double(MultiLayer(2e-2L * 1e6L, 1e-2L * 1e6L, 5e-3L * 1e6L, 10) / base), 1e6,
                1e6 * 1e-12);
    EXPECT_NEAR(double(MultiLayer(0.02L, 0.01L, 0.005L, 1000) / base), 1e4, 1e4 * 1e-15);
    EXPECT_TRUE(std::isnan(MultiLayer(0, 0.01L, 0.005L, 10)));
    EXPECT_TRUE(std::isnan(MultiLayer(0.02L, 0.01L, -1, 10)));
}

// ---- the pages' records ------------------------------------------------------

calc::TCoilRec Kept(void (*calculation)(calc::CoilPage&),
                    std::initializer_list<std::pair<const char*, const char*>> edits = {}) {
    calc::MemoryPage page;
    for (const auto& [name, text] : edits)
        page.setEditText(name, text);
    calculation(page);
    EXPECT_TRUE(page.keptRecord.has_value());
    return page.keptRecord.value_or(calc::TCoilRec{});
}

TEST(Compare, FormerPageDesignsTheBrooksCoilItWasAskedFor) {
    // The page's constant is Brooks' (within its five digits), so the model
    // of the designed coil meets the required inductance.
    const auto c = Compare("former", Kept(calc::OptRazm));
    ASSERT_TRUE(c && c->deviationPercent);
    EXPECT_DOUBLE_EQ(double(*c->formulaMicrohenry), 5100);
    EXPECT_NEAR(double(*c->deviationPercent), 0.0, 0.005);
}

TEST(Compare, TurnsPageIsComparedWithTheRequiredInductance) {
    const calc::TCoilRec r = Kept(calc::WitCalc);
    const auto c = Compare("turns", r);
    ASSERT_TRUE(c && c->deviationPercent);
    EXPECT_DOUBLE_EQ(double(*c->formulaMicrohenry), 5100);
    // The coil found: bore 36 mm, length 18 mm, thickness 18.45 mm.
    EXPECT_NEAR(double(c->modelMicrohenry / (MultiLayer(0.036L, 0.018L, r.Ti, r.Wit) * 1e6L)), 1.0,
                1e-15);
    EXPECT_NEAR(double(*c->deviationPercent), 0.257, 0.001);
}

TEST(Compare, InductancePageUsesItsWinding) {
    const auto c = Compare("inductance", Kept(calc::IndCalc));
    ASSERT_TRUE(c && c->deviationPercent);
    EXPECT_NEAR(double(*c->formulaMicrohenry), 4782.969, 1e-3);
    EXPECT_NEAR(double(c->modelMicrohenry / (MultiLayer(0.036L, 0.018L, 0.018L, 324) * 1e6L)), 1.0,
                1e-15);
}

TEST(Compare, SingleLayerWithoutAFormulaStillHasTheModel) {
    const auto covered = Compare("single", Kept(calc::OdnoslCalc, {{"OdnDiamEdit", "40"}}));
    ASSERT_TRUE(covered && covered->deviationPercent);
    EXPECT_NEAR(double(*covered->formulaMicrohenry), 1.448529, 1e-6);
    EXPECT_NEAR(double(covered->modelMicrohenry / (SingleLayer(0.04L, 0.01L, 5) * 1e6L)), 1.0,
                1e-15);

    const auto uncovered =
        Compare("single", Kept(calc::OdnoslCalc, {{"OdnDiamEdit", "30"}, {"OdnLengthEdit", "1"}}));
    ASSERT_TRUE(uncovered);
    EXPECT_FALSE(uncovered->formulaMicrohenry);
    EXPECT_FALSE(uncovered->deviationPercent);
    EXPECT_GT(uncovered->modelMicrohenry, 0);
}

TEST(Compare, ARecordWithoutACoilGivesNothing) {
    calc::TCoilRec r;
    EXPECT_FALSE(Compare("single", r));
    r.D2 = 0.01, r.A = 0.01, r.Wit = std::nan("");
    EXPECT_FALSE(Compare("single", r));
    r.Wit = 10;
    EXPECT_FALSE(Compare("inductance", r)); // no thickness
    EXPECT_FALSE(Compare("nonsense", r));
    // An inductance page whose formula overflowed keeps no figure of its own.
    const auto c = Compare("inductance", Kept(calc::IndCalc, {{"AEdit", "1e300"}}));
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->deviationPercent);
}

TEST(ComparisonText, ReadsInRussianWithTheSeparator) {
    struct Case {
        ld model;
        std::optional<ld> deviation;
        char separator;
        const char* text;
        bool required = false; // the figure is the page's required inductance
    };
    const Case cases[] = {
        {4751.23L, 0.6712L, ',', "По точной модели: 4751,2 мкГн (формула: +0,67 %)"},
        {4751.23L, -0.6749L, '.', "По точной модели: 4751.2 мкГн (формула: -0.67 %)"},
        {0.0335509L, 0.0049L, ',', "По точной модели: 0,033551 мкГн (формула: 0,00 %)"},
        {99999.7L, 12.5L, ',', "По точной модели: 100000 мкГн (формула: +12,50 %)"},
        {9.99996L, -0.0051L, ',', "По точной модели: 10,000 мкГн (формула: -0,01 %)"},
        {6.240343e10L, 1.131L, ',', "По точной модели: 6,2403E+10 мкГн (формула: +1,13 %)"},
        {2.0207L, std::nullopt, ',', "По точной модели: 2,0207 мкГн (формула значения не дала)"},
        {5086.93L, 0.2570L, ',', "По точной модели: 5086,9 мкГн (требуемая: +0,26 % от точной)",
         true},
        {98.10L, -0.0049L, '.', "По точной модели: 98.100 мкГн (требуемая: 0.00 % от точной)",
         true},
    };
    for (const Case& c : cases) {
        calc::reference::Comparison comparison{c.model, std::nullopt, c.deviation, c.required};
        if (c.deviation)
            comparison.formulaMicrohenry = c.model * (1 + *c.deviation / 100);
        EXPECT_EQ(ComparisonText(comparison, c.separator), c.text);
    }
}

} // namespace
