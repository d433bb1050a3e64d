// SPDX-License-Identifier: GPL-3.0-or-later
// The planar spiral on a board.
//
// Reference model (Greenhouse, IEEE Trans. Parts, Hybrids and Packaging 10,
// 1974): the trace's middle line as straight segments. A segment's own
// inductance is Greenhouse's (after Grover) for a bar of length l and
// section w x t,
//   L = (mu0 / 2pi) l [ln(2l / (w + t)) + 0.50049 + (w + t) / (3l)].
// The mutual inductance of two segments is Neumann's integral of two
// filaments, mu0/4pi cos(eps) \int\int ds dt / R, signed by the angle eps
// between the currents. For parallel segments at distance d,
//   \int\int = G(x2 - y1) + G(x1 - y2) - G(x2 - y2) - G(x1 - y1),
//   G(z) = z asinh(z/g) - sqrt(z^2 + g^2),
// x1 < x2 and y1 < y2 the ends along the common direction, with d replaced
// by Greenhouse's geometric mean distance g of two strips of width w,
//   ln g = ln d - sum_k (w/d)^2k / (2k (2k + 1) (k + 1))
//        = ln d + [(1 + x)^2 ln(1 + x) + (1 - x)^2 ln(1 - x)] / (2 x^2) - 3/2,
// x = w/d (the series for x <= 1/2, where it converges fast; the closed
// form above). For segments at an angle (hexagon, octagon) the lines meet
// at a point O; with sigma and tau the signed distances from O along each
// current's direction and c = cos(eps),
//   \int\int = [Phi] over the four pairs of ends,
//   Phi = sigma ln(tau - sigma c + R) + tau ln(sigma - tau c + R),
// (the two logarithms of each end's coefficient as one of their ratio)
// R the distance between the two ends (each logarithm's argument, where its
// first two terms are negative, as (1 - c^2) y^2 / (R - x + y c) without
// cancellation). Perpendicular segments do not couple.
//
// A round spiral: n concentric rings at the trace's middle, each ring's own
// inductance mu0 a [ln(8a / g) - 2] with g the geometric mean distance of
// the w x t section from itself (Maxwell), the rings' mutual inductances as
// coplanar filaments (spiral.h).
//
// Neglected: the frequency (current spread evenly over the section, no skin
// or proximity effect), the width in the mutual inductance of segments at an
// angle and of rings, the board and anything beside the trace, and the
// return path from the inner end.
#include "pcb.h"

#include "calculations.h"
#include "copper.h"
#include "fpu.h"
#include "pages.h"
#include "reference.h"
#include "spiral.h"

#include <cmath>
#include <limits>
#include <string>

