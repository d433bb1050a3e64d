// SPDX-License-Identifier: GPL-3.0-or-later
#include "toroid.h"

#include "calculations.h"
#include "copper.h"
#include "fpu.h"
#include "numbers.h"
#include "pages.h"
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace calc::toroid {

namespace {

using ld = long double;
constexpr ld kPi = 3.141592653589793238462643383279502884L;
constexpr ld kNaN = std::numeric_limits<ld>::quiet_NaN();
using reference::kMu0;

bool Positive(ld v) {
    return std::isfinite(v) && v > 0;
}

bool IsRing(const Ring& ring) {
    if (!Positive(ring.outer) || !Positive(ring.inner) || !(ring.inner < ring.outer))
        return false;
    return ring.section == Section::Round || Positive(ring.height);
}

// (x - 1)/(x + 1) for x = D/d: for a round section it is a/R.
ld Eccentricity(ld ratio) {
    return (ratio - 1) / (ratio + 1);
}

} // namespace

ld PerTurnSquared(const Ring& ring, ld mu) {
    if (!IsRing(ring) || !(mu >= 1) || !std::isfinite(mu))
        return kNaN;
    if (ring.section == Section::Rectangular)
        return kMu0 * mu * ring.height * std::log(ring.outer / ring.inner) / (2 * kPi);
    // R - sqrt(R^2 - a^2) = a^2 / (R + sqrt(R^2 - a^2)), without the
    // cancellation of a thin ring; R^2 - a^2 = D d / 4 exactly.
    const ld R = (ring.outer + ring.inner) / 4, a = (ring.outer - ring.inner) / 4;
    return kMu0 * mu * (a * a / (R + std::sqrt(ring.outer * ring.inner) / 2));
}

ld TurnsFor(ld inductance, ld perTurn) {
    if (!Positive(inductance) || !Positive(perTurn))
        return kNaN;
    return std::sqrt(inductance / perTurn);
}

ld TurnPath(const Ring& ring, ld offset) {
    if (!IsRing(ring) || !(offset >= 0))
        return kNaN;
    const ld width = (ring.outer - ring.inner) / 2;
    if (ring.section == Section::Rectangular)
        return 2 * (width + ring.height) + 2 * kPi * offset;
    return 2 * kPi * (width / 2 + offset);
}

Layers InnerLayers(ld inner, ld insulatedWire, ld turns) {
    Layers out{0, 0, false};
    if (!Positive(inner) || !Positive(insulatedWire) || !Positive(turns))
        return out;
    const ld u = inner / insulatedWire; // the hole in wire diameters
    const ld needed = std::ceil(turns);
    auto capacity = [u](ld k) { return std::floor(kPi * (u - (2 * k - 1))); };
    out.firstLayer = std::max(capacity(1), ld(0));
    // Layer by layer while it is cheap; a hole of more than 65536 layers is
    // finished by the continuous count, each floor taken as its mean loss
    // of 1/2: layers k0 + 1 .. k hold pi (u k' ...) summed in closed form.
    constexpr int kExactLayers = 65536;
    ld placed = 0;
    for (int k = 1; k <= kExactLayers; ++k) {
        const ld c = capacity(k);
        if (!(c >= 1)) {
            out.layers = k - 1;
            return out; // the hole is full
        }
        placed += c;
        if (placed >= needed) {
            out.layers = k;
            out.fits = true;
            return out;
        }
    }
    // Layers k0 + 1 .. k0 + m hold about sum (pi (u - 2k + 1) - 1/2)
    // = m (pi (u - 2 k0 - m) - 1/2); the fewest m that hold the rest.
    const ld k0 = kExactLayers, rest = needed - placed;
    const ld b = kPi * (u - 2 * k0) - 0.5L; // m (b - pi m) >= rest
    const ld disc = b * b - 4 * kPi * rest;
    const ld last = std::floor((u + 1 - 1 / kPi) / 2); // the innermost layer that holds a turn
    if (!(disc >= 0)) {
        out.layers = last;
        return out;
    }
    const ld m = std::ceil((b - std::sqrt(disc)) / (2 * kPi));
    out.layers = k0 + m;
    out.fits = out.layers <= last;
    if (!out.fits)
        out.layers = last;
    return out;
}

ld MeanPathDeviation(Section section, ld ratio) {
    if (!(ratio > 1) || !std::isfinite(ratio))
        return kNaN;
    const ld t = Eccentricity(ratio), t2 = t * t;
    if (section == Section::Round)
        return -t2 / (2 * (1 + std::sqrt(1 - t2))); // (sqrt(1 - t^2) - 1) / 2
    // 2 (x - 1) / ((x + 1) ln x) = t / atanh t; atanh(t)/t - 1 by its series
    // where it would cancel.
    ld excess;
    if (t < 0.5L) {
        excess = 0;
        ld power = t2;
        for (int n = 3; n < 200; n += 2, power *= t2) {
            const ld term = power / n;
            excess += term;
            if (term < excess * 1e-21L)
                break;
        }
    } else {
        excess = std::atanh(t) / t - 1;
    }
    return -excess / (1 + excess);
}

} // namespace calc::toroid

// ---- the page ------------------------------------------------------------------

