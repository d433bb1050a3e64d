#include "pages.h"

#include "calculations.h"

namespace calc {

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
         &OptRazm},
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
         &WitCalc},
        {"inductance",
         "Индуктивность",
         {{"AEdit", "Длина намотки а, [мм]", "18"},
          {"TiEdit", "Толщина намотки r, [мм]", "18"},
          {"D2Edit", "Диаметр отверстия d2, [мм]", "36"},
          {"DiamEdit", "Диаметр провода, [мм]", "1"}},
         {{"WiLabel", "Число витков = ", "Число витков = ", "", "", 2},
          {"LiLabel", "Индуктивность = ", "Индуктивность = ", " [мкГн]", "uH", 2}},
         true,
         &IndCalc},
        {"single",
         "Однослойная",
         {{"OdnVitEdit", "Число витков", "5"},
          {"OdnDiamEdit", "Диаметр, d [мм]", "4"},
          {"OdnLengthEdit", "Длина, L [мм]", "10"}},
         {{"IndOdnosl", "Индуктивность = ", "Индуктивность = ", " [мкГн]", "uH", 3}},
         false,
         &OdnoslCalc},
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

} // namespace calc