namespace calc::pcb {

namespace {

using ld = long double;
constexpr ld kPi = 3.141592653589793238462643383279502884L;
constexpr ld kNaN = std::numeric_limits<ld>::quiet_NaN();
// mu0 / 4pi, H/m.
constexpr ld kMu0Over4Pi = 1e-7L;

ld Pitch(const Spiral& s) {
    return ld(s.width) + s.spacing;
}

bool Valid(const Spiral& s) {
    return s.turns >= 1 && std::isfinite(s.turns) && s.outer > 0 && std::isfinite(s.outer) &&
           s.width > 0 && s.spacing > 0 && s.thickness > 0 && std::isfinite(s.width) &&
           std::isfinite(s.spacing) && std::isfinite(s.thickness);
}

bool WholeTurns(const Spiral& s) {
    return Valid(s) && s.turns <= kMaxModelTurns && s.turns == std::floor(s.turns) &&
           InnerSize(s) > 0;
}

ld Cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}

// The argument x - y c + R of Phi's logarithms.
ld LogArgument(ld x, ld y, ld c, ld R) {
    const ld direct = x - y * c;
    if (direct >= 0)
        return direct + R;
    return (1 - c * c) * y * y / (R - direct);
}

// sigma ln(x / y), nothing where sigma is 0 (whose arguments may both be 0).
ld Term(ld sigma, ld x, ld y) {
    return sigma == 0 ? 0 : sigma * std::log(x / y);
}

ld Distance(Point a, Point b) {
    const ld dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// G(z) = z asinh(z/g) - sqrt(z^2 + g^2), even in z: |z| ln((|z| + R) / g) - R.
ld G(ld z, ld g2, ld lnG) {
    const ld a = std::fabs(z);
    const ld R = std::sqrt(a * a + g2);
    return a * (std::log(a + R) - lnG) - R;
}

} // namespace

int Sides(Shape shape) {
    switch (shape) {
    case Shape::Square:
        return 4;
    case Shape::Hexagonal:
        return 6;
    case Shape::Octagonal:
        return 8;
    case Shape::Round:
        break;
    }
    return 0;
}

long double InnerSize(const Spiral& s) {
    return ld(s.outer) - 2 * ld(s.turns) * s.width - 2 * (ld(s.turns) - 1) * s.spacing;
}

std::optional<WheelerCoefficients> ModifiedWheelerCoefficients(Shape shape) {
    switch (shape) {
    case Shape::Square:
        return WheelerCoefficients{2.34L, 2.75L};
    case Shape::Hexagonal:
        return WheelerCoefficients{2.33L, 3.82L};
    case Shape::Octagonal:
        return WheelerCoefficients{2.25L, 3.55L};
    case Shape::Round:
        break;
    }
    return std::nullopt;
}

SheetCoefficients CurrentSheetCoefficients(Shape shape) {
    switch (shape) {
    case Shape::Square:
        return {1.27L, 2.07L, 0.18L, 0.13L};
    case Shape::Hexagonal:
        return {1.09L, 2.23L, 0.00L, 0.17L};
    case Shape::Octagonal:
        return {1.07L, 2.29L, 0.00L, 0.19L};
    case Shape::Round:
        break;
    }
    return {1.00L, 2.46L, 0.00L, 0.20L};
}

long double CurrentSheet(const Spiral& s) {
    const ld inner = InnerSize(s);
    if (!Valid(s) || !(inner > 0))
        return kNaN;
    const SheetCoefficients c = CurrentSheetCoefficients(s.shape);
    const ld average = (ld(s.outer) + inner) / 2;
    const ld fill = (ld(s.outer) - inner) / (ld(s.outer) + inner);
    const ld n = s.turns;
    return reference::kMu0 * n * n * average * c.c1 / 2 *
           (std::log(c.c2 / fill) + c.c3 * fill + c.c4 * fill * fill);
}

std::optional<long double> ModifiedWheeler(const Spiral& s) {
    const std::optional<WheelerCoefficients> k = ModifiedWheelerCoefficients(s.shape);
    if (!k)
        return std::nullopt;
    const ld inner = InnerSize(s);
    if (!Valid(s) || !(inner > 0))
        return kNaN;
    const ld average = (ld(s.outer) + inner) / 2;
    const ld fill = (ld(s.outer) - inner) / (ld(s.outer) + inner);
    const ld n = s.turns;
    return k->K1 * reference::kMu0 * n * n * average / (1 + k->K2 * fill);
}

long double TraceLength(const Spiral& s) {
    if (!Valid(s) || !(InnerSize(s) > 0))
        return kNaN;
    // The middle lines' apothems (radii) fall by a pitch a turn: their sum.
    const ld n = s.turns, p = Pitch(s);
    const ld first = ld(s.outer) / 2 - ld(s.width) / 2;
    const ld sum = n * first - p * n * (n - 1) / 2;
    const int m = Sides(s.shape);
    if (m == 0)
        return 2 * kPi * sum;
    // Each turn is its polygon, 2 m tan(pi/m) times its apothem around; the
    // last side of a turn gives to the next turn's first side the piece
    // p / sin(2pi/m), and the innermost turn's last side loses it.
    return 2 * m * std::tan(kPi / m) * sum - p / std::sin(2 * kPi / m);
}

long double Resistance(const Spiral& s) {
    return kCopperResistivity * TraceLength(s) / (ld(s.width) * s.thickness);
}

std::vector<Point> Vertices(const Spiral& s) {
    const int m = Sides(s.shape);
    if (m == 0 || !WholeTurns(s))
        return {};
    const int n = int(s.turns);
    const ld p = Pitch(s);
    const ld first = ld(s.outer) / 2 - ld(s.width) / 2;
    std::vector<ld> cosine(m), sine(m);
    for (int i = 0; i < m; ++i) {
        const ld angle = kPi + 2 * kPi * i / m; // outward normal of side i
        cosine[i] = std::cos(angle);
        sine[i] = std::sin(angle);
    }
    // The lines x cos(theta) + y sin(theta) = h of side i at apothem h1 and
    // of side j at h2 meet here.
    auto meet = [&](int i, ld h1, int j, ld h2) {
        const ld det = cosine[i] * sine[j] - sine[i] * cosine[j];
        return Point{(h1 * sine[j] - h2 * sine[i]) / det, (h2 * cosine[i] - h1 * cosine[j]) / det};
    };
    std::vector<Point> out;
    out.reserve(std::size_t(n) * m + 1);
    out.push_back(meet(m - 1, first, 0, first));
    for (int k = 0; k < n; ++k) {
        const ld h = first - k * p;
        for (int i = 0; i + 1 < m; ++i)
            out.push_back(meet(i, h, i + 1, h));
        out.push_back(meet(m - 1, h, 0, h - p));
    }
    // The innermost turn's last side runs against its own direction when the
    // hole is too small for it: no such trace.
    const Point a = out[out.size() - 2], b = out.back();
    const ld along = (b.x - a.x) * -sine[m - 1] + (b.y - a.y) * cosine[m - 1];
    if (!(along > 0))
        return {};
    return out;
}

long double SegmentSelf(ld length, ld width, ld thickness) {
    const ld wt = width + thickness;
    return 2 * kMu0Over4Pi * length * (std::log(2 * length / wt) + 0.50049L + wt / (3 * length));
}

long double StripGmdLog(ld distance, ld width) {
    const ld x = width / distance;
    if (x <= 0.5L) {
        const ld x2 = x * x;
        ld term = x2, sum = 0;
        for (int k = 1; k < 40; ++k) {
            sum += term / (2 * k * (2 * k + 1) * (k + 1));
            term *= x2;
            if (term < 1e-22L)
                break;
        }
        return -sum;
    }
    const ld lower = x < 1 ? (1 - x) * (1 - x) * std::log1p(-x) : 0;
    return ((1 + x) * (1 + x) * std::log1p(x) + lower) / (2 * x * x) - 1.5L;
}

long double FilamentMutual(Point p0, Point p1, Point q0, Point q1) {
    const ld la = Distance(p0, p1), lb = Distance(q0, q1);
    const Point u{(p1.x - p0.x) / la, (p1.y - p0.y) / la};
    const Point v{(q1.x - q0.x) / lb, (q1.y - q0.y) / lb};
    const ld c = u.x * v.x + u.y * v.y;
    const ld sine = Cross(u, v);
    const Point between{q0.x - p0.x, q0.y - p0.y};
    // O = p0 + sigma0 u = q0 + tau0 v.
    const ld sigma0 = Cross(between, v) / sine;
    const ld tau0 = Cross(between, u) / sine;
    ld s0 = -sigma0, s1 = la - sigma0, t0 = -tau0, t1 = lb - tau0;
    // Segments that meet at an end meet at O: there both distances are 0,
    // not what rounding leaves of them (whose logarithms' arguments would be
    // 0 with a coefficient that is not).
    if (p1.x == q0.x && p1.y == q0.y)
        s1 = t0 = 0;
    if (p0.x == q1.x && p0.y == q1.y)
        s0 = t1 = 0;
    if (p0.x == q0.x && p0.y == q0.y)
        s0 = t0 = 0;
    if (p1.x == q1.x && p1.y == q1.y)
        s1 = t1 = 0;
    // The four ends' Phi, the logarithms of each coefficient taken together:
    //   s1 ln(A11/A10) - s0 ln(A01/A00) + t1 ln(B11/B01) - t0 ln(B10/B00),
    // A_ij = A(s_i, t_j) = t_j - s_i c + R_ij, B_ij = s_i - t_j c + R_ij.
    const ld R00 = Distance(p0, q0), R01 = Distance(p0, q1), R10 = Distance(p1, q0),
             R11 = Distance(p1, q1);
    const ld integral = Term(s1, LogArgument(t1, s1, c, R11), LogArgument(t0, s1, c, R10)) -
                        Term(s0, LogArgument(t1, s0, c, R01), LogArgument(t0, s0, c, R00)) +
                        Term(t1, LogArgument(s1, t1, c, R11), LogArgument(s0, t1, c, R01)) -
                        Term(t0, LogArgument(s1, t0, c, R10), LogArgument(s0, t0, c, R00));
    return kMu0Over4Pi * c * integral;
}

namespace {

ld ParallelSum(Point p0, Point p1, Point q0, Point q1, ld g2, ld lnG) {
    const ld la = Distance(p0, p1);
    const Point u{(p1.x - p0.x) / la, (p1.y - p0.y) / la};
    const ld x1 = p0.x * u.x + p0.y * u.y, x2 = p1.x * u.x + p1.y * u.y;
    ld y1 = q0.x * u.x + q0.y * u.y, y2 = q1.x * u.x + q1.y * u.y;
    const ld sign = y2 > y1 ? 1 : -1;
    if (y2 < y1)
        std::swap(y1, y2);
    return kMu0Over4Pi * sign *
           (G(x2 - y1, g2, lnG) + G(x1 - y2, g2, lnG) - G(x2 - y2, g2, lnG) - G(x1 - y1, g2, lnG));
}

} // namespace

long double ParallelMutual(Point p0, Point p1, Point q0, Point q1, ld distance) {
    return ParallelSum(p0, p1, q0, q1, distance * distance, std::log(distance));
}

long double RectangleGmdLog(ld b, ld c) {
    const ld b2 = b * b, c2 = c * c;
    return 0.5L * std::log(b2 + c2) - b2 / (12 * c2) * std::log1p(c2 / b2) -
           c2 / (12 * b2) * std::log1p(b2 / c2) + 2 * b / (3 * c) * std::atan(c / b) +
           2 * c / (3 * b) * std::atan(b / c) - 25.0L / 12;
}

long double RingSelf(ld radius, ld width, ld thickness) {
    return reference::kMu0 * radius *
           (std::log(8 * radius) - RectangleGmdLog(width, thickness) - 2);
}

namespace {

// ---- the pair sum of a polygon spiral ----------------------------------------
//
// The model is the sum over every pair of segments a < b of the term above
// that their geometry calls for. Summed pair by pair it costs a few
// logarithms for each of (n m)^2 / 2 pairs; here the same terms are
// arranged so that what several pairs share is computed once (the tests
// keep the pair-by-pair sum and hold this one to it):
//
// - Segment (k, i) is side i of turn k: on the line of outward normal
//   pi + 2pi i/m at the apothem h_k = h_0 - k p, from -h_k tau - e to
//   h_k tau - f along it (tau = tan(pi/m)), where a turn's first side but
//   the outer one starts earlier by the jog p / sin(2pi/m) (e) and each
//   turn's last side ends earlier by it (f). Every other side is a full
//   side of its turn's polygon.
// - Parallel pairs: each term is G at four differences of the two
//   segments' ends. Those differences are sums or differences of apothems
//   times tau plus whole jogs, so a term that depends only on the distance
//   class and the jogs (|k - l| for the same side, k + l for opposite
//   sides) is computed once for its class, and the two halves of a pair
//   that are equal by G's symmetry are computed once. Directions whose
//   segments are all full sides give the same sum: it is computed for one
//   of them.
// - Pairs at an angle: the integral is
//     s1 P(a1, b) - s0 P(a0, b) + t1 P(b1, a) - t0 P(b0, a),
//   P(x, b) = ln(A(x, b1) / A(x, b0)) = ln((R0 + R1 + l) / (R0 + R1 - l))
//   the integral of 1/R along segment b (of length l) from the point x,
//   R0 and R1 its distances from b's ends: the four logarithms of
//   FilamentMutual, each a vertex's potential from a segment. A vertex's
//   potential from a segment is shared by the pairs of the two segments
//   that meet at the vertex, so each is computed once; and where the
//   vertex is a corner of a turn's polygon and the segment a full side, it
//   depends only on the two turns and the sides' offset around the polygon
//   (the polygons are concentric and turned alike): a table of those.
class PolygonSum {
public:
    PolygonSum(const Spiral& s, const std::vector<Point>& v)
        : m_(Sides(s.shape)), n_(int(s.turns)), p_(Pitch(s)),
          first_(ld(s.outer) / 2 - ld(s.width) / 2), tau_(std::tan(kPi / m_)),
          jog_(p_ / std::sin(2 * kPi / m_)), width_(s.width), v_(v), segments_(int(v.size()) - 1) {
        for (int k = 1; k < n_; ++k)
            sameSide_.push_back(Gmd(k * p_));
        for (int k = 0; k < 2 * n_ - 1; ++k)
            opposite_.push_back(Gmd(2 * first_ - k * p_));
    }

