// SPDX-License-Identifier: GPL-3.0-or-later
#include "solve.h"

#include "numbers.h"
#include "pages.h"
#include "reference.h"
#include "turns_search.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace calc {

namespace {

using ld = long double;

// Two values closer than this (relative) count as equal when the direction
// is judged: the page formulas round each result to a double.
constexpr ld kNoise = 1e-13L;
// A search that has not ended after this many evaluations gives up as
// not monotone; bisection alone needs about 2200 over every double.
constexpr int kMaxEvaluations = 4000;

bool Adjacent(double a, double b) {
    return std::nextafter(a, std::numeric_limits<double>::infinity()) >= b;
}

// The point between a < b that a bisection takes: the geometric mean while
// the two are far apart, the arithmetic one when they are close, a sixteenth
// of b above 0.
double Middle(double a, double b) {
    if (a == 0)
        return b / 16;
    if (b > 4 * a)
        return std::sqrt(a) * std::sqrt(b);
    return a + (b - a) / 2;
}

class Search {
public:
    Search(const SolveFunction& f, ld target, SolveRange range, const SolveOptions& options)
        : m_f(f), m_target(target), m_range(range), m_options(options) {}

    struct Point {
        double x;
        ld f;
    };

    // The value at x; every value is checked against those seen before.
    std::optional<ld> eval(double x) {
        ++m_evaluations;
        std::optional<ld> v = m_f(x);
        if (!v || !std::isfinite(*v))
            return std::nullopt;
        insert({x, *v});
        return v;
    }

    bool close(ld v, ld tolerance) const {
        return std::fabs(v - m_target) <= tolerance * std::fabs(m_target) ||
               (m_target == 0 && v == 0);
    }
    bool close(ld v) const { return close(v, m_options.tolerance); }
    // Below (-1), at (0) or above (+1) the target.
    int side(ld v) const { return v < m_target ? -1 : (v > m_target ? 1 : 0); }

    bool broken() const { return m_broken.has_value(); }
    // Two neighbouring values lie on either side of the target, or on it.
    bool crosses() const {
        for (std::size_t i = 0; i + 1 < m_points.size(); ++i)
            if (side(m_points[i].f) * side(m_points[i + 1].f) <= 0)
                return true;
        return false;
    }
    ld valueAt(double x) const {
        for (const Point& p : m_points)
            if (p.x == x)
                return p.f;
        return std::numeric_limits<ld>::quiet_NaN();
    }
    int evaluations() const { return m_evaluations; }
    int direction() const { return m_direction; }
    const std::vector<Point>& points() const { return m_points; }

    SolveResult result(SolveEnd end, double x, ld value) const {
        SolveResult r;
        r.end = end;
        r.x = x;
        r.value = value;
        r.evaluations = m_evaluations;
        r.flat = end == SolveEnd::Unreachable && m_direction == 0;
        return r;
    }
    SolveResult notMonotone() const {
        SolveResult r = result(SolveEnd::NotMonotone, m_broken->first.x, m_broken->first.f);
        r.other = m_broken->second.x;
        r.otherValue = m_broken->second.f;
        return r;
    }
    SolveResult jump(const Point& a, const Point& b) const {
        const bool aNearer = std::fabs(a.f - m_target) <= std::fabs(b.f - m_target);
        const Point& near = aNearer ? a : b;
        const Point& far = aNearer ? b : a;
        if (close(near.f, m_options.adjacentTolerance))
            return result(SolveEnd::Found, near.x, near.f);
        SolveResult r = result(SolveEnd::Unreachable, near.x, near.f);
        r.other = far.x;
        r.otherValue = far.f;
        r.jump = true;
        return r;
    }

    // Evaluates `count` points evenly spread between x and y, on the
    // logarithm where the two are far apart; stops once two values break the
    // direction.
    void scan(double x, double y, int count) {
        const double lo = std::min(x, y), hi = std::max(x, y);
        const bool logX = lo > 0 && hi > 4 * lo;
        const ld ulo = logX ? std::log(ld(lo)) : ld(lo), uhi = logX ? std::log(ld(hi)) : ld(hi);
        for (int i = 1; i <= count && !broken(); ++i) {
            const ld u = ulo + (uhi - ulo) * i / (count + 1);
            const double v = double(logX ? std::exp(u) : u);
            if (v > lo && v < hi)
                eval(v);
        }
    }

