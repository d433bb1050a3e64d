// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_placement.h"

#include <QWidget>

#include <algorithm>

namespace tarvelo {

QPoint CentredOver(const QRect& owner, const QSize& outer) {
    const int left = owner.left() + (owner.width() - outer.width()) / 2;
    const int top = owner.top() + (owner.height() - outer.height()) / 2;
    return QPoint(std::max(left, 0), std::max(top, 0));
}

void FirstShowPlacement::BeforeShow(QWidget* dialog, QWidget* owner, QSize outer) {
    if (m_placed)
        return;
    m_placed = true;
    if (!owner)
        return;
    // move() of a top-level window places its frame, so outer rectangles on
    // both sides. Moving also marks the dialog as placed, so Qt's own
    // centring on the parent stays out of the way.
    if (!outer.isValid()) {
        outer = dialog->frameGeometry().size();
        if (outer == dialog->size())
            outer += owner->frameGeometry().size() - owner->size();
    }
    dialog->move(CentredOver(owner->frameGeometry(), outer));
}

} // namespace tarvelo