    ld Mutual() { return ParallelPairs() + AnglePairs(); }

private:
    struct GmdLog {
        ld g2, lnG;
    };
    GmdLog Gmd(ld d) const {
        const ld lnG = std::log(d) + StripGmdLog(d, width_);
        return {std::exp(2 * lnG), lnG};
    }
    ld Apothem(int k) const { return first_ - k * p_; }
    // How many jogs (0 or 1) side i of turn k starts and ends earlier.
    int StartJogs(int k, int i) const { return i == 0 && k > 0 ? 1 : 0; }
    int EndJogs(int i) const { return i == m_ - 1 ? 1 : 0; }
    bool FullDirection(int i) const { return i > 0 && i < m_ - 1; }

    // Same-side pairs of direction i, segment a of turn k and b of turn
    // l = k + j, in ParallelSum's order (b's ends projected on a's direction
    // are b's own, the currents run alike), with e and f a segment's jogs at
    // its start and its end:
    //   End_a - Start_b = (h_k + h_l) tau - (f_a - e_b) jog,
    //   End_b - Start_a = (h_k + h_l) tau - (f_b - e_a) jog,
    //   End_a - End_b = j p tau - (f_a - f_b) jog,
    //   Start_b - Start_a = j p tau + (e_a - e_b) jog.
    // The last two are the class j's own (G is even); the first two are
    // equal when the jogs are.
    ld SameSide(int i) const {
        ld sum = 0;
        for (int j = 1; j < n_; ++j) {
            const GmdLog& g = sameSide_[j - 1];
            const ld near = j * p_ * tau_;
            // G(near + q jog) for q = -1, 0, 1, computed when first needed.
            ld byJogs[3] = {kNaN, kNaN, kNaN};
            auto nearTerm = [&](int q) {
                ld& t = byJogs[q + 1];
                if (std::isnan(t))
                    t = G(near + q * jog_, g.g2, g.lnG);
                return t;
            };
            for (int k = 0; k + j < n_; ++k) {
                const int l = k + j;
                const int ea = StartJogs(k, i), fa = EndJogs(i), eb = StartJogs(l, i), fb = fa;
                const ld across = (Apothem(k) + Apothem(l)) * tau_;
                const ld far1 = G(across - (fa - eb) * jog_, g.g2, g.lnG);
                const ld far2 =
                    fa - eb == fb - ea ? far1 : G(across - (fb - ea) * jog_, g.g2, g.lnG);
                sum += far1 + far2 - nearTerm(fb - fa) - nearTerm(ea - eb);
            }
        }
        return sum;
    }