namespace calc::toroid {

namespace {

using fpu::Store;

// What a run keeps (TCoilRec::Own).
enum Own { kRequired, kPerTurn, kTurns };

constexpr const char* kNoFit = "Обмотка не проходит в отверстие";
constexpr const char* kBelowOneTurn = "Меньше одного витка";

} // namespace

void Calculate(CoilPage& page) {
    static const PageInfo& info = *FindPage("toroid");
    if (!ChecksHold(page, info))
        return;
    const std::size_t core = ChosenOption(page, info.choices[0]);
    const std::size_t shape = ChosenOption(page, info.choices[1]);
    if (core == kNoOption || shape == kNoOption)
        return;
    const bool round = shape == 1;
    TCoilRec r;
    double outer = 0, inner = 0, height = 0, coreFigure = 0;
    if (!ReadField(page, "TorLEdit", 1e-6L, r.L) ||
        !ReadField(page, "TorOuterEdit", 1e-3L, outer) ||
        !ReadField(page, "TorInnerEdit", 1e-3L, inner) ||
        (!round && !ReadField(page, "TorHeightEdit", 1e-3L, height)) ||
        !ReadField(page, info.choices[0].options[core].field, 1, coreFigure) ||
        !ReadField(page, "TorDiamEdit", 1e-3L, r.Diam))
        return;
    // The insulation of the winding parameters, as the other pages read it;
    // the density is a multi-layer winding's and plays no part here (so a
    // settings file's missing density, "-1", shows no message for this page).
    try {
        const std::string iso = page.editText("IsoEdit");
        if (iso.empty())
            return;
        const ld parsed = ParseNumber(iso, page.decimalSeparator());
        fpu::Clear();
        r.Iso = Store(parsed * 1e-3L);
        r.Step = Store(ld(r.Diam) + 2 * ld(r.Iso)); // the insulated wire's diameter
        if (fpu::Faulted() || !(r.Iso >= 0) || !std::isfinite(r.Step))
            return;
    } catch (const ConversionError&) {
        return;
    }
    const Ring ring{outer, inner, height, round ? Section::Round : Section::Rectangular};
    fpu::Clear();
    // AL in nH per turn squared; a permeability below 1 is no core's.
    const double perTurn =
        Store(core == 0 ? PerTurnSquared(ring, coreFigure) : ld(coreFigure) * 1e-9L);
    if (fpu::Faulted() || !(perTurn > 0) || !std::isfinite(perTurn))
        return;
    r.Wit = Store(TurnsFor(r.L, perTurn));
    // The wire's centre lies half an insulated wire off the core.
    r.Len = Store(TurnPath(ring, ld(r.Iso) + ld(r.Diam) / 2) * r.Wit);
    r.Re = Store(kCopperResistivity * r.Len / (kPi * (ld(r.Diam) / 2) * (ld(r.Diam) / 2)));
    const Layers layers = InnerLayers(inner, r.Step, r.Wit);
    if (fpu::Faulted() || !std::isfinite(r.Wit))
        return;
    ShowResults(page, info,
                {r.Wit, r.Len, r.Re,
                 layers.fits && r.Wit >= 1 ? std::optional<ld>(layers.layers) : std::nullopt});
    // The last label says why it has no count.
    if (!layers.fits || r.Wit < 1)
        page.setResult(info.results.back().name, r.Wit < 1 ? kBelowOneTurn : kNoFit, std::nullopt);
    r.Own[kRequired] = r.L;
    r.Own[kPerTurn] = perTurn;
    r.Own[kTurns] = r.Wit;
    page.resultsKept(info.id, r);
}

PageInfo Page() {
    PageInfo p{"toroid",
               "Тороид",
               {{"TorLEdit", "Требуемая индуктивность, [мкГн]", "100"},
                {"TorOuterEdit", "Внешний диаметр кольца D, [мм]", "20"},
                {"TorInnerEdit", "Внутренний диаметр кольца d, [мм]", "10"},
                {"TorHeightEdit", "Высота кольца h, [мм]", "5"},
                {"TorMuEdit", "Проницаемость μ", "100"},
                {"TorAlEdit", "AL, [нГн/виток²]", "100"},
                {"TorDiamEdit", "Диаметр провода, [мм]", "1"}},
               {{"TorWLabel", "Число витков = ", "Число витков = ", "", "", 2},
                {"TorLenLabel", "Длина провода = ", "Длина провода = ", " м", "m", 2},
                {"TorReLabel", "Сопротивление = ", "Сопротивление = ", " Ом", "Ohm", 3},
                {"TorLayersLabel", "Слоёв в отверстии = ", "Слоёв в отверстии = ", "", "", 0}},
               true,
               &Calculate,
               "ToroidOutGroupBox",
               {"TorWLabel"},
               {},
               {"The turns for 470 µH on a ferrite ring of 20 x 10 x 5 mm (μ = 2000)",
                "toroid TorLEdit=470 TorMuEdit=2000 TorDiamEdit=0.3"}};
    // Shown as the result group's tooltip, and by --solve for reference_uH.
    p.reference.noModel = "значение точно для равномерной обмотки: поток через сечение взят "
                          "без приближений (по AL — как у изготовителя сердечника)";
    p.tab = {"toroid", "Тороид"};
    p.drawing = ":/drawings/toroid.svg";
    p.drawingText = "Чертёж: кольцо с размерами D, d и h";
    p.choices = {
        {"TorCore",
         "",
         {{"mu", "Проницаемость μ", "TorMuEdit"}, {"al", "AL, [нГн/виток²]", "TorAlEdit"}}},
        {"TorShape", "Сечение кольца:", {{"rect", "прямоугольное", ""}, {"round", "круглое", ""}}},
    };
    p.checks = {{"TorOuterEdit", "TorInnerEdit", "D должен быть больше d"}};
    p.manual = "the number of turns a ring needs for the required inductance (exact for a "
               "uniform winding, by μ or by the core's AL); the length of the wire in m, one "
               "turn's path round the section at the wire's centre times the turns; the winding's "
               "resistance in Ω; the layers the turns take in the hole (no number where the "
               "winding does not pass through it, or the count is below one turn).";
    return p;
}

} // namespace calc::toroid
