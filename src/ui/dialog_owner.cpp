// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_owner.h"

#include <QEvent>
#include <QWidget>

namespace tarvelo {

StayWithOwner::StayWithOwner(QWidget* dialog, QWidget* owner)
    : QObject(dialog), m_dialog(dialog), m_owner(owner) {
    dialog->installEventFilter(this);
    if (owner)
        owner->installEventFilter(this);
}

bool StayWithOwner::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::WindowStateChange || !m_owner || !m_dialog->isVisible())
        return QObject::eventFilter(watched, event);
    // Many window managers minimise a dialog's owner with it and restore
    // both together; where one minimises the dialog alone, the program does
    // it.
    if (watched == m_dialog && m_dialog->isMinimized() && !m_owner->isMinimized())
        m_owner->showMinimized();
    else if (watched == m_owner && !m_owner->isMinimized() && m_dialog->isMinimized()) {
        m_dialog->showNormal();
        m_dialog->raise();
        m_dialog->activateWindow();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarvelo
