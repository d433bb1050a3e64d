// SPDX-License-Identifier: GPL-3.0-or-later
// How the window's numeric edits take the user's input: a key filter that
// lets through only what a number can hold (and types the decimal
// separator for either separator key), the same filter for an input
// method's committed text, and the write-back of a text whose separators
// were normalised, which keeps the cursor, the selection and the undo
// history of a paste or drop.
#pragma once

#include <QString>

#include <unordered_map>

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;

namespace tarvelo {

// Filters a key press in a numeric edit: true when the event is consumed
// (a character a number cannot hold is dropped, a replaced one is typed
// instead). Keys that edit or move rather than type pass.
bool FilterNumericKey(QLineEdit& edit, const QKeyEvent& key, char separator);
// The same for an input method's committed text: true when the event is
// consumed (the filtered commit has then been sent to the edit instead).
bool FilterNumericCommit(QLineEdit& edit, const QInputMethodEvent& input, char separator);

// Writes normalised texts back into their edits, and remembers each edit's
// text as its change handler last left it.
class SettledEdits {
public:
    // Gives the edit `text` (its text with the separators normalised),
    // unless it holds it already; a changed text runs the edit's change
    // handler at once.
    void settle(QLineEdit& edit, const QString& text);

private:
    void normalise(QLineEdit& edit, const QString& text);

    std::unordered_map<QLineEdit*, QString> m_settledTexts;
};

} // namespace tarvelo
