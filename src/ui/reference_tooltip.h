// SPDX-License-Identifier: GPL-3.0-or-later
// The tooltips of the result groups: the inductance of the page's coil by
// the reference model beside the page's own figure, and on the turns and
// former pages the turns that give the required inductance by the model.
//
// The calculations hand each page's record to the window after writing the
// labels; the text is computed once per results, when the event loop is next
// idle, and kept until the page calculates again. The same lines are the
// result group's accessible description while an accessibility client is
// active (a screen reader reads them), and close the page's copy text.
#pragma once

#include "coil_rec.h"

#include <QString>

#include <string_view>

class TMainForm;

namespace tarvelo {

// Installs the tooltips on the main window's result groups and their
// inductance or turns labels. The window owns what this creates.
void InstallReferenceTooltips(TMainForm& form);

// The lines for a page's kept record, with `separator`: the model's value
// beside the page's figure, and the exact turns where the page has them;
// empty where the model has no value.
QString ReferenceLines(std::string_view page, const calc::TCoilRec& rec, char separator);

// The lines for the page's last results in the window; empty before any.
QString ShownReferenceLines(TMainForm& form, std::string_view page);

} // namespace tarvelo
