// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations.h"

#include "copper.h"
#include "fpu.h"
#include "numbers.h"
#include "pages.h"
#include "turns_search.h"
#include "wheeler.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace calc {

const char* const kDensityMessage = "Плотность намотки не может быть менее 1";

namespace {

using ld = long double;
using fpu::Store;

constexpr ld kPi = 3.141592653589793238462643383279502884L;
constexpr ld kCopper = kCopperResistivity;
// Brooks coil: a little above 10^7.
constexpr ld kBrooksK = 10000000.17058161277327599L;

} // namespace

bool ReadField(CoilPage& page, std::string_view edit, ld factor, double& field) {
    const auto refuse = [&page, edit](Refusal why) {
        page.inputRefused(edit, why);
        return false;
    };
    const std::string text = page.editText(edit);
    if (text.empty())
        return refuse(Refusal::Empty);
    try {
        const ld parsed = ParseNumber(text, page.decimalSeparator());
        fpu::Clear();
        const double value = Store(parsed * factor);
        if (fpu::Faulted())
            return refuse(Refusal::OutOfRange);
        field = value;
        return value > 0 || refuse(Refusal::NotPositive);
    } catch (const ConversionError&) {
        return refuse(Refusal::NotANumber);
    }
}

namespace {

struct Field {
    std::string_view edit;
    ld factor;
    double TCoilRec::*member;
};

template <std::size_t N> int ReadFields(CoilPage& page, TCoilRec& rec, const Field (&fields)[N]) {
    for (const Field& f : fields)
        if (!ReadField(page, f.edit, f.factor, rec.*f.member))
            return -1;
    return 0;
}

const PageInfo& Catalogue(std::string_view id) {
    const PageInfo* info = FindPage(id);
    if (!info)
        throw std::logic_error("no page " + std::string(id) + " in the catalogue");
    return *info;
}

} // namespace

void ShowResults(CoilPage& page, const PageInfo& info,
                 std::initializer_list<std::optional<ld>> values) {
    if (values.size() != info.results.size())
        throw std::logic_error("the page " + std::string(info.id) + " writes " +
                               std::to_string(info.results.size()) + " labels");
    const char separator = page.decimalSeparator();
    // One buffer for the captions of all the labels: the page copies each.
    std::string caption;
    caption.reserve(64);
    auto label = info.results.begin();
    for (const std::optional<ld>& value : values) {
        if (!value) {
            caption.assign(label->prefix);
            page.setResult(label->name, caption, std::nullopt);
        } else {
            caption.assign(label->prefix);
            caption += FormatResult(*value, label->decimals, separator);
            caption += label->suffix;
            page.setResult(label->name, caption,
                           std::isfinite(*value) ? value : std::optional<ld>());
        }
        ++label;
    }
}

int GetStep(CoilPage& page, TCoilRec& rec) {
    const char separator = page.decimalSeparator();
    std::string_view edit = "IsoEdit";
    const auto refuse = [&page, &edit](Refusal why) {
        page.inputRefused(edit, why);
        return -1;
    };
    const std::string isoText = page.editText(edit);
    if (isoText.empty())
        return refuse(Refusal::Empty);
    try {
        const ld iso = ParseNumber(isoText, separator);
        fpu::Clear();
        rec.Iso = Store(iso * 0.001L);
        rec.Step = Store(ld(rec.Iso) * 2 + ld(rec.Diam));
        if (fpu::Faulted())
            return refuse(Refusal::OutOfRange);
        edit = "PlotnEdit";
        const std::string plotnText = page.editText(edit);
        if (plotnText.empty())
            return refuse(Refusal::Empty);
        const ld plotn = ParseNumber(plotnText, separator);
        fpu::Clear();
        rec.Plotn = Store(plotn);
        rec.Step = Store(ld(rec.Step) * ld(rec.Plotn));
        if (fpu::Faulted())
            return refuse(Refusal::OutOfRange);
    } catch (const ConversionError&) {
        return refuse(Refusal::NotANumber);
    }
    if (!(rec.Plotn >= 1)) {
        page.showMessage(kDensityMessage);
        return -1;
    }
    return 0;
}

