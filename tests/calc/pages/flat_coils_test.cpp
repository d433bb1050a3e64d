// SPDX-License-Identifier: GPL-3.0-or-later
// The flat coils: the round-wire spiral and the printed spiral. The
// formulas against their own transcriptions here, the geometry against what
// the drawing and the help say of it, and both models against the values
// flat_values.py computes with mpmath by a construction of its own.
#include "pages/pcb.h"
#include "pages/spiral.h"
#include "reference.h"

#include "flat_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using ld = long double;
using calc::pcb::Shape;
using calc::pcb::Spiral;
using calc::spiral::Winding;

constexpr ld kPi = 3.141592653589793238462643383279502884L;

double Relative(ld value, ld expected) {
    return double(std::fabs(value / expected - 1));
}

// ---- the round-wire spiral --------------------------------------------------

struct WindingCase {
    const char* name;
    Winding winding; // metres
};

const WindingCase kWindings[] = {
    {"close wound, bare", {10, 0.02, 0.001, 0, 0}},
    {"insulated with a gap", {25, 0.05, 0.0008, 0.00003, 0.0012}},
    {"one turn", {1, 0.01, 0.002, 0.0001, 0.5}},
    {"fractional turns", {7.5, 0.004, 0.0005, 0, 0.0001}},
    {"wide gaps on a small hole", {40, 0.001, 0.0003, 0.00001, 0.003}},
    {"loosely wound", {12, 0.03, 0.0015, 0.0001, 0.0002, 1.25}},
};

TEST(Spiral, WheelersFigureIsHisFormulaInInchesOfThePagesOwnRAndW) {
    for (const WindingCase& c : kWindings) {
        const auto f = calc::spiral::Calculate(c.winding);
        ASSERT_TRUE(f) << c.name;
        // r and w as the help states them: the middle of the winding and its
        // radial width, from the hole's edge to the outermost turn's outer
        // edge, both over the insulation.
        const Winding& w = c.winding;
        const double insulated = w.wire + 2 * w.insulation;
        const double pitch = insulated * w.density + w.gap;
        const double outer = w.inner + 2 * insulated + 2 * (w.turns - 1) * pitch;
        EXPECT_LT(Relative(f->outer, outer), 1e-15) << c.name;
        EXPECT_LT(Relative(f->meanRadius, (w.inner + outer) / 4), 1e-15) << c.name;
        EXPECT_LT(Relative(f->width, (outer - w.inner) / 2), 1e-15) << c.name;
        const double r = f->meanRadius / 0.0254, width = f->width / 0.0254;
        const double wheeler = r * r * w.turns * w.turns / (8 * r + 11 * width);
        EXPECT_LT(Relative(f->microhenry, wheeler), 1e-12) << c.name;
        // The wire: every turn's circumference at the wire's centre.
        double length = 0, centre = w.inner / 2 + insulated / 2;
        for (int i = 0; i < int(w.turns); ++i, centre += pitch)
            length += 2 * kPi * centre;
        if (w.turns == std::floor(w.turns)) {
            EXPECT_LT(Relative(f->length, length), 1e-13) << c.name;
        }
        EXPECT_LT(Relative(f->resistance, 1.7e-8 * f->length / (kPi * w.wire * w.wire / 4)), 1e-15)
            << c.name;
    }
}

TEST(Spiral, RejectsWhatIsNoWinding) {
    const Winding good{10, 0.02, 0.001, 0, 0};
    struct Bad {
        const char* name;
        Winding winding;
    };
    const Bad bad[] = {
        {"less than a turn", {0.99, 0.02, 0.001, 0, 0}},
        {"no hole", {10, 0, 0.001, 0, 0}},
        {"negative hole", {10, -0.02, 0.001, 0, 0}},
        {"no wire", {10, 0.02, 0, 0, 0}},
        {"negative insulation", {10, 0.02, 0.001, -0.0001, 0}},
        {"negative gap", {10, 0.02, 0.001, 0, -0.0001}},
        {"density below 1", {10, 0.02, 0.001, 0, 0, 0.99}},
        {"not a number", {NAN, 0.02, 0.001, 0, 0}},
        {"overflowing", {1e300, 0.02, 0.001, 0, 1e300}},
    };
    EXPECT_TRUE(calc::spiral::Calculate(good));
    for (const Bad& b : bad) {
        EXPECT_FALSE(calc::spiral::Calculate(b.winding)) << b.name;
        EXPECT_TRUE(std::isnan(calc::spiral::LoopModel(b.winding))) << b.name;
    }
}

TEST(Spiral, LoopModelMeetsTheHighPrecisionValues) {
    for (const auto& v : flat_values::kSpirals) {
        const Winding w{double(v.turns), v.inner, v.wire, v.insulation, v.gap, v.density};
        EXPECT_LT(Relative(calc::spiral::LoopModel(w), v.henry), 1e-9) << v.turns << " turns";
    }
}

