// SPDX-License-Identifier: GPL-3.0-or-later
// The context menu of the numeric edits: Qt's standard menu of a line edit,
// naming only shortcuts that work there. The key filter drops Ctrl with a
// letter (it types a control character), so Qt's "Ctrl+V" beside «Вставить»
// would promise what the edit never does; the menu names another key of the
// same command instead (Shift+Ins, Ctrl+Ins, Shift+Del, and Alt+Backspace
// where the platform undoes with it) or, where there is none (Ctrl+A), no
// key at all.
#pragma once

class QLineEdit;
class QMenu;

namespace tarvelo {

// The menu for `edit`, owned by the caller.
QMenu* NumericEditMenu(QLineEdit& edit);

// Shows NumericEditMenu on a right click or the menu key in `edit`.
void UseNumericEditMenu(QLineEdit& edit);

} // namespace tarvelo
