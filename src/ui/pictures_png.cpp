// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QPainter>

#include <array>

namespace tarvelo {

namespace {

// The scales the build renders each SVG at: NAME.svg becomes NAME@1x.png,
// NAME@1.5x.png and NAME@2x.png beside it in the resources.
constexpr std::array<std::pair<qreal, const char*>, 3> kScales = {
    {{1.0, "@1x.png"}, {1.5, "@1.5x.png"}, {2.0, "@2x.png"}}};

QString Rendered(const QString& svg, const char* suffix) {
    QString name = svg;
    if (name.endsWith(QLatin1String(".svg")))
        name.chop(4);
    return name + QLatin1String(suffix);
}

} // namespace

QPixmap DrawPicture(const QString& svg, QSize size, qreal ratio, const QColor& background) {
    // The smallest rendering with at least the pixels wanted (the largest
    // when none has), drawn smoothly to the exact size.
    const char* suffix = kScales.back().second;
    for (const auto& [scale, name] : kScales) {
        if (scale >= ratio - 1e-6) {
            suffix = name;
            break;
        }
    }
    const QPixmap source(Rendered(svg, suffix));
    QPixmap pixmap((QSizeF(size) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(QPointF(0, 0), QSizeF(size)), source, QRectF(source.rect()));
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const auto& scale : kScales)
        icon.addFile(Rendered(QStringLiteral(":/tarvelo/icon.svg"), scale.second));
    return icon;
}

} // namespace tarvelo