TEST(Spiral, LoopModelExistsAtWholeTurnsUpToItsLimit) {
    Winding w{12.5, 0.02, 0.001, 0, 0};
    EXPECT_TRUE(std::isnan(calc::spiral::LoopModel(w)));
    w.turns = calc::spiral::kMaxModelTurns + 1;
    EXPECT_TRUE(std::isnan(calc::spiral::LoopModel(w)));
    w.turns = calc::spiral::kMaxModelTurns;
    EXPECT_TRUE(std::isfinite(calc::spiral::LoopModel(w)));
}

TEST(Spiral, TwoFarRingsCoupleAsADipoleInTheOthersField) {
    // For a << b the small ring takes the flux of the large one's field near
    // its centre, mu0 / (2b) (1 + 3 r^2 / (4 b^2)): M = mu0 pi a^2 / (2b) (1 + 3a^2 / (8 b^2)).
    for (ld ratio : {1e-2L, 1e-3L}) {
        const ld b = 1, a = ratio;
        const ld dipole =
            calc::reference::kMu0 * kPi * a * a / (2 * b) * (1 + 3 * a * a / (8 * b * b));
        EXPECT_LT(Relative(calc::spiral::CoplanarMutual(a, b), dipole),
                  10 * double(ratio * ratio * ratio * ratio))
            << double(ratio);
        EXPECT_EQ(calc::spiral::CoplanarMutual(a, b), calc::spiral::CoplanarMutual(b, a));
    }
}

// ---- the printed spiral -----------------------------------------------------

// The paper's expressions and coefficients as its tables give them, written
// out here once more.
struct Paper {
    Shape shape;
    const char* name;
    double c1, c2, c3, c4; // current sheet
    bool wheeler;          // the modified Wheeler expression has coefficients
    double K1, K2;
};
const Paper kPaper[] = {
    {Shape::Square, "square", 1.27, 2.07, 0.18, 0.13, true, 2.34, 2.75},
    {Shape::Hexagonal, "hexagonal", 1.09, 2.23, 0.00, 0.17, true, 2.33, 3.82},
    {Shape::Octagonal, "octagonal", 1.07, 2.29, 0.00, 0.19, true, 2.25, 3.55},
    {Shape::Round, "round", 1.00, 2.46, 0.00, 0.20, false, 0, 0},
};

TEST(Pcb, FiveSquareTurnsOnTwentyMillimetresLeaveAnElevenMillimetreHole) {
    const Spiral s{Shape::Square, 5, 0.020, 0.0005, 0.0005, 0.000035};
    EXPECT_LT(Relative(calc::pcb::InnerSize(s), 0.011), 1e-15);
}

TEST(Pcb, BothExpressionsAreThePapersForEveryShape) {
    struct Size {
        double turns, outer, width, spacing;
    };
    const Size sizes[] = {{5, 0.020, 0.0005, 0.0005},
                          {1, 0.010, 0.001, 0.001},
                          {12.5, 0.040, 0.0003, 0.0002},
                          {3, 0.0004, 0.00001, 0.00002}};
    const double mu0 = 4e-7 * 3.14159265358979323846;
    for (const Paper& p : kPaper)
        for (const Size& z : sizes) {
            const Spiral s{p.shape, z.turns, z.outer, z.width, z.spacing, 0.000035};
            const double din = z.outer - 2 * z.turns * z.width - 2 * (z.turns - 1) * z.spacing;
            const double davg = (z.outer + din) / 2, rho = (z.outer - din) / (z.outer + din);
            const double n2 = z.turns * z.turns;
            const double sheet =
                mu0 * n2 * davg * p.c1 / 2 * (std::log(p.c2 / rho) + p.c3 * rho + p.c4 * rho * rho);
            EXPECT_LT(Relative(calc::pcb::CurrentSheet(s), sheet), 1e-12) << p.name << z.turns;
            const auto wheeler = calc::pcb::ModifiedWheeler(s);
            ASSERT_EQ(bool(wheeler), p.wheeler) << p.name;
            if (p.wheeler) {
                EXPECT_LT(Relative(*wheeler, p.K1 * mu0 * n2 * davg / (1 + p.K2 * rho)), 1e-12)
                    << p.name << z.turns;
            }
        }
}

