// SPDX-License-Identifier: GPL-3.0-or-later
#include "rf.h"

#include "calculations.h"
#include "copper.h"
#include "fpu.h"
#include "pages.h"
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>

namespace calc::rf {

namespace {

using ld = long double;
constexpr ld kPi = 3.141592653589793238462643383279502884L;
constexpr ld kEulerGamma = 0.577215664901532860606512090082402431L;
constexpr ld kNaN = std::numeric_limits<ld>::quiet_NaN();
using reference::kMu0;
// eps0 = 1 / (mu0 c^2), with the mu0 the formulas use.
constexpr ld kLight = 299792458.0L;
constexpr ld kEps0 = 1 / (kMu0 * kLight * kLight);

bool Positive(ld v) {
    return std::isfinite(v) && v > 0;
}

// ---- Rosa's mutual correction ----------------------------------------------
//
// f(x) = 3/2 - [(x + 1)^2 ln(1 + 1/x) + (x - 1)^2 ln(1 - 1/x)] / 2, which is
// ln k - ln(g_k / p) at x = k. Far out, f(x) = sum_j c_j x^(-2j) with
// c_j = 1 / (j (2j + 1) (2j + 2)), from the Taylor series of x^2 ln x.
ld Coefficient(int j) {
    return 1 / (ld(j) * (2 * j + 1) * (2 * j + 2));
}

ld F(ld x) {
    if (x < 4) {
        const ld below = x > 1 ? (x - 1) * (x - 1) * std::log1p(-1 / x) : 0;
        return 1.5L - ((x + 1) * (x + 1) * std::log1p(1 / x) + below) / 2;
    }
    const ld y = 1 / (x * x);
    ld sum = 0, power = y;
    for (int j = 1; j < 40; ++j, power *= y) {
        const ld term = Coefficient(j) * power;
        sum += term;
        if (term < sum * 1e-21L)
            break;
    }
    return sum;
}

// x f(x) - c_1 / x, whose sum over x, x + 1, ... converges.
ld G1(ld x) {
    if (x < 4)
        return x * F(x) - Coefficient(1) / x;
    const ld y = 1 / (x * x);
    ld sum = 0, power = y / x;
    for (int j = 2; j < 40; ++j, power *= y) {
        const ld term = Coefficient(j) * power;
        sum += term;
        if (term < sum * 1e-21L)
            break;
    }
    return sum;
}

// Bernoulli numbers B_2 .. B_12 over (2i)!.
constexpr ld kBernoulliOverFactorial[] = {1.0L / 6 / 2,        -1.0L / 30 / 24,
                                          1.0L / 42 / 720,     -1.0L / 30 / 40320,
                                          5.0L / 66 / 3628800, -691.0L / 2730 / 479001600};

// sum_{j >= 0} of a_n (x + j)^(-n) over the powers n = first, first + 2, ...
// with a_n = Coefficient((n + shift) / 2), by Euler-Maclaurin (x >= 32).
ld PowerTail(ld x, int first, int shift) {
    ld total = 0;
    const ld inverse2 = 1 / (x * x);
    ld xn = std::pow(x, -ld(first));
    for (int n = first; n < first + 40; n += 2, xn *= inverse2) {
        const ld a = Coefficient((n + shift) / 2);
        ld sum = x * xn / (n - 1) + xn / 2;
        // - B_2i / (2i)! times the (2i - 1)th derivative of t^-n, which is
        // -(n)(n + 1)...(n + 2i - 2) t^(-n - 2i + 1).
        ld rising = n, power = xn / x;
        for (int i = 0; i < 6; ++i) {
            sum += kBernoulliOverFactorial[i] * rising * power;
            rising *= ld(n + 2 * i + 1) * (n + 2 * i + 2);
            power /= x * x;
        }
        const ld term = a * sum;
        total += term;
        if (std::fabs(term) < std::fabs(total) * 1e-21L)
            break;
    }
    return total;
}

constexpr ld kTailStart = 32;

// T0(x) = sum_{j >= 0} f(x + j), T1(x) = sum_{j >= 0} G1(x + j).
ld T0(ld x) {
    ld head = 0;
    while (x < kTailStart)
        head += F(x), x += 1;
    return head + PowerTail(x, 2, 0);
}

ld T1(ld x) {
    ld head = 0;
    while (x < kTailStart)
        head += G1(x), x += 1;
    return head + PowerTail(x, 3, 1);
}

// The digamma function for x >= 1.
ld Digamma(ld x) {
    ld head = 0;
    while (x < 16)
        head -= 1 / x, x += 1;
    const ld y = 1 / (x * x);
    // ln x - 1/(2x) - sum B_2n / (2n x^2n)
    const ld series =
        y * (1.0L / 12 -
             y * (1.0L / 120 -
                  y * (1.0L / 252 - y * (1.0L / 240 - y * (1.0L / 132 - y * (691.0L / 32760))))));
    return head + std::log(x) - 1 / (2 * x) - series;
}

// ---- Medhurst's proximity factor ---------------------------------------------
//
// R. G. Medhurst, "H.F. resistance and self-capacitance of single-layer
// solenoids", Wireless Engineer 24 (1947), pp. 35-43 and 80-92: the coil's
// resistance over that of the same wire straight, measured with the skin
// depth far below the wire's radius. Rows d/p = 0 (an isolated wire, 1 by
// definition), 0.1 .. 1; columns l/D.
constexpr ld kLengthRatios[] = {0, 0.2L, 0.4L, 0.6L, 0.8L, 1, 2, 4, 6, 8, 10};
constexpr int kColumns = 12; // the last for l/D = infinity
constexpr ld kProximity[11][kColumns] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1.02L, 1.02L, 1.03L, 1.03L, 1.03L, 1.03L, 1.04L, 1.04L, 1.04L, 1.04L, 1.04L, 1.05L},
    {1.07L, 1.08L, 1.08L, 1.10L, 1.10L, 1.10L, 1.13L, 1.15L, 1.16L, 1.16L, 1.17L, 1.19L},
    {1.16L, 1.19L, 1.21L, 1.22L, 1.23L, 1.24L, 1.28L, 1.32L, 1.34L, 1.34L, 1.35L, 1.40L},
    {1.26L, 1.29L, 1.33L, 1.38L, 1.42L, 1.45L, 1.50L, 1.54L, 1.56L, 1.57L, 1.58L, 1.65L},
    {1.44L, 1.48L, 1.54L, 1.60L, 1.64L, 1.67L, 1.74L, 1.78L, 1.80L, 1.81L, 1.83L, 1.93L},
    {1.74L, 1.77L, 1.83L, 1.89L, 1.92L, 1.94L, 1.98L, 2.01L, 2.03L, 2.08L, 2.10L, 2.22L},
    {2.12L, 2.20L, 2.28L, 2.38L, 2.44L, 2.47L, 2.32L, 2.27L, 2.29L, 2.34L, 2.37L, 2.51L},
    {2.74L, 2.83L, 2.97L, 3.10L, 3.20L, 3.17L, 2.74L, 2.60L, 2.60L, 2.62L, 2.65L, 2.81L},
    {3.73L, 3.84L, 3.99L, 4.11L, 4.17L, 4.10L, 3.36L, 3.05L, 2.92L, 2.90L, 2.93L, 3.11L},
    {5.31L, 5.45L, 5.65L, 5.80L, 5.80L, 5.55L, 4.10L, 3.54L, 3.31L, 3.20L, 3.23L, 3.41L},
};

