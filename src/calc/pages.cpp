#include "pages.h"

namespace calc {

const std::vector<PageInfo>& Pages() {
    static const std::vector<PageInfo> pages = {
        {"former",
         "Каркас",
         {{"LInEdit", "Требуемая индуктивность, [мкГн]", "5100"},
          {"DiamInEdit", "Диаметр провода, [мм]", "1"},
          {"AttInEdit", "Потери, [дБ]", "1"},
          {"REdit", "Сопротивление нагрузки, [Ом]", "8"}},
         {{"WLabel", "Число витков = ", ""},
          {"ALabel", "Параметр а =", "mm"},
          {"LenLabel", "Длина провода = ", "m"},
          {"NLabel", "Потери в катушке = ", "dB"},
          {"ReLabel", "Сопротивление катушки = ", "Ohm"},
          {"DLabel", "Диаметр провода = ", "mm"}}},
        {"turns",
         "Витки",
         {{"VitLEdit", "Требуемая индуктивность, [мкГн]", "5100"},
          {"VitAEdit", "Длина намотки а, [мм]", "18"},
          {"VitD2Edit", "Диаметр отверстия d2, [мм]", "36"},
          {"VitDiamEdit", "Диаметр провода, [мм]", "1"}},
         {{"WitLabel", "Число витков = ", ""},
          {"DiamLabel", "Толщина намотки = ", "mm"},
          {"VitlenLabel", "Длина провода = ", "m"},
          {"VitReLabel", "Сопротивление катушки = ", "Ohm"},
          {"VitDLabel", "Диаметр провода = ", "mm"}}},
        {"inductance",
         "Индуктивность",
         {{"AEdit", "Длина намотки а, [мм]", "18"},
          {"TiEdit", "Толщина намотки r, [мм]", "18"},
          {"D2Edit", "Диаметр отверстия d2, [мм]", "36"},
          {"DiamEdit", "Диаметр провода, [мм]", "1"}},
         {{"WiLabel", "Число витков = ", ""}, {"LiLabel", "Индуктивность = ", "uH"}}},
        {"single",
         "Однослойная",
         {{"OdnVitEdit", "Число витков", "5"},
          {"OdnDiamEdit", "Диаметр, d [мм]", "4"},
          {"OdnLengthEdit", "Длина, L [мм]", "10"}},
         {{"IndOdnosl", "Индуктивность = ", "uH"}}},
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

} // namespace calc