TEST(Pcb, TurnsThatDoNotFitGiveNoFigure) {
    for (const Paper& p : kPaper)
        for (double turns : {10.0, 11.0, 40.0}) { // 20 - 20 w ... : d_in = 0 at 10.5
            const Spiral s{p.shape, turns, 0.020, 0.0005, 0.0005, 0.000035};
            if (turns == 10.0) {
                EXPECT_GT(calc::pcb::InnerSize(s), 0) << p.name;
                EXPECT_TRUE(std::isfinite(calc::pcb::CurrentSheet(s))) << p.name;
                continue;
            }
            EXPECT_LE(calc::pcb::InnerSize(s), 0) << p.name;
            EXPECT_TRUE(std::isnan(calc::pcb::CurrentSheet(s))) << p.name;
            const auto wheeler = calc::pcb::ModifiedWheeler(s);
            EXPECT_TRUE(!wheeler || std::isnan(*wheeler)) << p.name;
            EXPECT_TRUE(std::isnan(calc::pcb::TraceLength(s))) << p.name;
            EXPECT_TRUE(std::isnan(calc::pcb::Greenhouse(s))) << p.name;
        }
}

// The distance of the point from the line through a and b.
ld LineDistance(calc::pcb::Point a, calc::pcb::Point b, calc::pcb::Point point) {
    return std::fabs((b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x)) /
           std::hypot(b.x - a.x, b.y - a.y);
}

TEST(Pcb, TheTraceIsThePolygonsTheSizesDescribe) {
    for (Shape shape : {Shape::Square, Shape::Hexagonal, Shape::Octagonal})
        for (int turns : {1, 2, 5}) {
            const Spiral s{shape, double(turns), 0.020, 0.0005, 0.0005, 0.000035};
            const auto v = calc::pcb::Vertices(s);
            const int m = calc::pcb::Sides(shape);
            ASSERT_EQ(v.size(), std::size_t(turns * m + 1));
            // The centre is at the origin: every side of turn k lies k
            // pitches inside the outer turn's middle line, the outermost at
            // d_out/2 - w/2, the innermost at d_in/2 + w/2.
            ld length = 0;
            for (std::size_t i = 0; i + 1 < v.size(); ++i) {
                const int k = int(i) / m;
                EXPECT_NEAR(double(LineDistance(v[i], v[i + 1], {0, 0})), 0.00975 - k * 0.001,
                            1e-17)
                    << m << " sides, segment " << i;
                length += std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y);
            }
            EXPECT_NEAR(double(LineDistance(v[v.size() - 2], v.back(), {0, 0})),
                        double(calc::pcb::InnerSize(s) / 2 + 0.00025), 1e-17);
            EXPECT_LT(Relative(calc::pcb::TraceLength(s), length), 1e-15) << m << " " << turns;
        }
}

TEST(Pcb, RoundTraceIsItsRingsCircumferences) {
    const Spiral s{Shape::Round, 4, 0.020, 0.0005, 0.0005, 0.000035};
    const ld length = 2 * kPi * (0.00975L + 0.00875L + 0.00775L + 0.00675L);
    EXPECT_LT(Relative(calc::pcb::TraceLength(s), length), 1e-15);
    EXPECT_LT(Relative(calc::pcb::Resistance(s), 1.7e-8L * length / (0.0005L * 0.000035L)), 1e-15);
}

TEST(Pcb, GreenhouseMeetsTheHighPrecisionValues) {
    for (const auto& v : flat_values::kPcbs) {
        const std::string name = v.shape;
        const Shape shape = name == "Square"      ? Shape::Square
                            : name == "Hexagonal" ? Shape::Hexagonal
                            : name == "Octagonal" ? Shape::Octagonal
                                                  : Shape::Round;
        const Spiral s{shape, double(v.turns), v.outer, v.width, v.spacing, v.thickness};
        EXPECT_LT(Relative(calc::pcb::Greenhouse(s), v.henry), 1e-9)
            << name << ", " << v.turns << " turns";
    }
}

// The model summed pair by pair, every segment with every later one, as
// the engine once computed it: the reference for the grouped sum.
ld PairwiseGreenhouse(const Spiral& s) {
    const auto v = calc::pcb::Vertices(s);
    const int m = calc::pcb::Sides(s.shape);
    const ld p = ld(s.width) + s.spacing, first = ld(s.outer) / 2 - ld(s.width) / 2;
    auto gmd = [&](ld d) { return d * std::exp(calc::pcb::StripGmdLog(d, s.width)); };
    const int segments = int(v.size()) - 1;
    ld self = 0, mutual = 0;
    for (int a = 0; a < segments; ++a) {
        self += calc::pcb::SegmentSelf(std::hypot(v[a + 1].x - v[a].x, v[a + 1].y - v[a].y),
                                       s.width, s.thickness);
        for (int b = a + 1; b < segments; ++b) {
            const int turn = (b - a) % m;
            if (4 * turn == m || 4 * turn == 3 * m)
                continue;
            if (turn == 0)
                mutual +=
                    calc::pcb::ParallelMutual(v[a], v[a + 1], v[b], v[b + 1], gmd((b - a) / m * p));
            else if (2 * turn == m)
                mutual += calc::pcb::ParallelMutual(v[a], v[a + 1], v[b], v[b + 1],
                                                    gmd(2 * first - (a / m + b / m) * p));
            else
                mutual += calc::pcb::FilamentMutual(v[a], v[a + 1], v[b], v[b + 1]);
        }
    }
    return self + 2 * mutual;
}

