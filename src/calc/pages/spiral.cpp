// SPDX-License-Identifier: GPL-3.0-or-later
// The flat spiral of round wire.
//
// Loop model. Two coplanar concentric circular filaments of radii a and b
// have the mutual inductance
//   M = mu0 sqrt(a b) [(2/k - k) K(k) - (2/k) E(k)],  k^2 = 4ab / (a + b)^2,
// which, since sqrt(a b) / k = (a + b) / 2, is mu0 (a + b)/2 [(2 - k^2) K - 2 E];
// the bracket comes from the engine's AGM without cancellation, and k'^2 =
// (a - b)^2 / (a + b)^2 is formed from the difference, so that neighbouring
// turns, whose k is near 1, keep their accuracy. A ring of round wire of
// radius rho carrying a uniform (direct) current has mu0 a (ln(8a/rho) - 7/4),
// valid while rho is small beside a; its internal part (mu0 a / 4) is
// included. The model neglects the spiral's pitch angle (the turns are
// closed rings) and the frequency (no skin or proximity effect).
#include "spiral.h"

#include "calculations.h"
#include "copper.h"
#include "fpu.h"
#include "numbers.h"
#include "pages.h"
#include "reference.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace calc::spiral {

namespace {

using ld = long double;
using fpu::Store;
constexpr ld kPi = 3.141592653589793238462643383279502884L;
constexpr ld kInch = 0.0254L;

bool Accepted(const Winding& s) {
    return s.turns >= 1 && std::isfinite(s.turns) && s.inner > 0 && std::isfinite(s.inner) &&
           s.wire > 0 && std::isfinite(s.wire) && s.insulation >= 0 &&
           std::isfinite(s.insulation) && s.gap >= 0 && std::isfinite(s.gap) && s.density >= 1 &&
           std::isfinite(s.density);
}

} // namespace

long double WheelerMicrohenry(ld meanRadius, ld width, ld turns) {
    const ld r = meanRadius / kInch, w = width / kInch;
    return (r * r) * (turns * turns) / (8 * r + 11 * w);
}

std::optional<Figures> Calculate(const Winding& s) {
    if (!Accepted(s))
        return std::nullopt;
    fpu::Clear();
    Figures f{};
    const ld insulated = ld(s.wire) + 2 * ld(s.insulation);
    f.pitch = Store(insulated * s.density + s.gap);
    f.outer = Store(ld(s.inner) + 2 * insulated + 2 * (ld(s.turns) - 1) * f.pitch);
    f.meanRadius = Store((ld(s.inner) + f.outer) / 4);
    f.width = Store((ld(f.outer) - s.inner) / 2);
    f.microhenry = Store(WheelerMicrohenry(f.meanRadius, f.width, s.turns));
    f.length = Store(2 * kPi * ld(f.meanRadius) * s.turns);
    f.resistance = Store(kCopperResistivity * f.length / (kPi * ld(s.wire) * s.wire / 4));
    if (fpu::Faulted() || !std::isfinite(f.outer))
        return std::nullopt;
    return f;
}

long double LoopSelf(ld radius, ld wireRadius) {
    return reference::kMu0 * radius * (std::log(8 * radius / wireRadius) - 1.75L);
}

long double CoplanarMutual(ld a, ld b) {
    const ld sum = a + b, difference = a - b;
    const reference::Elliptic e =
        reference::CompleteElliptic(4 * a * b / (sum * sum), difference * difference / (sum * sum));
    return reference::kMu0 * sum / 2 * e.twoMinusK2KMinus2E;
}

long double LoopModel(const Winding& s) {
    constexpr ld kNaN = std::numeric_limits<ld>::quiet_NaN();
    if (!Accepted(s) || !(s.turns <= kMaxModelTurns) || s.turns != std::floor(s.turns))
        return kNaN;
    const int n = int(s.turns);
    const ld insulated = ld(s.wire) + 2 * ld(s.insulation);
    const ld pitch = insulated * s.density + s.gap;
    const ld first = ld(s.inner) / 2 + insulated / 2;
    std::vector<ld> radii(n);
    for (int i = 0; i < n; ++i)
        radii[i] = first + i * pitch;
    const ld wireRadius = ld(s.wire) / 2;
    ld self = 0, mutual = 0;
    for (int i = 0; i < n; ++i) {
        self += LoopSelf(radii[i], wireRadius);
        for (int j = i + 1; j < n; ++j)
            mutual += CoplanarMutual(radii[i], radii[j]);
    }
    return self + 2 * mutual;
}

// ---- the page ---------------------------------------------------------------