    // Opposite sides i and i + m/2, segment a of turn k on side i, b of turn
    // l on the other, at h_k + h_l: b's ends projected on a's direction are
    // -End_b < -Start_b, the current runs the other way, and
    //   End_a + End_b = (h_k + h_l) tau - (f_a + f_b) jog,
    //   -(Start_a + Start_b) = (h_k + h_l) tau + (e_a + e_b) jog,
    //   End_a + Start_b = (l - k) p tau - (f_a + e_b) jog,
    //   Start_a + End_b = (k - l) p tau - (e_a + f_b) jog.
    // The first two are the class k + l's own.
    ld Opposite(int i) const {
        const int o = i + m_ / 2;
        // G((h_0 + h_s) tau + q jog) for the class s and q = -2 ... 2.
        std::vector<ld> acrossTerms(std::size_t(2 * n_ - 1) * 5, kNaN);
        auto acrossTerm = [&](int s, int q) {
            ld& t = acrossTerms[std::size_t(s) * 5 + std::size_t(q + 2)];
            if (std::isnan(t)) {
                const GmdLog& g = opposite_[s];
                t = G((Apothem(0) + Apothem(s)) * tau_ + q * jog_, g.g2, g.lnG);
            }
            return t;
        };
        // A pair (k, l) and its mirror (l, k) share their class and, G being
        // even, the offsets of their last two terms but for the jogs:
        //   (k, l): G(x - (f_a + e_b(l)) jog), G(x + (e_a(k) + f_b) jog),
        //   (l, k): G(x + (f_a + e_b(k)) jog), G(x - (e_a(l) + f_b) jog),
        // x = (l - k) p tau; the terms whose jogs agree are computed once.
        ld sum = 0;
        for (int k = 0; k < n_; ++k)
            for (int l = k; l < n_; ++l) {
                const GmdLog& g = opposite_[k + l];
                const int fa = EndJogs(i), fb = EndJogs(o);
                const int jogs[4] = {-(fa + StartJogs(l, o)), StartJogs(k, i) + fb,
                                     fa + StartJogs(k, o), -(StartJogs(l, i) + fb)};
                const ld offset = (l - k) * p_ * tau_;
                ld term[4];
                for (int t = 0; t < 4; ++t) {
                    int same = 0;
                    while (same < t && jogs[same] != jogs[t])
                        ++same;
                    term[t] = same < t ? term[same] : G(offset + jogs[t] * jog_, g.g2, g.lnG);
                }
                sum -= acrossTerm(k + l, -fa - fb) +
                       acrossTerm(k + l, StartJogs(k, i) + StartJogs(l, o)) - term[0] - term[1];
                if (l != k)
                    sum -= acrossTerm(k + l, -fa - fb) +
                           acrossTerm(k + l, StartJogs(l, i) + StartJogs(k, o)) - term[2] - term[3];
            }
        return sum;
    }