// J0(z) / J1(z) through the backward recurrence r_n = J_n / J_(n-1)
// = 1 / (2n/z - r_(n+1)), started far enough above |z|.
std::complex<ld> BesselRatio01(std::complex<ld> z) {
    const ld size = std::abs(z);
    const int top = int(size + 12 * std::cbrt(size) + 40);
    std::complex<ld> r = 0;
    for (int n = top; n >= 1; --n)
        r = ld(1) / (ld(2 * n) / z - r);
    return ld(1) / r;
}

} // namespace

bool IsCoil(const Coil& c) {
    return Positive(c.turns) && c.turns >= 1 && Positive(c.diameter) && Positive(c.length) &&
           Positive(c.wire) && c.wire < c.diameter && c.length / c.turns >= c.wire;
}

ld Pitch(const Coil& c) {
    return c.length / c.turns;
}

ld SelfCorrection(ld pitch, ld wire) {
    return 1.25L - std::log(2 * pitch / wire);
}

ld MutualCorrection(ld turns) {
    if (!(turns >= 1) || !std::isfinite(turns))
        return kNaN;
    static const ld t0 = T0(1), t1 = T1(1);
    const ld s0 = t0 - T0(turns);
    const ld s1 = t1 - T1(turns) + Coefficient(1) * (Digamma(turns) + kEulerGamma);
    return 2 * s0 - 2 * s1 / turns;
}