namespace {

// The record's own values.
enum Own { kTurns, kInner, kWire, kInsulation, kGap, kDensity, kFormula };

// A field that may be 0, as the gap: its text parsed and scaled, at least 0.
// The winding parameters are read so too, without the density message of
// the other pages: every edit of this page recalculates it, shown or not,
// and a file older than the page, whose parameters read as -1, would
// otherwise bring up one message per edit.
bool ReadNonNegative(CoilPage& page, std::string_view edit, ld factor, double& field) {
    const std::string text = page.editText(edit);
    if (text.empty())
        return false;
    try {
        const ld parsed = ParseNumber(text, page.decimalSeparator());
        fpu::Clear();
        const double value = Store(parsed * factor);
        if (fpu::Faulted() || !(value >= 0))
            return false;
        field = value;
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

Winding RecordWinding(const TCoilRec& rec) {
    return {rec.Own[kTurns],      rec.Own[kInner], rec.Own[kWire],
            rec.Own[kInsulation], rec.Own[kGap],   rec.Own[kDensity]};
}

std::optional<ModelValue> Model(const TCoilRec& rec) {
    const ld henry = LoopModel(RecordWinding(rec));
    if (!std::isfinite(henry) || !(henry > 0))
        return std::nullopt;
    return ModelValue{henry * 1e6L, rec.Own[kFormula]};
}

} // namespace

void SpiralCalc(CoilPage& page) {
    static const PageInfo& info = *FindPage("spiral");
    TCoilRec r;
    double turns = 0, inner = 0, gap = 0;
    if (!ReadField(page, "SpiTurnsEdit", 1, turns) ||
        !ReadField(page, "SpiInnerEdit", 0.001L, inner) ||
        !ReadField(page, "SpiDiamEdit", 0.001L, r.Diam) ||
        !ReadNonNegative(page, "SpiGapEdit", 0.001L, gap) ||
        !ReadNonNegative(page, "IsoEdit", 0.001L, r.Iso) ||
        !ReadNonNegative(page, "PlotnEdit", 1, r.Plotn) || !(r.Plotn >= 1))
        return;
    const Winding winding{turns, inner, r.Diam, r.Iso, gap, r.Plotn};
    const std::optional<Figures> f = Calculate(winding);
    if (!f)
        return;
    ShowResults(page, info,
                {f->microhenry, ld(f->outer) * 1000, ld(f->meanRadius) * 1000, ld(f->width) * 1000,
                 f->length, f->resistance});
    r.Wit = turns;
    r.L = f->microhenry;
    r.Len = f->length;
    r.Re = f->resistance;
    r.D2 = inner;
    r.Dout = f->outer;
    r.Own[kTurns] = turns;
    r.Own[kInner] = inner;
    r.Own[kWire] = r.Diam;
    r.Own[kInsulation] = r.Iso;
    r.Own[kGap] = gap;
    r.Own[kDensity] = r.Plotn;
    r.Own[kFormula] = f->microhenry;
    page.resultsKept(info.id, r);
}

PageInfo Entry() {
    PageInfo p{
        "spiral",
        "Спираль",
        {{"SpiTurnsEdit", "Число витков N", "10"},
         {"SpiInnerEdit", "Внутренний диаметр Di, [мм]", "20"},
         {"SpiDiamEdit", "Диаметр провода, [мм]", "1"},
         {"SpiGapEdit", "Зазор между витками, [мм]", "0", FieldInfo::From::Zero}},
        {{"SpiLLabel", "Индуктивность = ", "Индуктивность = ", " [мкГн]", "uH", 3},
         {"SpiOuterLabel", "Внешний диаметр Do = ", "Внешний диаметр Do = ", " мм", "mm", 2},
         {"SpiRLabel", "Средний радиус r = ", "Средний радиус r = ", " мм", "mm", 2},
         {"SpiWLabel", "Ширина намотки w = ", "Ширина намотки w = ", " мм", "mm", 2},
         {"SpiLenLabel", "Длина провода = ", "Длина провода = ", " м", "m", 2},
         {"SpiReLabel", "Сопротивление = ", "Сопротивление = ", " Ом", "Ohm", 3}},
        true,
        &SpiralCalc,
        "SpiralOutGroupBox",
        {"SpiLLabel"},
        {},
        {"A flat spiral of 10 turns of 1 mm wire around a 20 mm hole, 0,5 mm apart",
         "spiral SpiTurnsEdit=10 SpiInnerEdit=20 SpiDiamEdit=1 SpiGapEdit=0.5"},
    };
    p.reference.model = &Model;
    p.reference.accepts = "только при целом числе витков, до 1000";
    p.reference.wholeField = "SpiTurnsEdit";
    p.tab = {"flat", "Плоские"};
    p.manual = "the inductance of the flat spiral of round wire by Wheeler's formula in µH; its "
               "outer diameter, Wheeler's mean radius r and radial width w in mm (r to the middle "
               "of the winding, w from the hole's edge to the outer edge of the outermost turn, "
               "both over the insulation); the length of the wire in m; its resistance in Ω.";
    p.drawing = ":/drawings/spiral.svg";
    p.drawingText = "Чертёж: плоская спираль; r — средний радиус, w — ширина намотки";
    return p;
}

} // namespace calc::spiral