    ld ParallelPairs() const {
        ld sum = 0, full = kNaN;
        for (int i = 0; i < m_; ++i) {
            if (!FullDirection(i))
                sum += SameSide(i);
            else {
                if (std::isnan(full))
                    full = SameSide(i);
                sum += full;
            }
        }
        if (m_ % 2 == 0) {
            full = kNaN;
            for (int i = 0; i < m_ / 2; ++i) {
                if (!FullDirection(i) || !FullDirection(i + m_ / 2))
                    sum += Opposite(i);
                else {
                    if (std::isnan(full))
                        full = Opposite(i);
                    sum += full;
                }
            }
        }
        return kMu0Over4Pi * sum;
    }

    // ---- pairs at an angle ----

    // Vertex x is corner x mod m of turn x / m but where it is the jog
    // between two turns (x = k m, k > 0); segment b is side b mod m of turn
    // b / m, a full side but where it carries a jog. Kept for each, as the
    // sums look them up for every pair.
    void Classify() {
        const int count = segments_;
        turn_.resize(count + 1);
        corner_.resize(count + 1);
        side_.resize(count);
        for (int x = 0; x <= count; ++x) {
            turn_[x] = x / m_;
            corner_[x] = x == 0 || x % m_ != 0 ? x % m_ : -1;
        }
        for (int b = 0; b < count; ++b)
            side_[b] = b == 0 || FullDirection(b % m_) ? b % m_ : -1;
    }

    // The potentials of the corners of turn k from the full sides of turn l,
    // side c + d for corner c. The corners C(k, c) lie at R_k = h_k / cos(pi/m)
    // from the centre, 2pi/m apart, so that
    //   |C(k, c) - C(l, c + d)|^2 = (R_k - R_l)^2 + 4 R_k R_l sin^2(pi d/m),
    // and a mirror through the centre takes offset d to m - 1 - d.
    void FillCornerTable() {
        table_.assign(std::size_t(n_) * n_ * m_, 0);
        std::vector<ld> radius(n_), half2(m_ + 1), distance(m_ + 1);
        for (int k = 0; k < n_; ++k)
            radius[k] = Apothem(k) / std::cos(kPi / m_);
        for (int d = 0; d <= m_; ++d) {
            const ld half = std::sin(kPi * d / m_);
            half2[d] = half * half;
        }
        for (int k = 0; k < n_; ++k)
            for (int l = 0; l < n_; ++l) {
                const ld rk = radius[k], rl = radius[l];
                for (int d = 0; d <= m_ / 2; ++d)
                    distance[d] = std::sqrt((rk - rl) * (rk - rl) + 4 * rk * rl * half2[d]);
                const ld length = 2 * Apothem(l) * tau_;
                ld* row = &table_[(std::size_t(k) * n_ + l) * m_];
                for (int d = 0; 2 * d < m_; ++d) {
                    if (k == l && d == 0)
                        continue; // the corner is an end of the side
                    const ld r = distance[d] + distance[d + 1];
                    row[d] = row[m_ - 1 - d] = std::log((r + length) / (r - length));
                }
            }
    }

    // The potential of vertex x from segment b; 0 at b's own ends, where no
    // term takes it.
    ld Potential(int x, int b) const {
        if (x == b || x == b + 1)
            return 0;
        if (corner_[x] >= 0 && side_[b] >= 0) {
            int d = side_[b] - corner_[x];
            if (d < 0)
                d += m_;
            return table_[(std::size_t(turn_[x]) * n_ + turn_[b]) * m_ + d];
        }
        const ld r = Distance(v_[x], v_[b]) + Distance(v_[x], v_[b + 1]);
        return std::log((r + length_[b]) / (r - length_[b]));
    }

