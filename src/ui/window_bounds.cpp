// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_bounds.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarvelo {

namespace {

using Wide = std::int64_t;

// An available area with exclusive right and bottom edges, in wide numbers.
struct Area {
    Wide left, top, right, bottom;
    explicit Area(const QRect& r)
        : left(r.left()), top(r.top()), right(Wide(r.left()) + r.width()),
          bottom(Wide(r.top()) + r.height()) {}
};

bool TitleReachable(Wide left, Wide top, Wide width, const Area& a) {
    if (top < a.top || top + kTitleStrip > a.bottom)
        return false;
    const Wide overlap = std::min(left + width, a.right) - std::max(left, a.left);
    return overlap >= std::min<Wide>(width, kTitleGrip);
}

// Squared distance from the middle of the title bar to the area.
Wide Distance(Wide left, Wide top, Wide width, const Area& a) {
    const Wide x = left + width / 2;
    const Wide dx = x < a.left ? a.left - x : (x >= a.right ? x - a.right + 1 : 0);
    const Wide dy = top < a.top ? a.top - top : (top >= a.bottom ? top - a.bottom + 1 : 0);
    // Each is below 2^33, so the sum of squares stays within 64 bits.
    return dx * dx + dy * dy;
}

} // namespace

QRect ReachableOuterBounds(int left, int top, int width, int height, QSize smallest,
                           const QList<QRect>& screens) {
    QList<Area> areas;
    Wide widest = 0, tallest = 0;
    for (const QRect& s : screens) {
        if (s.width() <= 0 || s.height() <= 0)
            continue;
        areas.append(Area(s));
        widest = std::max<Wide>(widest, s.width());
        tallest = std::max<Wide>(tallest, s.height());
    }
    // The layout's needs come first, even on a screen too small for them.
    auto fit = [](Wide wanted, Wide largest, Wide least) {
        if (largest > 0)
            wanted = std::min(wanted, largest);
        return std::max({wanted, least, Wide(1)});
    };
    const Wide w = fit(width, widest, smallest.width());
    const Wide h = fit(height, tallest, smallest.height());
    Wide x = left, y = top;

    // A window that had to be made smaller than asked goes wholly onto a
    // screen: its stored position belonged to a size it no longer has.
    const bool shrunk = w < width || h < height;
    if (!areas.isEmpty() &&
        (shrunk || std::none_of(areas.cbegin(), areas.cend(),
                                [&](const Area& a) { return TitleReachable(x, y, w, a); }))) {
        const Area* nearest = &areas.first();
        for (const Area& a : areas) {
            if (Distance(x, y, w, a) < Distance(x, y, w, *nearest))
                nearest = &a;
        }
        x = std::clamp(x, nearest->left, std::max(nearest->left, nearest->right - w));
        y = std::clamp(y, nearest->top, std::max(nearest->top, nearest->bottom - h));
    }
    // Without screens nothing is known but the range of QRect.
    constexpr Wide kMax = std::numeric_limits<int>::max();
    x = std::clamp(x, -kMax / 2, kMax / 2);
    y = std::clamp(y, -kMax / 2, kMax / 2);
    return QRect(int(x), int(y), int(std::min(w, kMax / 2)), int(std::min(h, kMax / 2)));
}

} // namespace tarvelo