ld RoundWireInductance(const Coil& c) {
    if (!IsCoil(c))
        return kNaN;
    const ld sheet = reference::SingleLayer(c.diameter, c.length, c.turns);
    const ld correction = SelfCorrection(Pitch(c), c.wire) + MutualCorrection(c.turns);
    return sheet - kMu0 * (c.diameter / 2) * c.turns * correction;
}

ld LoopSelf(ld radius, ld wireRadius) {
    return kMu0 * radius * (std::log(8 * radius / wireRadius) - 1.75L);
}

ld LoopMutual(ld radius, ld distance) {
    // mu0 a ((2 - k^2) K - 2 E) / k, k^2 = 4a^2 / (4a^2 + s^2).
    const ld four = 4 * radius * radius, s2 = distance * distance;
    const ld k2 = four / (four + s2), kc2 = s2 / (four + s2);
    const reference::Elliptic e = reference::CompleteElliptic(k2, kc2);
    return kMu0 * radius * e.twoMinusK2KMinus2E / std::sqrt(k2);
}

ld LoopInductance(const Coil& c) {
    if (!IsCoil(c) || c.turns != std::floor(c.turns) || c.turns > kMaxLoops)
        return kNaN;
    const ld a = c.diameter / 2, p = Pitch(c);
    const long n = long(c.turns);
    ld mutual = 0;
    // The farthest pairs first: the small terms are summed before the large.
    for (long k = n - 1; k >= 1; --k)
        mutual += ld(n - k) * LoopMutual(a, k * p);
    return ld(n) * LoopSelf(a, c.wire / 2) + 2 * mutual;
}

ld SelfCapacitance(const Coil& c, ld formerPermittivity) {
    if (!IsCoil(c) || !(formerPermittivity >= 1))
        return kNaN;
    const ld x = c.diameter / c.length;
    const ld kc = 0.717439L * x + 0.933048L * x * std::sqrt(x) + 0.106L * x * x;
    const ld tanPsi = Pitch(c) / (kPi * c.diameter);
    return 4 * kEps0 / kPi * c.length * (1 + kc * (1 + formerPermittivity) / 2) *
           (1 + tanPsi * tanPsi);
}

ld MedhurstCapacitance(ld diameter, ld length) {
    if (!Positive(diameter) || !Positive(length))
        return kNaN;
    const ld x = length / diameter;
    // pF per cm of diameter; D in cm is 100 D, a pF is 1e-12 F.
    return (0.1126L * x + 0.08L + 0.27L / std::sqrt(x)) * (100 * diameter) * 1e-12L;
}

ld SkinDepth(ld frequency) {
    return std::sqrt(kCopperResistivity / (kPi * frequency * kMu0));
}

ld SkinFactor(ld wire, ld frequency) {
    if (!Positive(wire) || !Positive(frequency))
        return kNaN;
    return SkinRatio(wire / 2 / SkinDepth(frequency));
}

ld SkinRatio(ld x) {
    if (!(x >= 0) || std::isinf(x))
        return kNaN;
    if (x < 1e-4L)
        return 1; // the excess, x^4 / 48, is below 1e-17
    if (x > 2000) {
        // Re[(z/2) J0/J1] for large |z|: x/2 + 1/4 + 3/(32 x), the next term
        // below 1e-14 of it here.
        return x / 2 + 0.25L + 3 / (32 * x);
    }
    const std::complex<ld> z(x, -x);
    return (z / ld(2) * BesselRatio01(z)).real();
}