    ld AnglePairs() {
        if (m_ == 4)
            return 0; // a square's sides are parallel or perpendicular
        FillCornerTable();
        Classify();
        // The offsets r = (b - a) mod m of sides at an angle: neither
        // parallel nor perpendicular.
        std::vector<int> atAngle;
        for (int r = 1; r < m_; ++r)
            if (2 * r != m_ && 4 * r != m_ && 4 * r != 3 * m_)
                atAngle.push_back(r);
        const int count = segments_;
        length_.resize(count);
        for (int a = 0; a < count; ++a)
            length_[a] = Distance(v_[a], v_[a + 1]);
        // Side i runs along (-sin, cos) of its normal pi + 2pi i/m; two
        // sides r apart meet at the angle 2pi r/m.
        std::vector<Point> unit(m_);
        std::vector<ld> cosine(m_), inverseSine(m_);
        for (int i = 0; i < m_; ++i) {
            const ld normal = kPi + 2 * kPi * i / m_, turn = 2 * kPi * i / m_;
            unit[i] = {-std::sin(normal), std::cos(normal)};
            cosine[i] = std::cos(turn);
            inverseSine[i] = 1 / std::sin(turn); // used where the sine is not 0
        }
        // start[b] and end[b]: the potentials of a's ends from b, kept from
        // one a to the next (a's end is the next segment's start);
        // column[x]: the potentials of the vertices x from a.
        std::vector<ld> start(count), end(count), column(count + 1);
        for (int b = 1; b < count; ++b)
            end[b] = Potential(0, b);
        ld sum = 0;
        for (int a = 0; a < count; ++a) {
            std::swap(start, end);
            for (int b = a + 1; b < count; ++b)
                end[b] = Potential(a + 1, b);
            for (int x = a + 2; x <= count; ++x)
                column[x] = Potential(x, a);
            const Point u = unit[a % m_];
            for (int r : atAngle)
                for (int b = a + r; b < count; b += m_) {
                    const Point w = unit[b % m_];
                    const Point between{v_[b].x - v_[a].x, v_[b].y - v_[a].y};
                    // The lines meet at O = a0 + sigma0 u = b0 + tau0 w.
                    const ld sigma0 = Cross(between, w) * inverseSine[r],
                             tau0 = Cross(between, u) * inverseSine[r];
                    ld s0 = -sigma0, s1 = length_[a] - sigma0, t0 = -tau0, t1 = length_[b] - tau0;
                    if (b == a + 1)
                        s1 = t0 = 0; // they meet at O
                    const ld integral = s1 * end[b] - s0 * start[b] + t1 * column[b + 1] -
                                        (t0 == 0 ? 0 : t0 * column[b]);
                    sum += cosine[r] * integral;
                }
        }
        return kMu0Over4Pi * sum;
    }

