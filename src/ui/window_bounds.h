// SPDX-License-Identifier: GPL-3.0-or-later
// Usable outer bounds for a window, from whatever a settings file holds.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace tarvelo {

// The outer bounds (frame included) that a window asked to stand at `left`,
// `top` with `width` x `height` is given on a desktop whose screens offer
// the available areas `screens`:
// - the size is kept between `smallest` (what the window's layout needs)
//   and the largest available area, so the whole window fits a screen;
// - the position is kept as asked when the title bar is reachable on one
//   of the screens: the window's top edge on it, at least kTitleStrip
//   pixels above its bottom and kTitleGrip pixels of the window's width
//   (or the whole width, if less) on it. Otherwise, and when the window had
//   to be made smaller than asked, it is moved as little as it takes wholly
//   into the screen nearest to its title bar.
// Values within those ranges come back exactly; no value overflows.
QRect ReachableOuterBounds(int left, int top, int width, int height, QSize smallest,
                           const QList<QRect>& screens);

inline constexpr int kTitleStrip = 30;
inline constexpr int kTitleGrip = 100;

} // namespace tarvelo