    // Regula falsi between two points on either side of the target, on the
    // logarithms where both arguments and all values are positive.
    double interpolate(const Point& a, ld ga, const Point& b, ld gb) const {
        const bool logX = a.x > 0;
        const ld ua = logX ? std::log(ld(a.x)) : ld(a.x);
        const ld ub = logX ? std::log(ld(b.x)) : ld(b.x);
        const ld u = ua + (ub - ua) * (ga / (ga - gb));
        return double(logX ? std::exp(u) : u);
    }
    // The distance to the target on the scale interpolate() uses.
    ld gap(ld v, const Point& a, const Point& b) const {
        if (m_target > 0 && a.f > 0 && b.f > 0 && v > 0)
            return std::log(v) - std::log(m_target);
        return v - m_target;
    }

private:
    void insert(const Point& p) {
        auto at = std::lower_bound(m_points.begin(), m_points.end(), p.x,
                                   [](const Point& q, double x) { return q.x < x; });
        if (at != m_points.end() && at->x == p.x)
            return;
        m_points.insert(at, p);
        check();
    }
    static bool equal(ld a, ld b) {
        return std::fabs(a - b) <= kNoise * std::max(std::fabs(a), std::fabs(b));
    }
    void check() {
        for (std::size_t i = 0; i + 1 < m_points.size() && !m_broken; ++i) {
            const Point& a = m_points[i];
            const Point& b = m_points[i + 1];
            if (equal(a.f, b.f))
                continue;
            const int d = b.f > a.f ? 1 : -1;
            if (m_direction == 0)
                m_direction = d;
            else if (d != m_direction)
                m_broken = std::make_pair(a, b);
        }
    }

    const SolveFunction& m_f;
    ld m_target;
    SolveRange m_range;
    SolveOptions m_options;
    std::vector<Point> m_points; // every value seen, by argument
    int m_direction = 0;         // +1 rising, -1 falling, 0 not yet seen
    std::optional<std::pair<Point, Point>> m_broken;
    int m_evaluations = 0;
};

using Point = Search::Point;

} // namespace