    const int m_, n_;
    const ld p_, first_, tau_, jog_, width_;
    const std::vector<Point>& v_;
    const int segments_;
    std::vector<GmdLog> sameSide_, opposite_;
    std::vector<ld> table_, length_;
    std::vector<int> turn_, corner_, side_;
};

} // namespace

long double Greenhouse(const Spiral& s) {
    if (!WholeTurns(s))
        return kNaN;
    const int m = Sides(s.shape);
    const int n = int(s.turns);
    const ld p = Pitch(s);
    if (m == 0) {
        const ld first = ld(s.outer) / 2 - ld(s.width) / 2;
        ld total = 0;
        for (int i = 0; i < n; ++i) {
            const ld a = first - i * p;
            total += RingSelf(a, s.width, s.thickness);
            for (int j = i + 1; j < n; ++j)
                total += 2 * spiral::CoplanarMutual(a, first - j * p);
        }
        return total;
    }
    const std::vector<Point> v = Vertices(s);
    if (v.empty())
        return kNaN;
    ld self = 0;
    for (std::size_t a = 0; a + 1 < v.size(); ++a)
        self += SegmentSelf(Distance(v[a], v[a + 1]), s.width, s.thickness);
    return self + 2 * PolygonSum(s, v).Mutual();
}

// ---- the page ---------------------------------------------------------------

namespace {

// The record's own values.
enum Own { kShape, kTurns, kOuter, kWidth, kSpacing, kThickness, kFormula };

constexpr Shape kShapes[] = {Shape::Square, Shape::Hexagonal, Shape::Octagonal, Shape::Round};

Spiral RecordSpiral(const TCoilRec& rec) {
    return {kShapes[std::size_t(rec.Own[kShape])],
            rec.Own[kTurns],
            rec.Own[kOuter],
            rec.Own[kWidth],
            rec.Own[kSpacing],
            rec.Own[kThickness]};
}

std::optional<ModelValue> Model(const TCoilRec& rec) {
    if (!(rec.Own[kTurns] >= 1))
        return std::nullopt;
    const ld henry = Greenhouse(RecordSpiral(rec));
    if (!std::isfinite(henry) || !(henry > 0))
        return std::nullopt;
    return ModelValue{henry * 1e6L, rec.Own[kFormula]};
}

const char* const kNoFit = "Витки не помещаются";
const char* const kNoRoundWheeler = "L (Уилер): нет для круга";

} // namespace

void PcbCalc(CoilPage& page) {
    static const PageInfo& info = *FindPage("pcb");
    const std::size_t shape = ChosenOption(page, info.choices.front());
    if (shape == kNoOption)
        return;
    double turns = 0, outer = 0, width = 0, spacing = 0, thickness = 0;
    if (!ReadField(page, "PcbTurnsEdit", 1, turns) ||
        !ReadField(page, "PcbOuterEdit", 0.001L, outer) ||
        !ReadField(page, "PcbWidthEdit", 0.001L, width) ||
        !ReadField(page, "PcbSpaceEdit", 0.001L, spacing) ||
        !ReadField(page, "PcbThickEdit", 0.001L, thickness) || !(turns >= 1))
        return;
    const Spiral s{kShapes[shape], turns, outer, width, spacing, thickness};
    fpu::Clear();
    const double inner = fpu::Store(InnerSize(s));
    if (fpu::Faulted())
        return;
    if (!(inner > 0)) {
        // As a failed check across fields shows it: the message in the
        // first label, the other labels' prefixes.
        bool first = true;
        for (const LabelInfo& label : info.results) {
            page.setResult(label.name, first ? kNoFit : std::string(label.prefix), std::nullopt);
            first = false;
        }
        return;
    }
    const double sheet = fpu::Store(CurrentSheet(s) * 1e6L);
    const std::optional<long double> wheeler = ModifiedWheeler(s);
    const double length = fpu::Store(TraceLength(s));
    const double resistance = fpu::Store(Resistance(s));
    if (fpu::Faulted())
        return;
    std::optional<long double> wheelerMicrohenry;
    if (wheeler)
        wheelerMicrohenry = fpu::Store(*wheeler * 1e6L);
    ShowResults(page, info,
                {ld(inner) * 1000, sheet, wheelerMicrohenry, ld(length) * 1000, resistance});
    if (!wheeler)
        page.setResult("PcbWheelerLabel", kNoRoundWheeler, std::nullopt);
    TCoilRec r;
    r.Wit = turns;
    r.L = sheet;
    r.Len = length;
    r.Re = resistance;
    r.Own[kShape] = double(shape);
    r.Own[kTurns] = turns;
    r.Own[kOuter] = outer;
    r.Own[kWidth] = width;
    r.Own[kSpacing] = spacing;
    r.Own[kThickness] = thickness;
    r.Own[kFormula] = sheet;
    page.resultsKept(info.id, r);
}

PageInfo Entry() {
    PageInfo p{
        "pcb",
        "Печатная",
        {{"PcbTurnsEdit", "Число витков n", "5"},
         {"PcbOuterEdit", "Внешний размер dвнеш, [мм]", "20"},
         {"PcbWidthEdit", "Ширина дорожки w, [мм]", "0.5"},
         {"PcbSpaceEdit", "Зазор между витками s, [мм]", "0.5"},
         {"PcbThickEdit", "Толщина меди t, [мм]", "0.035"}},
        {{"PcbInnerLabel", "dвнутр = ", "dвнутр = ", " мм", "mm", 2},
         {"PcbSheetLabel", "L (слой) = ", "L (слой) = ", " [мкГн]", "uH", 3},
         {"PcbWheelerLabel", "L (Уилер) = ", "L (Уилер) = ", " [мкГн]", "uH", 3},
         {"PcbLenLabel", "Длина = ", "Длина = ", " мм", "mm", 1},
         {"PcbReLabel", "R = ", "R = ", " Ом", "Ohm", 3}},
        false,
        &PcbCalc,
        "PcbOutGroupBox",
        {"PcbSheetLabel", "PcbWheelerLabel"},
        {},
        {"An octagonal spiral of 8 turns, 30 mm across, 0,3 mm trace and 0,2 mm spacing",
         "pcb PcbShape=oct PcbTurnsEdit=8 PcbOuterEdit=30 PcbWidthEdit=0.3 PcbSpaceEdit=0.2"},
    };
    p.reference.model = &Model;
    p.reference.accepts = "только при целом числе витков, до 200";
    p.reference.wholeField = "PcbTurnsEdit";
    p.tab = {"flat", "Плоские"};
    p.manual = "the inner size of the printed spiral in mm (across the flats of a "
               "polygon), or the message that the turns do not fit; its inductance in µH by the "
               "current-sheet expression and by the modified Wheeler expression (which has no "
               "coefficients for a round spiral: the label then says so); the length of the trace "
               "in mm; its resistance in Ω. PcbShape is one of square, hex, oct or round.";
    p.drawing = ":/drawings/pcb.svg";
    p.drawingText = "Чертёж: печатная спираль; dвнеш, dвнутр, w, s";
    p.choices = {{"PcbShape",
                  "",
                  {{"square", "квадрат", ""},
                   {"hex", "6-уг.", ""},
                   {"oct", "8-уг.", ""},
                   {"round", "круг", ""}}}};
    return p;
}

} // namespace calc::pcb
