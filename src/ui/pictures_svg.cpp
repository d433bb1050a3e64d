// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tarvelo {

QPixmap DrawPicture(const QString& svg, QSize size, qreal ratio, const QColor& background) {
    QPixmap pixmap((QSizeF(size) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(background);
    QSvgRenderer renderer(svg);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon ProgramIcon() {
    return QIcon(QStringLiteral(":/tarvelo/icon.svg"));
}

} // namespace tarvelo