// ---- Former page: the optimal (Brooks) coil -------------------------------

int GetOptRazmData(CoilPage& page, TCoilRec& rec) {
    static const Field fields[] = {{"REdit", 1.0L, &TCoilRec::R},
                                   {"AttInEdit", 1.0L, &TCoilRec::Att},
                                   {"DiamInEdit", 0.001L, &TCoilRec::Diam},
                                   {"LInEdit", 0.000001L, &TCoilRec::L}};
    if (ReadFields(page, rec, fields) != 0)
        return -1;
    return GetStep(page, rec);
}

void OptRazm(CoilPage& page) {
    TCoilRec r;
    if (GetOptRazmData(page, r) != 0)
        return;
    const bool diameterMode = page.isChecked("DiamRadioButton");
    const bool attenuationMode = !diameterMode && page.isChecked("AttRadioButton");

    // Each step keeps its value as a double; a fault ends the run right there
    // and goes on to the window's error box.
    auto step = [](ld value) {
        const double kept = Store(value);
        fpu::ThrowIfFaulted();
        return kept;
    };
    fpu::Clear();
    if (diameterMode) {
        const double t1 = step((ld(r.L) / 25.5L) * kBrooksK);
        const double t2 = step(Power(r.Step, 4) * t1);
        r.A = step(Power(t2, 0.2L));
    } else if (attenuationMode) {
        const double t3 = step((Power(10, 0.05L * r.Att) - 1) * r.R);
        r.A = step(std::sqrt(ld(r.L) / (8.66L * t3)));
    }
    r.Wit = step(std::sqrt(ld(r.L) / ((3 * ld(r.A)) * 8.497e-7L)));
    if (attenuationMode)
        r.Diam = step((0.841L * r.A) / std::sqrt(ld(r.Wit)));
    r.Len = step(((ld(r.A) * 3) * kPi) * r.Wit);
    r.Re = step((kCopper * r.Len) / (((ld(r.Diam) * 0.5L) * kPi) * (ld(r.Diam) * 0.5L)));
    r.Att = step(std::log10((ld(r.R) + r.Re) / r.R) * 20);

    static const PageInfo& info = Catalogue("former");
    ShowResults(page, info, {r.Wit, ld(r.A) * 1000, r.Len, r.Att, r.Re, ld(r.Diam) * 1000});
    page.resultsKept(info.id, r);
}

void DiamRadioButtonClick(CoilPage& page) {
    if (!page.isChecked("DiamRadioButton"))
        return;
    page.setEditEnabled("DiamInEdit", true);
    page.setEditEnabled("AttInEdit", false);
    OptRazm(page);
}

void AttRadioButtonClick(CoilPage& page) {
    if (!page.isChecked("AttRadioButton"))
        return;
    page.setEditEnabled("DiamInEdit", false);
    page.setEditEnabled("AttInEdit", true);
    OptRazm(page);
}

// ---- Inductance page: turns and inductance of a given winding -------------

int GetIndData(CoilPage& page, TCoilRec& rec) {
    static const Field fields[] = {{"AEdit", 0.001L, &TCoilRec::A},
                                   {"TiEdit", 0.001L, &TCoilRec::Ti},
                                   {"D2Edit", 0.001L, &TCoilRec::D2},
                                   {"DiamEdit", 0.001L, &TCoilRec::Diam}};
    if (ReadFields(page, rec, fields) != 0)
        return -1;
    return GetStep(page, rec);
}

void IndCalc(CoilPage& page) {
    TCoilRec r;
    if (GetIndData(page, r) != 0)
        return;
    // A fault ends the computation; what was computed before it is shown,
    // and a value never computed shows its label's prefix alone.
    std::optional<double> turns, inductance;
    fpu::Clear();
    do {
        r.Wit = Store((ld(r.A) * r.Ti) / (ld(r.Step) * r.Step));
        if (fpu::Faulted())
            break;
        turns = r.Wit;
        r.Dsr = Store(ld(r.D2) + r.Ti);
        const Wheeler w = MultiLayer(r.Dsr, r.Wit, r.A, r.Ti);
        if (fpu::Faulted())
            break;
        r.L = Store(ld(w.numerator) / w.denominator);
        if (fpu::Faulted())
            break;
        inductance = r.L;
    } while (false);

    static const PageInfo& info = Catalogue("inductance");
    ShowResults(page, info, {turns, inductance});
    page.resultsKept(info.id, r);
}