namespace {

SolveResult Bracketed(const SolveFunction& f, ld target, double start, SolveRange range,
                      const SolveOptions& options) {
    Search s(f, target, range, options);
    const double lo = range.lo, hi = range.hi;
    double x0 = std::clamp(start, lo, hi);
    if (!std::isfinite(x0))
        x0 = hi;

    // A first point with a value: the start, or the nearest of points
    // spreading from it by factors that square at every step.
    std::optional<ld> f0 = s.eval(x0);
    for (ld factor = 2; !f0 && factor < LDBL_MAX / 4; factor *= factor) {
        for (double x : {double(std::min(ld(hi), x0 * factor)), double(x0 / factor)}) {
            x = std::clamp(x, lo, hi);
            if (!f0 && (f0 = s.eval(x)))
                x0 = x;
        }
        if (x0 * factor >= hi && x0 / factor <= lo)
            break;
    }
    if (!f0) {
        for (double x : {lo, hi})
            if (!f0 && (f0 = s.eval(x)))
                x0 = x;
        if (!f0)
            return s.result(SolveEnd::NoValue, x0, 0);
    }
    if (s.close(*f0))
        return s.result(SolveEnd::Found, x0, *f0);

    // The second point: where a value ~ x^slope would meet the target, at
    // most a factor 16 away; else twice the start (half at the top).
    double x1 = x0 * 2;
    if (options.slope != 0 && target > 0 && *f0 > 0) {
        const ld ratio = std::clamp(std::pow(target / *f0, 1 / options.slope), 1 / 16.0L, 16.0L);
        x1 = double(std::clamp(x0 * ratio, ld(lo), ld(hi)));
    }
    if (x0 == 0)
        x1 = std::min(hi, 1.0);
    if (!(x1 <= hi))
        x1 = x0 / 2;
    x1 = std::clamp(x1, lo, hi);
    if (x1 == x0)
        x1 = x0 < hi ? std::nextafter(x0, hi) : std::nextafter(x0, lo);

    // Widen until two neighbouring values lie on either side of the target:
    // each step from the outermost point goes 20 % past where the line
    // through the two outermost values meets the target, at least a 1024th
    // of the step before and at most 16 times as far (on the logarithm of x).
    bool triedOther = false;
    std::optional<ld> f1 = s.eval(x1);
    double from = x0, to = x1; // the last step, to the outermost point `to`
    bool toHasValue = f1.has_value();
    while (true) {
        if (s.broken())
            return s.notMonotone();
        const std::vector<Point>& pts = s.points();
        // A pair of neighbours around the target ends the widening.
        std::optional<std::pair<Point, Point>> pair;
        for (std::size_t i = 0; i + 1 < pts.size() && !pair; ++i)
            if (s.side(pts[i].f) * s.side(pts[i + 1].f) <= 0)
                pair = std::make_pair(pts[i], pts[i + 1]);
        for (const Point& p : pts)
            if (s.close(p.f))
                return s.result(SolveEnd::Found, p.x, p.f);
        if (pair) {
            // ---- Narrowing the bracket -------------------------------------
            Point a = pair->first, b = pair->second;
            // The scale of the distances stays that of the first pair: every
            // later value lies between its two.
            const Point first = a, second = b;
            ld ga = s.gap(a.f, first, second), gb = s.gap(b.f, first, second);
            int lastSide = 0;
            ld nearest = std::min(std::fabs(ga), std::fabs(gb));
            int slow = 0;
            while (true) {
                if (s.broken())
                    return s.notMonotone();
                if (Adjacent(a.x, b.x) || s.evaluations() > kMaxEvaluations)
                    return s.jump(a, b);
                double x = slow >= 2 ? Middle(a.x, b.x) : s.interpolate(a, ga, b, gb);
                if (!(x > a.x && x < b.x))
                    x = Middle(a.x, b.x);
                if (!(x > a.x && x < b.x))
                    return s.jump(a, b);
                std::optional<ld> fx = s.eval(x);
                // No value here: look for one on either side, halving towards
                // the ends; none at all means the target lies in a gap.
                for (double left = x, right = x; !fx;) {
                    const double l = Middle(a.x, left), r = Middle(right, b.x);
                    const bool leftOpen = l > a.x && l<left, rightOpen = r> right && r < b.x;
                    if (!leftOpen && !rightOpen)
                        return s.jump(a, b);
                    if (leftOpen && (fx = s.eval(l)))
                        x = l;
                    else if (rightOpen && (fx = s.eval(r)))
                        x = r;
                    left = l;
                    right = r;
                    if (s.evaluations() > kMaxEvaluations)
                        return s.jump(a, b);
                }
                if (s.broken())
                    return s.notMonotone();
                if (s.close(*fx))
                    return s.result(SolveEnd::Found, x, *fx);
                const Point p{x, *fx};
                const ld gx = s.gap(p.f, first, second);
                // Illinois: an end kept twice running counts half as far.
                if (s.side(p.f) == s.side(a.f)) {
                    a = p;
                    ga = gx;
                    if (lastSide == -1)
                        gb /= 2;
                    lastSide = -1;
                } else {
                    b = p;
                    gb = gx;
                    if (lastSide == 1)
                        ga /= 2;
                    lastSide = 1;
                }
                // Halving steps while regula falsi does not halve the
                // distance to the target.
                slow = std::fabs(gx) > nearest / 2 ? slow + 1 : 0;
                nearest = std::min(nearest, std::fabs(gx));
            }
        }

        // ---- Widening --------------------------------------------------
        // All values on one side: move towards the target on the side of the
        // argument the direction gives; with no direction yet, onwards.
        int towards = to > from ? 1 : -1; // +1 up, -1 down
        if (s.direction() != 0 && !pts.empty())
            towards = s.direction() * s.side(pts.front().f) > 0 ? -1 : 1;
        if (!toHasValue) {
            // The values end between `from` and `to`: close in on the edge.
            double valued = from, hole = to;
            const double edgeFrom = from;
            while (true) {
                const double lower = std::min(valued, hole), upper = std::max(valued, hole);
                if (Adjacent(lower, upper) || s.evaluations() > kMaxEvaluations)
                    break;
                const double m = Middle(lower, upper);
                if (!(m > lower && m < upper))
                    break;
                const std::optional<ld> fm = s.eval(m);
                if (s.broken())
                    return s.notMonotone();
                if (!fm) {
                    hole = m;
                    continue;
                }
                valued = m;
                if (s.close(*fm) || s.side(*fm) != s.side(*f0))
                    break;
            }
            toHasValue = true; // the edge is known; widen from the points with values
            if (s.crosses())
                continue;
            const int holeSide = hole > valued ? 1 : -1;
            if (s.direction() != 0) {
                const int wanted = s.direction() * s.side(s.points().front().f) > 0 ? -1 : 1;
                if (wanted != holeSide)
                    continue;
                // The values may start again beyond a gap: look further out
                // by factors that square at every step.
                const double end = holeSide > 0 ? hi : lo;
                bool beyond = false;
                for (ld factor = 2; !beyond && hole != end; factor *= factor) {
                    hole = double(
                        std::clamp(holeSide > 0 ? hole * factor : hole / factor, ld(lo), ld(hi)));
                    beyond = s.eval(hole).has_value();
                    if (s.broken())
                        return s.notMonotone();
                    if (factor > LDBL_MAX / factor)
                        hole = end;
                }
                if (beyond)
                    continue;
            } else if (!triedOther) {
                // The edge is reached without the target, and the direction
                // is still unknown: the other side may hold it.
                triedOther = true;
                from = x0;
                to = holeSide > 0 ? std::max(lo, x0 / 2) : std::min(hi, x0 == 0 ? 1.0 : x0 * 2);
                if (to != from) {
                    toHasValue = s.eval(to).has_value();
                    continue;
                }
            }
            if (s.direction() != 0) {
                // from the edge to where the last step started
                s.scan(valued, edgeFrom, options.endScan);
                if (s.broken())
                    return s.notMonotone();
            }
            return s.result(SolveEnd::Unreachable, valued, s.valueAt(valued));
        }
        const Point outer = towards > 0 ? pts.back() : pts.front();
        const double end = towards > 0 ? hi : lo;
        if (outer.x == end) {
            if (s.direction() == 0 && !triedOther) {
                // Flat so far up to one end: try the other.
                triedOther = true;
                const Point other = towards > 0 ? pts.front() : pts.back();
                from = other.x;
                to = towards > 0 ? (other.x == lo ? lo : std::max(lo, other.x / 2))
                                 : std::min(hi, other.x == 0 ? 1.0 : other.x * 2);
                if (to == from)
                    return s.result(SolveEnd::Unreachable, outer.x, outer.f);
                toHasValue = s.eval(to).has_value();
                continue;
            }
            if (s.direction() != 0) {
                const std::size_t n = pts.size();
                if (n >= 2)
                    s.scan(outer.x, towards > 0 ? pts[n - 2].x : pts[1].x, options.endScan);
                if (s.broken())
                    return s.notMonotone();
            }
            return s.result(SolveEnd::Unreachable, outer.x, outer.f);
        }
        // The step: on log x where the points are positive.
        const std::size_t n = pts.size();
        const Point inner = towards > 0 ? pts[n >= 2 ? n - 2 : 0] : pts[n >= 2 ? 1 : 0];
        double next;
        if (outer.x > 0 && inner.x > 0 && end != 0) {
            const ld last = std::fabs(std::log(ld(outer.x)) - std::log(ld(inner.x)));
            ld step = last > 0 ? 2 * last : std::log(2.0L);
            const ld gi = s.gap(inner.f, inner, outer), go = s.gap(outer.f, inner, outer);
            if (go != gi && last > 0) {
                const ld predicted = last * std::fabs(go / (go - gi)) * 1.2L;
                if (s.side(outer.f) == s.side(inner.f) && (go - gi) * go < 0)
                    step = std::clamp(predicted, last / 1024, 16 * last);
            }
            next = double(std::clamp(ld(outer.x) * std::exp(towards * std::min(step, ld(4000))),
                                     ld(lo), ld(hi)));
        } else if (end == 0 || outer.x == 0) {
            next = towards > 0 ? std::min(hi, outer.x == 0 ? 1.0 : outer.x * 16) : outer.x / 16;
        } else {
            next = towards > 0 ? outer.x * 2 : outer.x / 2;
        }
        if (!(next >= lo))
            next = lo;
        if (!(next <= hi))
            next = hi;
        if (next == outer.x)
            next = end;
        from = outer.x;
        to = next;
        toHasValue = s.eval(next).has_value();
    }
}

} // namespace

