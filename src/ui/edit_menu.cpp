// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

namespace tarvelo {

namespace {

// The commands of a line edit's menu that have keys.
constexpr QKeySequence::StandardKey kCommands[] = {
    QKeySequence::Undo,  QKeySequence::Redo,   QKeySequence::Cut,       QKeySequence::Copy,
    QKeySequence::Paste, QKeySequence::Delete, QKeySequence::SelectAll,
};

// Ctrl with a letter (Alt not held) types a control character, which the
// key filter of the numeric edits drops before the edit sees the key.
bool DroppedByKeyFilter(const QKeySequence& keys) {
    if (keys.count() != 1)
        return true;
    const QKeyCombination key = keys[0];
    const Qt::KeyboardModifiers mods = key.keyboardModifiers();
    return (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key.key() >= Qt::Key_A &&
           key.key() <= Qt::Key_Z;
}

// F13 and above are the extra keys of a few keyboards (Sun's Undo, Copy,
// Paste...), which the usual PC keyboard lacks: no key to name.
bool RareKey(const QKeySequence& keys) {
    const Qt::Key key = keys[0].key();
    return key >= Qt::Key_F13 && key <= Qt::Key_F35;
}

int ModifierCount(const QKeySequence& keys) {
    const Qt::KeyboardModifiers mods = keys[0].keyboardModifiers();
    int count = 0;
    for (const Qt::KeyboardModifier m :
         {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
        count += (mods & m) ? 1 : 0;
    return count;
}

// The key shown beside a command whose menu text names `shown`: of the
// command's keys on this platform that the filter lets through, the one with
// the fewest modifiers (Shift+Ins before Ctrl+Shift+Ins), or none.
QString WorkingKey(const QKeySequence& shown) {
    for (const QKeySequence::StandardKey command : kCommands) {
        const QList<QKeySequence> keys = QKeySequence::keyBindings(command);
        if (!keys.contains(shown))
            continue;
        const QKeySequence* best = nullptr;
        for (const QKeySequence& key : keys) {
            if (DroppedByKeyFilter(key) || RareKey(key))
                continue;
            if (!best || ModifierCount(key) < ModifierCount(*best))
                best = &key;
        }
        return best ? best->toString(QKeySequence::NativeText) : QString();
    }
    return DroppedByKeyFilter(shown) || RareKey(shown) ? QString()
                                                       : shown.toString(QKeySequence::NativeText);
}

} // namespace

QMenu* NumericEditMenu(QLineEdit& edit) {
    QMenu* menu = edit.createStandardContextMenu();
    // Qt writes an action's key after a tab in its text.
    for (QAction* action : menu->actions()) {
        const QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        const QString key =
            WorkingKey(QKeySequence::fromString(text.mid(tab + 1), QKeySequence::NativeText));
        action->setText(key.isEmpty() ? text.left(tab) : text.left(tab + 1) + key);
    }
    return menu;
}

void UseNumericEditMenu(QLineEdit& edit) {
    edit.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&edit, &QWidget::customContextMenuRequested, &edit,
                     [&edit](const QPoint& position) {
                         QMenu* menu = NumericEditMenu(edit);
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         menu->popup(edit.mapToGlobal(position));
                     });
}

} // namespace tarvelo
