// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's dialogs appear: centred over the main window the first
// time, afterwards wherever the user left them.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tarvelo {

// Top-left of a window of outer size `outer` centred over the outer
// rectangle `owner`: integer division, each coordinate raised to 0 if
// negative.
QPoint CentredOver(const QRect& owner, const QSize& outer);

// Remembers whether a dialog has been shown; the first showing is placed
// centred over the owner, later ones are left where the window is.
class FirstShowPlacement {
public:
    // Call just before the dialog becomes visible. `outer` is the dialog's
    // outer size when the dialog knows it; otherwise its frame is taken to be
    // as wide as the owner's, since the window manager frames it only once
    // it is on screen.
    void BeforeShow(QWidget* dialog, QWidget* owner, QSize outer = QSize());

private:
    bool m_placed = false;
};

} // namespace tarvelo
