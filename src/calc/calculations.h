// The four page calculations and their input readers.
//
// Each calculation reads its page through CoilPage, fills a TCoilRec of its
// own, and writes its result labels, or nothing when an input is rejected.
// Readers and GetStep return 0 for success and -1 for failure.
#pragma once

#include "coil_page.h"
#include "coil_rec.h"
#include "fpu.h"

#include <string>

namespace calc {

extern const char* const kDensityMessage; // "Плотность намотки не может быть менее 1"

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