SolveResult Solve(const SolveFunction& f, ld target, double start, SolveRange range,
                  const SolveOptions& options) {
    SolveResult r = Bracketed(f, target, start, range, options);
    const auto close = [&](ld v) {
        return std::fabs(v - target) <= options.tolerance * std::fabs(target);
    };
    if (!options.shortest || r.end != SolveEnd::Found || !close(r.value) || r.x == 0)
        return r;
    // The fewest significant digits that still meet the target: a binary
    // search over 1 to 17 digits, 17 being the value itself.
    int fewest = 1, most = 17;
    double best = r.x;
    ld bestValue = r.value;
    while (fewest < most) {
        const int digits = (fewest + most) / 2;
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, r.x);
        const double shorter = std::strtod(buffer, nullptr);
        std::optional<ld> v;
        if (shorter >= range.lo && shorter <= range.hi) {
            ++r.evaluations;
            v = f(shorter);
        }
        if (v && std::isfinite(*v) && close(*v)) {
            most = digits;
            best = shorter;
            bestValue = *v;
        } else {
            fewest = digits + 1;
        }
    }
    r.x = best;
    r.value = bestValue;
    return r;
}

SolveRange TurnsRange() {
    return {TurnsCount(1), TurnsCount(TurnsLastStep())};
}

