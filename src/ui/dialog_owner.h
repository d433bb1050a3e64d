// SPDX-License-Identifier: GPL-3.0-or-later
// A modal dialog that goes with its owner window: minimised together, and
// back on screen when the owner is restored, so that a dialog nobody can see
// never holds the owner blocked.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tarvelo {

class StayWithOwner : public QObject {
public:
    // Watches both windows; owned by `dialog`.
    StayWithOwner(QWidget* dialog, QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_dialog;
    QPointer<QWidget> m_owner;
};

} // namespace tarvelo
