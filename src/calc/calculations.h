// SPDX-License-Identifier: GPL-3.0-or-later
// The original pages' calculations, their input readers, and the two steps
// every page's calculation shares: reading a field, writing the labels.
//
// Each calculation reads its page through CoilPage, fills a TCoilRec of its
// own, and writes its result labels, or nothing when an input is rejected.
// Readers and GetStep return 0 for success and -1 for failure.
#pragma once

#include "coil_page.h"
#include "coil_rec.h"
#include "fpu.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

extern const char* const kDensityMessage; // "Плотность намотки не может быть менее 1"

struct PageInfo;

// One field of a page reader: the edit's text, parsed and multiplied by
// `factor`, kept as a double in `field`; false unless it is a number greater
// than 0.
bool ReadField(CoilPage& page, std::string_view edit, long double factor, double& field);

// Writes the page's result labels in the catalogue's order, one value each:
// the label's prefix, the number and its suffix, and beside the caption the
// number it shows; a value not computed (or not finite) shows the prefix
// alone. Throws std::logic_error unless there is one value per label.
void ShowResults(CoilPage& page, const PageInfo& info,
                 std::initializer_list<std::optional<long double>> values);

int GetStep(CoilPage& page, TCoilRec& rec);

int GetOptRazmData(CoilPage& page, TCoilRec& rec);
void OptRazm(CoilPage& page); // former page ("Каркас"); may throw FloatError
void DiamRadioButtonClick(CoilPage& page);
void AttRadioButtonClick(CoilPage& page);

int GetIndData(CoilPage& page, TCoilRec& rec);
void IndCalc(CoilPage& page); // inductance page ("Индуктивность")

int GetWitData(CoilPage& page, TCoilRec& rec);
void WitCalc(CoilPage& page); // turns page ("Витки"): the search

int GetOdnoslData(CoilPage& page, TCoilRec& rec);
void OdnoslCalc(CoilPage& page); // single-layer page ("Однослойная")

} // namespace calc