TEST(Pcb, GreenhouseIsThePairwiseSum) {
    // Every shape, from one turn (no pair of turns) to many, a fine trace
    // and a coarse one, a small hole and a large one.
    struct Case {
        double outer, width, spacing;
    };
    const Case cases[] = {{0.020, 0.0005, 0.0005},
                          {0.060, 0.0002, 0.0002},
                          {0.010, 0.0003, 0.0001},
                          {0.100, 0.002, 0.0005}};
    for (Shape shape : {Shape::Square, Shape::Hexagonal, Shape::Octagonal})
        for (const Case& c : cases)
            for (int turns : {1, 2, 3, 7, 20, 50}) {
                const Spiral s{shape, double(turns), c.outer, c.width, c.spacing, 0.000035};
                if (calc::pcb::Vertices(s).empty())
                    continue; // no trace: both are NaN (GreenhouseHasNoModel...)
                const ld expected = PairwiseGreenhouse(s);
                EXPECT_LT(Relative(calc::pcb::Greenhouse(s), expected), 1e-12)
                    << calc::pcb::Sides(shape) << " sides, " << c.outer << " across, " << c.width
                    << " wide, " << turns << " turns";
            }
    // At the model's limit of turns, where the tables are largest.
    for (Shape shape : {Shape::Square, Shape::Octagonal}) {
        const Spiral s{shape, double(calc::pcb::kMaxModelTurns), 0.5, 0.0005, 0.0005, 0.000035};
        EXPECT_LT(Relative(calc::pcb::Greenhouse(s), PairwiseGreenhouse(s)), 1e-12)
            << calc::pcb::Sides(shape) << " sides";
    }
}

TEST(Pcb, GreenhouseIsFiniteAndGrowsWithTheTurnsOverTheShapesPeopleUse) {
    // Neighbouring segments meet at a corner, where rounding must not leave
    // a logarithm of 0: every shape of a grid, one turn to twenty.
    for (Shape shape : {Shape::Square, Shape::Hexagonal, Shape::Octagonal, Shape::Round})
        for (double outer : {0.005, 0.02, 0.03, 0.1})
            for (double width : {0.0001, 0.0003, 0.001}) {
                ld previous = 0;
                for (int turns = 1; turns <= 20; ++turns) {
                    const Spiral s{shape, double(turns), outer, width, width * 2 / 3, 0.000035};
                    const ld henry = calc::pcb::Greenhouse(s);
                    if (std::isnan(henry))
                        break; // the trace no longer fits
                    ASSERT_TRUE(std::isfinite(henry) && henry > previous)
                        << calc::pcb::Sides(shape) << " sides, " << outer << " across, " << width
                        << " wide, " << turns << " turns: " << double(henry);
                    previous = henry;
                }
            }
}

TEST(Pcb, GreenhouseHasNoModelWhereTheTraceCannotBeDrawn) {
    // Not whole turns; beyond the limit; an octagon whose innermost last side
    // would run backwards (its apothem below 1.707 pitches: d_in = 1 mm with
    // w = s = 0.5 mm).
    const Spiral cases[] = {
        {Shape::Square, 2.5, 0.020, 0.0005, 0.0005, 0.000035},
        {Shape::Round, 2.5, 0.020, 0.0005, 0.0005, 0.000035},
        {Shape::Square, calc::pcb::kMaxModelTurns + 1.0, 1.0, 0.0005, 0.0005, 0.000035},
        {Shape::Octagonal, 10, 0.020, 0.0005, 0.0005, 0.000035},
    };
    for (const Spiral& s : cases)
        EXPECT_TRUE(std::isnan(calc::pcb::Greenhouse(s))) << s.turns;
    // The same octagon fits for the square, whose condition is d_in > s.
    EXPECT_TRUE(
        std::isfinite(calc::pcb::Greenhouse({Shape::Square, 10, 0.020, 0.0005, 0.0005, 0.000035})));
}

TEST(Pcb, StripGmdMeetsItsSeriesOnBothSidesOfTheChange) {
    // The closed form and the series at w/d = 1/2 from either side.
    const ld below = calc::pcb::StripGmdLog(2, std::nextafter(1.0L, 0.0L));
    const ld above = calc::pcb::StripGmdLog(2, std::nextafter(1.0L, 2.0L));
    EXPECT_NEAR(double(below), double(above), 1e-17);
    // Touching strips: ln(g/w) = 2 ln 2 - 3/2.
    EXPECT_NEAR(double(calc::pcb::StripGmdLog(1, 1)), double(2 * std::log(2.0L) - 1.5L), 1e-18);
}

} // namespace
