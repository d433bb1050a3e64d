// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of a numeric edit's context menu (edit_menu.h), shared by the
// tests of the main window and of the winding-parameters dialog: every key
// the menu names does in the edit, through its key filter, what the menu
// item does, and the menu that a right click opens is that menu.
#pragma once

#include "edit_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>

namespace edit_menu_check {

// The edit with a history to undo and to redo, "10" of "51009" selected,
// "77" on the clipboard.
inline void Prepare(QLineEdit& edit) {
    edit.setText(QStringLiteral("5100"));
    edit.setCursorPosition(4);
    edit.insert(QStringLiteral("9"));
    edit.setCursorPosition(0);
    edit.insert(QStringLiteral("8"));
    edit.undo(); // "51009": the 9 to undo, the 8 to redo
    edit.setSelection(1, 2);
    QApplication::clipboard()->setText(QStringLiteral("77"));
}

inline QStringList State(const QLineEdit& edit) {
    return {edit.text(), edit.selectedText(), QApplication::clipboard()->text()};
}

// The keys shown after the tab of each item, "" where none is.
inline QStringList ShownKeys(const QMenu& menu) {
    QStringList keys;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator())
            keys << action->text().section(QLatin1Char('\t'), 1);
    }
    return keys;
}

inline void KeysDoWhatTheItemsDo(QLineEdit& edit) {
    int withKey = 0;
    Prepare(edit);
    const int items = int(std::unique_ptr<QMenu>(tarvelo::NumericEditMenu(edit))->actions().size());
    for (int i = 0; i < items; ++i) {
        // The menu made in the state it acts on, as a right click makes it
        // (its items are enabled by what the edit can do then).
        Prepare(edit);
        QVERIFY(edit.isUndoAvailable() && edit.isRedoAvailable());
        const std::unique_ptr<QMenu> menu(tarvelo::NumericEditMenu(edit));
        QAction* action = menu->actions().at(i);
        const QString shown = action->text().section(QLatin1Char('\t'), 1);
        if (action->isSeparator() || shown.isEmpty())
            continue;
        ++withKey;
        const QKeySequence keys = QKeySequence::fromString(shown, QKeySequence::NativeText);
        QCOMPARE(keys.count(), 1);
        const QStringList before = State(edit);
        action->trigger();
        const QStringList byItem = State(edit);
        QVERIFY2(byItem != before, qPrintable(action->text()));
        Prepare(edit);
        QTest::keyClick(&edit, keys[0].key(), keys[0].keyboardModifiers());
        QCOMPARE(State(edit), byItem);
    }
    // Undo, redo, cut, copy and paste have keys that work.
    QCOMPARE(withKey, 5);
    // Qt's own keys with Ctrl and a letter do nothing here: the reason the
    // menu does not name them.
    for (const Qt::Key letter : {Qt::Key_V, Qt::Key_C, Qt::Key_X, Qt::Key_Z, Qt::Key_A}) {
        Prepare(edit);
        const QStringList before = State(edit);
        QTest::keyClick(&edit, letter, Qt::ControlModifier);
        QCOMPARE(State(edit), before);
    }
}

// A right click opens NumericEditMenu's menu, followed by the items of
// `extra` (their texts; "" for a separator).
inline void RightClickShowsTheMenu(QLineEdit& edit, const QStringList& extra = {}) {
    const std::unique_ptr<QMenu> expected(tarvelo::NumericEditMenu(edit));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&edit, &click);
    QMenu* shown = nullptr;
    QTRY_VERIFY((shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QStringList texts, expectedTexts;
    for (const QAction* a : shown->actions())
        texts << a->text();
    for (const QAction* a : expected->actions())
        expectedTexts << a->text();
    QCOMPARE(texts, expectedTexts + extra);
    QCOMPARE(ShownKeys(*shown).mid(0, ShownKeys(*expected).size()), ShownKeys(*expected));
    shown->close();
}

} // namespace edit_menu_check
