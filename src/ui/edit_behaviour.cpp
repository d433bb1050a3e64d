// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_behaviour.h"

#include "numbers.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace tarvelo {

bool FilterNumericKey(QLineEdit& edit, const QKeyEvent& key, char separator) {
    QString text = key.text();
    const Qt::KeyboardModifiers mods = key.modifiers();
    // Ctrl with a letter types a control character (Ctrl+V is 22), whatever
    // text the platform attaches to the event.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key.key() >= Qt::Key_A &&
        key.key() <= Qt::Key_Z)
        text = QChar(char16_t(key.key() - Qt::Key_A + 1));
    if (text.isEmpty())
        return false; // arrows, Home, End, Shift+arrows...: no character
    switch (key.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false; // keys that edit or move rather than type
    default:
        break;
    }
    const char32_t typed = text.toUcs4().value(0);
    const char32_t replaced = calc::CheckKey(typed, separator);
    if (replaced == 0)
        return true;
    if (replaced == typed)
        return false;
    edit.insert(QString::fromUcs4(&replaced, 1));
    return true;
}

bool FilterNumericCommit(QLineEdit& edit, const QInputMethodEvent& input, char separator) {
    const QString commit = input.commitString();
    QString kept;
    for (const char32_t typed : commit.toUcs4()) {
        const char32_t replaced = calc::CheckKey(typed, separator);
        if (replaced != 0)
            kept += QString::fromUcs4(&replaced, 1);
    }
    if (kept == commit)
        return false;
    // The filtered commit comes back through here and passes unchanged.
    QInputMethodEvent filtered(input.preeditString(), input.attributes());
    filtered.setCommitString(kept, input.replacementStart(), input.replacementLength());
    QCoreApplication::sendEvent(&edit, &filtered);
    return true;
}

void SettledEdits::settle(QLineEdit& edit, const QString& text) {
    // An unchanged text is not set again: QLineEdit::setText would fire no
    // change, but it would move the cursor to the end and clear the
    // selection and the undo history.
    if (edit.text() != text)
        normalise(edit, text);
    m_settledTexts[&edit] = edit.text();
}

void SettledEdits::normalise(QLineEdit& edit, const QString& text) {
    const QString current = edit.text();
    // A text set by the program has no undo history; the user's paste or
    // drop has, and keeps it.
    if (!edit.isUndoAvailable() || current.size() != text.size()) {
        edit.setText(text);
        return;
    }
    // Undo or redo has brought back a text as it was before it was
    // normalised: take one more step the same way, so that one Undo takes
    // back the paste together with its normalisation (and one Redo brings
    // both back), instead of landing on a text that is normalised again at
    // once and so never leaving it.
    if (edit.isRedoAvailable()) {
        const auto settled = m_settledTexts.find(&edit);
        const bool backwards = settled != m_settledTexts.end() && settled->second == text;
        if (backwards ? edit.isUndoAvailable() : edit.isRedoAvailable()) {
            backwards ? edit.undo() : edit.redo();
            if (edit.text() != current)
                return;
        }
    }
    // Replace the span from the first to the last changed character as one
    // edit of the user's kind: it can be undone, and the cursor and the
    // selection stay where the paste left them (the length does not change).
    int first = 0;
    while (current[first] == text[first])
        ++first;
    int last = current.size() - 1;
    while (current[last] == text[last])
        --last;
    const int cursor = edit.cursorPosition();
    const int selectionStart = edit.selectionStart();
    const int selectionLength = edit.selectionLength();
    edit.setSelection(first, last - first + 1);
    edit.insert(text.mid(first, last - first + 1)); // fires the change once
    if (edit.text() != text)
        return; // a nested handler has changed it since
    if (selectionLength > 0 && selectionStart == cursor)
        edit.setSelection(selectionStart + selectionLength, -selectionLength);
    else if (selectionLength > 0)
        edit.setSelection(selectionStart, selectionLength);
    else
        edit.setCursorPosition(cursor);
}

} // namespace tarvelo
