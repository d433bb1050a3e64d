// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures, drawn at the screen's pixels so that their line
// work stays as sharp as the text under display scaling: the pages' drawings
// and the program icon. On Linux they are drawn from their SVG files
// (pictures_svg.cpp); the Windows build has no Qt Svg and takes them from
// PNGs that the build renders from the same SVGs at 1x, 1.5x and 2x
// (pictures_png.cpp).
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace tarvelo {

// The picture of the SVG resource `svg` (":/drawings/brooks.svg"), `size`
// device-independent pixels at `ratio` device pixels each, on `background`.
QPixmap DrawPicture(const QString& svg, QSize size, qreal ratio, const QColor& background);

// The program icon, for windows and the task bar.
QIcon ProgramIcon();

} // namespace tarvelo
