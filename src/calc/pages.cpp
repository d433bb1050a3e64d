// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages.h"

#include "calculations.h"
#include "coil_page.h"
#include "numbers.h"
#include "pages/pcb.h"
#include "pages/rf.h"
#include "pages/spiral.h"
#include "pages/toroid.h"
#include "reference.h"

#include <cmath>
#include <stdexcept>
#include <utility>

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
    return ModelCoil{&reference::WindingHenry, 2 * ld(rec.A), rec.A, rec.A, rec.Wit,
                     ld(rec.L) * 1e6L,         true};
}

// Brooks' section for another count of the same wire: d^2 in proportion to
// the turns, as the page's d and count are.
std::optional<ModelCoil> BrooksWound(const TCoilRec& rec, ld turns) {
    if (!Positive(rec.A) || !Positive(rec.Wit) || !(turns > 0))
        return std::nullopt;
    const ld d = std::sqrt(ld(rec.A) * rec.A / rec.Wit * turns);
    return ModelCoil{&reference::WindingHenry, 2 * d, d, d, turns, ld(rec.L) * 1e6L};
}

// The winding the turns were found for; the figure is the required
// inductance, read in henry.
std::optional<ModelCoil> FoundWinding(const TCoilRec& rec) {
    if (!Positive(rec.D2) || !Positive(rec.A) || !Positive(rec.Ti) || !Positive(rec.Wit))
        return std::nullopt;
    return ModelCoil{&reference::WindingHenry, rec.D2, rec.A, rec.Ti, rec.Wit,
                     ld(rec.L) * 1e6L,         true};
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
    return ModelCoil{&reference::WindingHenry, rec.D2, rec.A, thickness, turns, ld(rec.L) * 1e6L};
}

// The given winding; the figure is the inductance computed, in microhenry.
std::optional<ModelCoil> GivenWinding(const TCoilRec& rec) {
    if (!Positive(rec.D2) || !Positive(rec.A) || !Positive(rec.Ti) || !Positive(rec.Wit))
        return std::nullopt;
    return ModelCoil{&reference::WindingHenry, rec.D2, rec.A, rec.Ti, rec.Wit, rec.L};
}

// The single-layer coil; the figure in microhenry, 0 when no formula covers
// the coil.
std::optional<ModelCoil> CurrentSheet(const TCoilRec& rec) {
    if (!Positive(rec.D2) || !Positive(rec.A) || !Positive(rec.Wit))
        return std::nullopt;
    return ModelCoil{&reference::SheetHenry, rec.D2, rec.A, 0, rec.Wit, rec.L};
}

} // namespace

namespace {

std::vector<PageInfo> OriginalPages() {
    return {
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
}

// The original pages, then every other page in the order of its tab.
std::vector<PageInfo> MakePages() {
    std::vector<PageInfo> pages = OriginalPages();
    const char* const manuals[] = {
        "the number of turns; the parameter d of the Brooks coil in mm (the side of the square "
        "winding section: the bore is 2d, the outer diameter 4d); the length of the wire in m; "
        "the losses the coil's resistance causes in series with the load, in dB; the coil's "
        "resistance in Ω; the bare wire diameter in mm (given, or the one the losses allow with "
        "--attenuation).",
        "the number of turns the former needs for the required inductance; the thickness of the "
        "winding in mm; the length of the wire in m; the coil's resistance in Ω; the bare wire "
        "diameter in mm, as given.",
        "the number of turns that fit the given winding section; its inductance in µH.",
        "the inductance of the single-layer coil in µH (three decimals).",
    };
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i].manual = manuals[i];
    // The pages laid out from their entries, in the order of their tabs.
    pages.push_back(spiral::Entry());
    pages.push_back(pcb::Entry());
    pages.push_back(toroid::Page());
    pages.push_back(rf::Page());
    return pages;
}

struct Store {
    std::vector<PageInfo> pages = MakePages();
    bool read = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

} // namespace

const std::vector<PageInfo>& Pages() {
    Store& store = TheStore();
    store.read = true;
    return store.pages;
}

void testing::AddPage(PageInfo page) {
    Store& store = TheStore();
    if (store.read)
        throw std::logic_error("a page added after the catalogue was first read");
    store.pages.push_back(std::move(page));
}

const std::vector<FieldInfo>& WindingFields() {
    static const std::vector<FieldInfo> fields = {
        {"IsoEdit", "Толщина изоляции, мм", "0", FieldInfo::From::Zero},
        {"PlotnEdit", "Плотность намотки", "1", FieldInfo::From::One},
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
    for (const ChoiceInfo& c : page.choices)
        fields.push_back(ChoiceField(c));
    if (page.readsWinding)
        fields.insert(fields.end(), WindingFields().begin(), WindingFields().end());
    return fields;
}

std::vector<std::string_view> TooltipWidgets(const PageInfo& page) {
    std::vector<std::string_view> widgets{page.resultGroup};
    widgets.insert(widgets.end(), page.figures.begin(), page.figures.end());
    return widgets;
}

namespace {

std::string Capitalised(std::string_view id) {
    std::string out(id);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
        out[0] = char(out[0] - 'a' + 'A');
    return out;
}

} // namespace

std::string ComponentName(std::string_view id, Part part) {
    static const char* const suffixes[] = {"TabSheet", "PageControl", "Image", "InGroupBox",
                                           "OutGroupBox"};
    return Capitalised(id) + suffixes[int(part)];
}

std::string CaptionName(std::string_view fieldOrChoice) {
    return std::string(fieldOrChoice) + "Caption";
}

std::string RadioName(const ChoiceInfo& choice, const OptionInfo& option) {
    return std::string(choice.name) + Capitalised(option.id) + "Radio";
}

std::size_t ChosenOption(const CoilPage& page, const ChoiceInfo& choice) {
    for (std::size_t i = 0; i < choice.options.size(); ++i)
        if (page.isChecked(RadioName(choice, choice.options[i])))
            return i;
    return kNoOption;
}

const ChoiceInfo* FindChoice(const PageInfo& page, std::string_view name) {
    for (const ChoiceInfo& c : page.choices)
        if (c.name == name)
            return &c;
    return nullptr;
}

FieldInfo ChoiceField(const ChoiceInfo& choice) {
    // The caption of a choice of fields is theirs: "μ / AL".
    std::string_view caption = choice.caption;
    if (caption.empty() && !choice.options.empty())
        caption = choice.options.front().caption;
    return {choice.name, caption, choice.options.empty() ? "" : choice.options.front().id};
}

std::vector<const CrossCheck*> FailedChecks(const PageInfo& page, const CoilPage& values) {
    std::vector<const CrossCheck*> failed;
    const char separator = values.decimalSeparator();
    const auto number = [&](std::string_view field) -> std::optional<long double> {
        try {
            const std::string text = values.editText(field);
            if (text.empty())
                return std::nullopt;
            return ParseNumber(text, separator);
        } catch (const ConversionError&) {
            return std::nullopt;
        }
    };
    for (const CrossCheck& check : page.checks) {
        const std::optional<long double> greater = number(check.greater);
        const std::optional<long double> smaller = number(check.smaller);
        if (greater && smaller && !(*greater > *smaller))
            failed.push_back(&check);
    }
    return failed;
}

bool ChecksHold(CoilPage& page, const PageInfo& info) {
    const std::vector<const CrossCheck*> failed = FailedChecks(info, page);
    if (failed.empty())
        return true;
    bool first = true;
    for (const LabelInfo& label : info.results) {
        page.setResult(label.name, std::string(first ? failed.front()->message : label.prefix),
                       std::nullopt);
        first = false;
    }
    return false;
}

} // namespace calc