ld ProximityFactor(ld wireOverPitch, ld lengthOverDiameter) {
    if (!(wireOverPitch >= 0 && wireOverPitch <= 1) || !(lengthOverDiameter >= 0) ||
        std::isnan(lengthOverDiameter))
        return kNaN;
    // Rows: d/p in steps of 0.1.
    const ld rowAt = wireOverPitch * 10;
    const int row = std::min(int(rowAt), 9);
    const ld tr = rowAt - row;
    // Columns: l/D, then 1/(l/D) from 1/10 down to 0 for the last one.
    int col;
    ld tc;
    const ld x = lengthOverDiameter;
    if (x >= 10) {
        col = 10;
        tc = 1 - 10 / x; // 0 at l/D = 10, 1 at infinity
    } else {
        col = 0;
        while (col < 9 && x >= kLengthRatios[col + 1])
            ++col;
        tc = (x - kLengthRatios[col]) / (kLengthRatios[col + 1] - kLengthRatios[col]);
    }
    auto at = [&](int r, int c) { return kProximity[r][c]; };
    const ld low = at(row, col) + tc * (at(row, col + 1) - at(row, col));
    const ld high = at(row + 1, col) + tc * (at(row + 1, col + 1) - at(row + 1, col));
    return low + tr * (high - low);
}

ld WireLength(const Coil& c) {
    const ld turn = kPi * c.diameter, p = Pitch(c);
    return c.turns * std::sqrt(turn * turn + p * p);
}

ld DcResistance(const Coil& c) {
    const ld r = c.wire / 2;
    return kCopperResistivity * WireLength(c) / (kPi * r * r);
}

ld AcResistance(const Coil& c, ld frequency) {
    if (!IsCoil(c) || !Positive(frequency))
        return kNaN;
    const ld skin = SkinFactor(c.wire, frequency);
    const ld phi = ProximityFactor(c.wire / Pitch(c), c.length / c.diameter);
    return DcResistance(c) * (1 + phi * (skin - 1));
}

Figures Evaluate(const Coil& c, ld frequency) {
    Figures out{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    if (!IsCoil(c) || !Positive(frequency))
        return out;
    out.inductance = RoundWireInductance(c);
    out.capacitance = SelfCapacitance(c);
    out.resonance = 1 / (2 * kPi * std::sqrt(out.inductance * out.capacitance));
    out.dcResistance = DcResistance(c);
    out.acResistance = AcResistance(c, frequency);
    const ld ratio = frequency / out.resonance;
    const ld below = 1 - ratio * ratio;
    if (below > 0) {
        out.q = 2 * kPi * frequency * out.inductance * below / out.acResistance;
        out.effective = out.inductance / below;
    }
    return out;
}

} // namespace calc::rf

// ---- the page ------------------------------------------------------------------