std::optional<ExactTurnsResult> ExactTurns(std::string_view page, const TCoilRec& rec) {
    const PageInfo* info = FindPage(page);
    if (!info || !info->reference.wound || !std::isfinite(rec.Wit) || !(rec.Wit > 0))
        return std::nullopt;
    const auto wound = info->reference.wound;
    const std::optional<ModelCoil> asFound = wound(rec, rec.Wit);
    if (!asFound)
        return std::nullopt;
    const ld required = asFound->formulaMicrohenry;
    if (!std::isfinite(required) || !(required > 0))
        return std::nullopt;
    const SolveFunction model = [&rec, wound](double turns) -> std::optional<ld> {
        const std::optional<ModelCoil> coil = wound(rec, turns);
        if (!coil)
            return std::nullopt;
        const ld uH = reference::Microhenry(*coil);
        return std::isfinite(uH) && uH > 0 ? std::optional<ld>(uH) : std::nullopt;
    };
    SolveOptions options;
    // Well within the model's own error of 1e-7.
    options.tolerance = 1e-8L;
    options.shortest = false; // the count is shown to two decimals
    options.endScan = 0;      // a count out of reach is none, for whatever reason
    // At a fixed shape the inductance goes as the square of the turns (the
    // pages' windings grow with them, so a little faster: the solver's next
    // steps learn that).
    options.slope = 2;
    const SolveResult r = Solve(model, required, rec.Wit, TurnsRange(), options);
    if (r.end != SolveEnd::Found)
        return std::nullopt;
    return ExactTurnsResult{r.x, r.value, required, r.evaluations};
}

std::string_view TurnsWord(std::string_view count) {
    if (count.find_first_of(".,E") != std::string_view::npos || count.empty())
        return "витка";
    const int last = count.back() - '0';
    const int tens = count.size() >= 2 ? count[count.size() - 2] - '0' : 0;
    if (tens == 1)
        return "витков";
    if (last == 1)
        return "виток";
    if (last >= 2 && last <= 4)
        return "витка";
    return "витков";
}

std::string ExactTurnsText(long double requiredMicrohenry, double turns, char separator) {
    const std::string required = GeneralText(requiredMicrohenry, 10, separator);
    const std::string count = FormatResult(turns, 2, separator);
    return "Для " + required + " мкГн по точной модели: " + count + " " +
           std::string(TurnsWord(count));
}

} // namespace calc