// ---- Turns page: the search for the turns of a required inductance --------

int GetWitData(CoilPage& page, TCoilRec& rec) {
    static const Field fields[] = {{"VitAEdit", 0.001L, &TCoilRec::A},
                                   {"VitLEdit", 0.000001L, &TCoilRec::L},
                                   {"VitDiamEdit", 0.001L, &TCoilRec::Diam},
                                   {"VitD2Edit", 0.001L, &TCoilRec::D2}};
    if (ReadFields(page, rec, fields) != 0)
        return -1;
    return GetStep(page, rec);
}

void WitCalc(CoilPage& page) {
    TCoilRec r;
    if (GetWitData(page, r) != 0)
        return;
    // The model needs a positive pitch: zero divides by zero, and a negative
    // one would never reach the band.
    if (!(r.Step > 0)) {
        page.inputRefused("IsoEdit", Refusal::NoPitch);
        return;
    }
    // A fault or a count that no longer grows ends the search quietly.
    const TurnsResult found = FindTurns({r.A, r.Step, r.D2, r.L});
    if (found.end != TurnsEnd::Found) {
        page.inputRefused("VitLEdit",
                          found.end == TurnsEnd::Fault ? Refusal::Overflow : Refusal::NoTurns);
        return;
    }
    r.Wit = found.point.wit;
    r.Ti = found.point.ti;
    r.Dsr = found.point.dsr;
    fpu::Clear();
    r.Len = Store((kPi * r.Dsr) * r.Wit);
    r.Re = Store((kCopper * r.Len) / (((0.5L * r.Diam) * kPi) * (0.5L * r.Diam)));
    if (fpu::Faulted()) {
        page.inputRefused("", Refusal::Overflow);
        return;
    }

    static const PageInfo& info = Catalogue("turns");
    ShowResults(page, info, {r.Wit, ld(r.Ti) * 1000, r.Len, r.Re, ld(r.Diam) * 1000});
    page.resultsKept(info.id, r);
}

// ---- Single-layer page ------------------------------------------------------

int GetOdnoslData(CoilPage& page, TCoilRec& rec) {
    static const Field fields[] = {{"OdnVitEdit", 1.0L, &TCoilRec::Wit},
                                   {"OdnDiamEdit", 0.001L, &TCoilRec::D2},
                                   {"OdnLengthEdit", 0.001L, &TCoilRec::A}};
    return ReadFields(page, rec, fields);
}

void OdnoslCalc(CoilPage& page) {
    TCoilRec r;
    if (GetOdnoslData(page, r) != 0)
        return;
    fpu::Clear();
    const ld rc = 100 * ld(r.D2) / 2;
    const ld a = r.A;
    auto wheeler = [&](ld denominator) {
        return Store((0.394L * (rc * rc)) * (ld(r.Wit) * r.Wit) / denominator);
    };
    std::optional<double> inductance;
    if (a > ld(r.D2) / 3) {
        inductance = wheeler(9 * rc + 1000 * a);
    } else if (ld(r.D2) / 3 > a && a > ld(r.D2) / 20) {
        const ld lc = 100 * a;
        inductance = wheeler((9 - rc / (lc * 5)) * rc + lc * 10);
    }
    if (fpu::Faulted()) {
        page.inputRefused("", Refusal::Overflow);
        return;
    }
    // No formula covers a length of exactly a third of the diameter, nor one
    // of a twentieth or less: the label then shows its prefix alone.
    static const PageInfo& info = Catalogue("single");
    ShowResults(page, info, {inductance});
    r.L = inductance.value_or(0); // kept for the reference comparison
    page.resultsKept(info.id, r);
}

} // namespace calc