namespace calc::rf {

namespace {

using fpu::Store;

// What a run keeps (TCoilRec::Own).
enum Own { kTurns, kDiameter, kLength, kWire, kMicrohenry };

constexpr const char* kOverlap = "Витки не помещаются в длину намотки";

std::optional<ModelValue> Loops(const TCoilRec& rec) {
    const Coil coil{rec.Own[kTurns], rec.Own[kDiameter], rec.Own[kLength], rec.Own[kWire]};
    const ld henry = LoopInductance(coil);
    if (!std::isfinite(henry) || !(henry > 0))
        return std::nullopt;
    return ModelValue{henry * 1e6L, rec.Own[kMicrohenry]};
}

} // namespace

void Calculate(CoilPage& page) {
    static const PageInfo& info = *FindPage("rf");
    if (!ChecksHold(page, info))
        return;
    double turns = 0, diameter = 0, length = 0, wire = 0, frequency = 0;
    if (!ReadField(page, "RfTurnsEdit", 1, turns) ||
        !ReadField(page, "RfDiamEdit", 1e-3L, diameter) ||
        !ReadField(page, "RfLengthEdit", 1e-3L, length) ||
        !ReadField(page, "RfWireEdit", 1e-3L, wire) ||
        !ReadField(page, "RfFreqEdit", 1e6L, frequency))
        return;
    if (!(turns >= 1))
        return;
    const Coil coil{turns, diameter, length, wire};
    if (!IsCoil(coil)) {
        // Every label's prefix, and in the first why.
        ShowResults(page, info,
                    {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                     std::nullopt, std::nullopt});
        page.setResult(info.results.front().name, kOverlap, std::nullopt);
        return;
    }
    fpu::Clear();
    const Figures f = Evaluate(coil, frequency);
    // Each figure kept as a double in the label's unit; an overflow on the
    // way ends the run, as on the other pages.
    auto kept = [](ld v, ld scale) -> std::optional<ld> {
        if (std::isnan(v))
            return std::nullopt;
        return ld(Store(v * scale));
    };
    const std::optional<ld> values[] = {kept(f.inductance, 1e6L), kept(f.capacitance, 1e12L),
                                        kept(f.resonance, 1e-6L), kept(f.dcResistance, 1),
                                        kept(f.acResistance, 1),  kept(f.q, 1),
                                        kept(f.effective, 1e6L)};
    const fpu::Fault fault = fpu::Raised();
    if (fault == fpu::Fault::DivisionByZero || fault == fpu::Fault::Overflow || !values[0])
        return;
    ShowResults(page, info,
                {values[0], values[1], values[2], values[3], values[4], values[5], values[6]});
    TCoilRec r;
    r.Own[kTurns] = turns;
    r.Own[kDiameter] = diameter;
    r.Own[kLength] = length;
    r.Own[kWire] = wire;
    r.Own[kMicrohenry] = double(*values[0]);
    page.resultsKept(info.id, r);
}

PageInfo Page() {
    PageInfo p{"rf",
               "ВЧ",
               {{"RfTurnsEdit", "Число витков", "10"},
                {"RfDiamEdit", "Диаметр по центрам провода, D [мм]", "10"},
                {"RfLengthEdit", "Длина намотки, l [мм]", "15"},
                {"RfWireEdit", "Диаметр провода, d [мм]", "1"},
                {"RfFreqEdit", "Частота, [МГц]", "30"}},
               {{"RfLLabel", "Индуктивность = ", "Индуктивность = ", " [мкГн]", "uH", 3},
                {"RfCLabel", "Собств. ёмкость = ", "Собств. ёмкость = ", " пФ", "pF", 3},
                {"RfSrfLabel", "Собств. резонанс = ", "Собств. резонанс = ", " МГц", "MHz", 1},
                {"RfRdcLabel", "R пост. току = ", "R пост. току = ", " Ом", "Ohm", 4},
                {"RfRacLabel", "R на частоте = ", "R на частоте = ", " Ом", "Ohm", 4},
                {"RfQLabel", "Добротность Q = ", "Добротность Q = ", "", "", 0},
                {"RfLeffLabel", "L на частоте = ", "L на частоте = ", " [мкГн]", "uH", 3}},
               false,
               &Calculate,
               "RfOutGroupBox",
               {"RfLLabel"},
               {},
               {"A coil of 20 turns of 0.8 mm wire, 12 mm across and 25 mm long, at 14 MHz",
                "rf RfTurnsEdit=20 RfDiamEdit=12 RfLengthEdit=25 RfWireEdit=0.8 RfFreqEdit=14"}};
    p.reference.model = &Loops;
    p.reference.accepts = "только при целом числе витков";
    p.reference.wholeField = "RfTurnsEdit";
    p.tab = {"rf", "ВЧ"};
    p.drawing = ":/drawings/rf.svg";
    p.drawingText = "Чертёж: однослойная катушка с размерами D, l, d и шагом p";
    p.checks = {{"RfDiamEdit", "RfWireEdit", "D должен быть больше d"}};
    p.manual = "a single-layer coil of round wire: its inductance at low frequency in µH (the "
               "current sheet less Rosa's round-wire corrections); its self-capacitance in air in "
               "pF; its self-resonant frequency in MHz; its resistance at DC and at the frequency "
               "in Ω (skin and proximity effect); its Q and its inductance at the frequency in µH "
               "(no number at the self-resonance and above).";
    return p;
}

} // namespace calc::rf
