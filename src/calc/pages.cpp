#include "pages.h"

#include "calculations.h"

#include <cmath>

namespace calc {

namespace {

using ld = long double;

bool Positive(double v) {
    return std::isfinite(v) && v > 0;
}

// Brooks' proportions: a section d x d on a bore of 2d; the figure is the
// required inductance, read in henry.
std::optional<ModelCoil> BrooksCoil(const TCoilRec& rec) {
    if (!Positive(rec.A) || !Positive(rec.Wit))
        return std::nullopt;
    return ModelCoil{
        ModelCoil::Kind::MultiLayer, 2 * ld(rec.A), rec.A, rec.A, rec.Wit, ld(rec.L) * 1e6L, true};
}

// Brooks' section for another count of the same wire: d^2 in proportion to
// the turns, as the page's d and count are.
std::optional<ModelCoil> BrooksWound(const TCoilRec& rec, ld turns) {
    if (!Positive(rec.A) || !Positive(rec.Wit) || !(turns > 0))
        return std::nullopt;
    const ld d = std::sqrt(ld(rec.A) * rec.A / rec.Wit * turns);
    return ModelCoil{ModelCoil::Kind::MultiLayer, 2 * d, d, d, turns, ld(rec.L) * 1e6L};
}

// The winding the turns were found for; the figure is the required
// inductance, read in henry.
std::optional<ModelCoil> FoundWinding(const TCoilRec& rec) {
    if (!Positive(rec.D2) || !Positive(rec.A) || !Positive(rec.Ti) || !Positive(rec.Wit))
        return std::nullopt;
    return ModelCoil{
        ModelCoil::Kind::MultiLayer, rec.D2, rec.A, rec.Ti, rec.Wit, ld(rec.L) * 1e6L, true};
}

// The winding the turns search builds for another count: the same former and
// pitch, layers = turns / turns per layer, thickness = layers x pitch, each
// kept as a double as the search keeps it.
std::optional<ModelCoil> SearchWound(const TCoilRec& rec, ld turns) {
    if (!Positive(rec.D2) || !Positive(rec.A) || !Positive(rec.Step) || !(turns > 0))
        return std::nullopt;
    const double perLayer = double(ld(rec.A) / rec.Step);
    if (!Positive(perLayer))
        return std::nullopt;
    const double layers = double(turns / perLayer);
    const double thickness = double(ld(layers) * rec.Step);
    return ModelCoil{
        ModelCoil::Kind::MultiLayer, rec.D2, rec.A, thickness, turns, ld(rec.L) * 1e6L};
}

// The given winding; the figure is the inductance computed, in microhenry.
std::optional<ModelCoil> GivenWinding(const TCoilRec& rec) {
    if (!Positive(rec.D2) || !Positive(rec.A) || !Positive(rec.Ti) || !Positive(rec.Wit))
        return std::nullopt;
    return ModelCoil{ModelCoil::Kind::MultiLayer, rec.D2, rec.A, rec.Ti, rec.Wit, rec.L};
}

// The single-layer coil; the figure in microhenry, 0 when no formula covers
// the coil.
std::optional<ModelCoil> CurrentSheet(const TCoilRec& rec) {
    if (!Positive(rec.D2) || !Positive(rec.A) || !Positive(rec.Wit))
        return std::nullopt;
    return ModelCoil{ModelCoil::Kind::SingleLayer, rec.D2, rec.A, 0, rec.Wit, rec.L};
}

} // namespace

const std::vector<PageInfo>& Pages() {
    static const std::vector<PageInfo> pages = {
        {"former",
         "Каркас",
         {{"LInEdit", "Требуемая индуктивность, [мкГн]", "5100"},
          {"DiamInEdit", "Диаметр провода, [мм]", "1"},
          {"AttInEdit", "Потери, [дБ]", "1"},
          {"REdit", "Сопротивление нагрузки, [Ом]", "8"}},
         {{"WLabel", "Число витков = ", "Число витков = ", "", "", 2},
          {"ALabel", "Параметр а =", "Параметр d = ", " мм", "mm", 2},
          {"LenLabel", "Длина провода = ", "Длина провода = ", " м", "m", 2},
          {"NLabel", "Потери в катушке = ", "Потери в катушке = ", " дБ", "dB", 2},
          {"ReLabel", "Сопротивление катушки = ", "Сопротивление катушки = ", " Ом", "Ohm", 2},
          {"DLabel", "Диаметр провода = ", "Диаметр провода = ", " мм", "mm", 2}},
         true,
         &OptRazm,
         "GroupBox1",
         {"WLabel"},
         {&BrooksCoil, "", &BrooksWound},
         {"The optimal coil for 200 µH of 0.3 mm wire with a load of 50 Ω",
          "former LInEdit=200 DiamInEdit=0.3 REdit=50"}},
        {"turns",
         "Витки",
         {{"VitLEdit", "Требуемая индуктивность, [мкГн]", "5100"},
          {"VitAEdit", "Длина намотки а, [мм]", "18"},
          {"VitD2Edit", "Диаметр отверстия d2, [мм]", "36"},
          {"VitDiamEdit", "Диаметр провода, [мм]", "1"}},
         {{"WitLabel", "Число витков = ", "Число витков = ", "", "", 2},
          {"DiamLabel", "Толщина намотки = ", "Толщина намотки = ", " [мм]", "mm", 2},
          {"VitlenLabel", "Длина провода = ", "Длина провода = ", " м", "m", 2},
          {"VitReLabel", "Сопротивление катушки = ", "Сопротивление катушки = ", " Ом", "Ohm", 2},
          {"VitDLabel", "Диаметр провода = ", "Диаметр провода = ", " мм", "mm", 2}},
         true,
         &WitCalc,
         "GroupBox6",
         {"WitLabel"},
         {&FoundWinding, "", &SearchWound},
         {"The turns for 100 µH on a former of 10 mm bore, wound 10 mm long",
          "turns VitLEdit=100 VitAEdit=10 VitDiamEdit=0.5 VitD2Edit=10"}},
        {"inductance",
         "Индуктивность",
         {{"AEdit", "Длина намотки а, [мм]", "18"},
          {"TiEdit", "Толщина намотки r, [мм]", "18"},
          {"D2Edit", "Диаметр отверстия d2, [мм]", "36"},
          {"DiamEdit", "Диаметр провода, [мм]", "1"}},
         {{"WiLabel", "Число витков = ", "Число витков = ", "", "", 2},
          {"LiLabel", "Индуктивность = ", "Индуктивность = ", " [мкГн]", "uH", 2}},
         true,
         &IndCalc,
         "GroupBox5",
         {"LiLabel", "WiLabel"},
         {&GivenWinding, ""},
         {"A winding of 0.3 mm wire with 0.02 mm insulation, 10 x 5 mm on a 20 mm bore",
          "inductance AEdit=10 TiEdit=5 D2Edit=20 DiamEdit=0.3 IsoEdit=0.02"}},
        {"single",
         "Однослойная",
         {{"OdnVitEdit", "Число витков", "5"},
          {"OdnDiamEdit", "Диаметр, d [мм]", "4"},
          {"OdnLengthEdit", "Длина, L [мм]", "10"}},
         {{"IndOdnosl", "Индуктивность = ", "Индуктивность = ", " [мкГн]", "uH", 3}},
         false,
         &OdnoslCalc,
         "GroupBox10",
         {"IndOdnosl"},
         {&CurrentSheet, ""},
         {"12 turns, 8 mm across and 15,5 mm long, typed with a decimal comma",
          "single --separator , OdnVitEdit=12 OdnDiamEdit=8 OdnLengthEdit=15,5"}},
    };
    return pages;
}

const std::vector<FieldInfo>& WindingFields() {
    static const std::vector<FieldInfo> fields = {
        {"IsoEdit", "Толщина изоляции, мм", "0"},
        {"PlotnEdit", "Плотность намотки", "1"},
    };
    return fields;
}

const PageInfo* FindPage(std::string_view id) {
    for (const PageInfo& p : Pages())
        if (p.id == id)
            return &p;
    return nullptr;
}

std::vector<FieldInfo> InputFields(const PageInfo& page) {
    std::vector<FieldInfo> fields = page.fields;
    if (page.readsWinding)
        fields.insert(fields.end(), WindingFields().begin(), WindingFields().end());
    return fields;
}

std::vector<std::string_view> TooltipWidgets(const PageInfo& page) {
    std::vector<std::string_view> widgets{page.resultGroup};
    widgets.insert(widgets.end(), page.figures.begin(), page.figures.end());
    return widgets;
}

} // namespace calc
