// SPDX-License-Identifier: GPL-3.0-or-later
// What the window offers on every page besides typing: «Подобрать…» (the
// solver dialog, solve_dialog.h) and copying. Result labels can be selected
// with the mouse; their context menu, like the edits', reaches the solver,
// and copies a label or the whole page. «Опции» holds both commands with
// their keys (Ctrl+F, Ctrl+Shift+C), whichever control has the focus.
#pragma once

#include "pages.h"

#include <QString>

class TMainForm;

namespace tarvelo {

// The page as text, ready to paste: the tab's caption, each input's caption
// and text, each result label as it reads, then the reference model's lines,
// one a line, with the window's separator.
QString PageText(TMainForm& form, const calc::PageInfo& page);

// Adds the commands to the window: its «Опции» menu, the context menus of
// the result labels and groups and of the numeric edits.
void InstallPageActions(TMainForm& form);

} // namespace tarvelo
