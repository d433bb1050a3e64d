// SPDX-License-Identifier: GPL-3.0-or-later
// The inductance of a coil from first principles.
//
// Single layer. A current sheet of radius a, length l and N turns has
// L = mu0 pi a^2 N^2 kN / l, where Nagaoka's coefficient is
//   kN = 4 / (3 pi k') [ (k'^2 / k^2) (K - E) + E - k ],  k^2 = 4a^2 / (4a^2 + l^2),
// with K and E the complete elliptic integrals of modulus k. They come from
// the arithmetic-geometric mean in a form without cancellation. For a short
// sheet (2a/l > 256) E - k cancels, and the expansion in x = l/(2a) is used:
//   kN = (2x/pi) [ ln(4/x) - 1/2 + (x^2/8)(ln(4/x) + 1/4) - (x^4/64)(ln(4/x) - 2/3) ],
// whose first omitted term is below 2e-17 relative there.
//
// Multi layer. The winding fills r1 <= r <= r2 = r1 + w, 0 <= z <= l with
// N/(l w) turns per unit area, so
//   L = (N / (l w))^2 \iint\iint M(r, z; r', z') dA dA',
//   M = mu0 r r' \int_0^pi cos(phi) / sqrt(c^2 + (z - z')^2) dphi,
//   c^2 = r^2 + r'^2 - 2 r r' cos(phi),
// the mutual inductance of two coaxial circular filaments. The two axial
// integrals and the one in phi are done in closed form: with
//   h(c) = l asinh(l/c) - sqrt(c^2 + l^2) + c
// (the axial double integral over 2), L = mu0 (N/(l w))^2 4 \iint_{r' < r}
// r r' H(r, r') dr dr', where H = \int_0^pi cos(phi) h(c) dphi is the mutual
// term of two coaxial current sheets of length l. Integrating the asinh by
// parts,
//   H = l^2 r r' J + C(0) - C(l),
//   C(t) = \int_0^pi cos(phi) sqrt(c^2 + t^2) dphi
//        = (pi / 3M) ((alpha^2 + beta^2) sigma - gamma / 2),
//   J = \int_0^pi sin^2(phi) / (c^2 sqrt(c^2 + l^2)) dphi,
// with alpha^2 = (r + r')^2 + t^2, beta^2 = (r - r')^2 + t^2, gamma = 4 r r',
// M the arithmetic-geometric mean of alpha and beta and sigma its sum
// sum 2^(n-1) c_n^2 / gamma (both without cancellation). J is a complete
// integral of the third kind of characteristic 4 r r' / (r + r')^2 and
// modulus^2 4 r r' / alpha^2, taken by Bulirsch's cel; where r' < 0.17 r
// (characteristic below 1/2) its theta-form is smooth and 20 Gauss points
// hold it. C(0) and C(l) differ by l^2 ln(r/l) at most, so their difference
// costs (r/l)^2 / ln(r/l) roundings: the closed form serves while
// l >= (r + r')/1024 (below 1e-14). For a shorter winding H = \int_0^l
// (l - t) P(t) dt with P the filament kernel (elliptic integrals): far from
// the diagonal (s = r - r' >= l) by one Gauss rule, whose size follows from
// the singular points t = +-i s; near it, the logarithm of P integrated
// exactly and the rest through t = l v^2.
//
// The double integral over the triangle r' < r runs in s and r'. Its
// singular points: s = 0, where H has terms in s^2 ln s (from C(0)); s = +-i l,
// where H changes its scale; and for a small bore r' about -s/2, where c can
// vanish. The s-range holds cells shrinking eightfold from w down to l/2,
// and the innermost cell [0, delta] is taken through s = delta u^3, which
// leaves u^8 ln u; r' has cells shrinking eightfold towards r1 while the
// bore is small beside the span, at most 20 octaves deep. Each cell takes
// the Gauss-Legendre rule whose error, rho^(-2m) for the Bernstein ellipse
// rho of the nearest singular point, is below 1e-18 (at most 32 points);
// the innermost s-cell takes at least 10 for the edge's u^8 ln u. Measured
// against 32-digit values from an independent formulation (the Bessel
// integral of the tests), the model is within 3e-15 from long to flat and
// thin to solid; the bound the rules aim at is 1e-18 per cell, the rest is
// rounding, (r/l)^2 / ln(r/l) of it where the closed form is near its limit.
//
// A winding whose length is at least a quarter of its outer radius and
// half its thickness, on a bore radius of at least 1/256 of the thickness
// (the shapes of most coils), has C(0) integrated apart: C(0) is
// homogeneous of degree 1 in r and r', so its double integral over the
// triangle is one integral in rho = r'/r, on [max(r1/r2, 1/2), 1] through
// 1 - rho = (1 - lo) u^3 for its (1 - rho)^2 ln, and below 1/2 on cells
// shrinking eightfold towards r1/r2 for the pole at rho = 0; what is left
// of H is analytic in s but for s = +-i l and s = -r1, so one cell in s
// holds it where r1 is at least a quarter of the thickness, and up to three
// cells shrinking eightfold towards s = 0 below; and one
// arithmetic-geometric mean less is needed at each point. The cancellation
// between the two parts grows as (r/l)^2; at a quarter it costs below 3e-15.
//
// A winding flatter than 2^-24 of its thickness takes the planar limit
// with its first-order term,
//   L = mu0 N^2 / w^2 (Phi0 - l pi (r2^2 - r1^2) / 6),
// Phi0 = 2 \iint_{r' < r} r r' P(r, r', 0), whose omitted term is of order
// (l/w)^2 ln(w/l) < 1e-14. P(r, r', 0) is homogeneous of degree -1, so Phi0
// too is one integral in rho = r'/r, taken in the same two pieces, the upper
// through 1 - rho = (1 - lo) u^6 for its ln(1 - rho): the u^5 ln u left
// takes the 32-point rule, below 3e-16 of the piece. A sheet thinner than
// 2^-60 of its length is taken at that thickness.
//
// Measured against the 32-digit values of the tests (both sides of every
// change between the ways above, the ends of the range), the model is
// within 2.2e-15, the flat limit within 6.3e-16 of its own 32-digit value.
// The cost is that of the double integral: 3 us on a thin sheet, about
// 30 us on Brooks' proportions, 25-45 us on the flat limit, up to 0.5 ms on
// bores far below the thickness, and up to 27 ms on windings between the
// flat limit and a length of about 1/1024 of the outer radius (tens of
// thousands of points, each a Gauss rule in the length over the filament
// kernel).
#include "reference.h"

#include "pages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace calc::reference {

namespace {

using ld = long double;
constexpr ld kPi = 3.141592653589793238462643383279502884L;
constexpr ld kNaN = std::numeric_limits<ld>::quiet_NaN();

// Gauss-Legendre nodes and weights on [0, 1].
struct Rule {
    std::vector<ld> x, w;
};

Rule GaussLegendre(int m) {
    Rule rule;
    rule.x.resize(m);
    rule.w.resize(m);
    for (int i = 0; i < (m + 1) / 2; ++i) {
        ld z = std::cos(kPi * (i + 0.75L) / (m + 0.5L));
        ld derivative = 1;
        for (int iteration = 0; iteration < 100; ++iteration) {
            ld p1 = 1, p2 = 0;
            for (int j = 1; j <= m; ++j) {
                const ld p3 = p2;
                p2 = p1;
                p1 = ((2 * j - 1) * z * p2 - (j - 1) * p3) / j;
            }
            derivative = m * (z * p1 - p2) / (z * z - 1);
            const ld previous = z;
            z = previous - p1 / derivative;
            if (std::fabs(z - previous) <= 4 * std::numeric_limits<ld>::epsilon())
                break;
        }
        const ld weight = 1 / ((1 - z * z) * derivative * derivative); // half of [-1, 1]'s
        rule.x[i] = (1 - z) / 2;
        rule.x[m - 1 - i] = (1 + z) / 2;
        rule.w[i] = rule.w[m - 1 - i] = weight;
    }
    return rule;
}

// The rules of every size up to kMaxPoints, made once.
constexpr int kMaxPoints = 32;
const Rule& Points(int m) {
    static const std::vector<Rule> rules = [] {
        std::vector<Rule> all(kMaxPoints + 1);
        for (int n = 1; n <= kMaxPoints; ++n)
            all[n] = GaussLegendre(n);
        return all;
    }();
    return rules[std::clamp(m, 1, kMaxPoints)];
}

// Points for an error below about 1e-18 on an interval whose integrand is
// analytic inside the Bernstein ellipse of parameter rho (sum of its
// half-axes over the half-length): the error falls like rho^(-2m).
int PointsFor(ld rho) {
    if (!(rho > 1.05L))
        return kMaxPoints;
    return std::clamp(int(std::ceil(41.5L / (2 * std::log(rho)))), 2, kMaxPoints);
}

// The Bernstein parameter of an interval for a singular point at
// z = along + i across in the interval's own coordinates (-1 to 1): the
// ellipse with foci +-1 through z has the major half-axis
// a = (|z - 1| + |z + 1|) / 2, and rho = a + sqrt(a^2 - 1).
ld Bernstein(ld along, ld across) {
    const ld sum = (std::hypot(along - 1, across) + std::hypot(along + 1, across)) / 2;
    return sum + std::sqrt(sum * sum - 1);
}

// Bulirsch's complete elliptic integral
//   cel(kc, p, a, b) = \int_0^{pi/2} (a cos^2 t + b sin^2 t) dt
//                      / ((cos^2 t + p sin^2 t) sqrt(cos^2 t + kc^2 sin^2 t)),
// for p > 0, by his Gauss transformation (quadratic convergence).
ld Cel(ld kc, ld p, ld a, ld b) {
    kc = std::fabs(kc);
    ld e = kc, em = 1;
    p = std::sqrt(p);
    b /= p;
    for (int i = 0; i < 40; ++i) {
        const ld f = a;
        a += b / p;
        ld g = e / p;
        b += f * g;
        b += b;
        p += g;
        g = em;
        em += kc;
        if (std::fabs(g - kc) <= g * 1e-10L)
            break; // the next step is within 1e-20
        kc = 2 * std::sqrt(e);
        e = kc * em;
    }
    return kPi / 2 * (b + a * em) / (em * (em + p));
}

// The arithmetic-geometric mean M of (alpha, beta), alpha > beta >= 0, and
// sigma = sum_{n >= 1} 2^(n-1) c_n^2 / gamma with gamma = alpha^2 - beta^2
// (passed, so that it is not a rounded difference): K and E of modulus
// k^2 = gamma / alpha^2 are pi alpha / (2 M) and K (1 - gamma (1/2 + sigma) / alpha^2).
struct Mean {
    ld M, sigma;
};
Mean Agm(ld alpha, ld beta, ld gamma) {
    // c_1 = (alpha - beta) / 2 = gamma / (2 (alpha + beta)); c_{n+1} = c_n^2 / (4 a_{n+1}).
    ld a = (alpha + beta) / 2, b = std::sqrt(alpha * beta);
    ld c = gamma / (2 * (alpha + beta)), cOverGamma = 1 / (2 * (alpha + beta));
    ld sigma = 0, power = 1;
    for (int n = 1; n < 64; ++n) {
        sigma += power * c * cOverGamma;
        if (c <= a * 1e-10L && n > 1)
            break; // the next c is below 1e-20 a
        const ld next = (a + b) / 2;
        b = std::sqrt(a * b);
        cOverGamma = c * cOverGamma / (4 * next);
        c = c * c / (4 * next);
        a = next;
        power *= 2;
    }
    return {a, sigma};
}

// \int_0^pi cos(phi) sqrt(c^2 + t^2) dphi = (pi / 3M) ((alpha^2 + beta^2) sigma - gamma / 2),
// alpha^2 = (r + r')^2 + t^2, beta^2 = (r - r')^2 + t^2, gamma = 4 r r'.
ld RingC(ld alpha, ld beta, ld gamma, const Mean& mean) {
    return kPi / (3 * mean.M) * ((alpha * alpha + beta * beta) * mean.sigma - gamma / 2);
}

// \int_0^{pi/2} sin^2 cos^2 / ((cos^2 + q sin^2) sqrt(cos^2 + kc^2 sin^2)) dtheta
// by Gauss-Legendre where 1 - q is small and the integrand smooth.
ld SmoothJ(ld q, ld kc2) {
    struct Node {
        ld weight, s2, c2;
    };
    static const std::vector<Node> nodes = [] {
        const Rule& rule = Points(20);
        std::vector<Node> out;
        for (std::size_t i = 0; i < rule.x.size(); ++i) {
            const ld theta = kPi / 2 * rule.x[i];
            const ld sn = std::sin(theta), cs = std::cos(theta);
            out.push_back({kPi / 2 * rule.w[i], sn * sn, cs * cs});
        }
        return out;
    }();
    ld sum = 0;
    for (const Node& n : nodes)
        sum += n.weight * n.s2 * n.c2 / ((n.c2 + q * n.s2) * std::sqrt(n.c2 + kc2 * n.s2));
    return sum;
}

// The filament kernel P(t) = \int_0^pi cos(phi) / sqrt(c^2 + t^2) dphi.
// Near the diagonal (k'^2 below 2^-20) K and E by their expansions in k'^2
// with Lambda = ln(4/k'),
//   K = Lambda + k'^2/4 (Lambda - 1) + 9 k'^4/64 (Lambda - 7/6),
//   E = 1 + k'^2/2 (Lambda - 1/2) + 3 k'^4/16 (Lambda - 13/12),
// whose omitted terms, of order k'^6 Lambda, are below 1e-18 of them: one
// logarithm instead of a mean.
ld FilamentKernel(ld rr, ld sum, ld s, ld t) {
    const ld d2 = sum * sum + t * t;
    const ld kc2 = (s * s + t * t) / d2;
    ld twoMinusK2KMinus2E;
    if (kc2 < 0x1p-20L) {
        const ld lambda = std::log(16 / kc2) / 2;
        const ld K = lambda + kc2 / 4 * (lambda - 1) + 9 * kc2 * kc2 / 64 * (lambda - 7.0L / 6);
        const ld E = 1 + kc2 / 2 * (lambda - 0.5L) + 3 * kc2 * kc2 / 16 * (lambda - 13.0L / 12);
        twoMinusK2KMinus2E = (1 + kc2) * K - 2 * E;
    } else {
        twoMinusK2KMinus2E = CompleteElliptic(4 * rr / d2, kc2).twoMinusK2KMinus2E;
    }
    return twoMinusK2KMinus2E / (std::sqrt(4 * rr / d2) * std::sqrt(rr));
}

// H(r, r') = \int_0^pi cos(phi) h(c) dphi for r = r' + s, s > 0 (see the top
// of the file); s is passed, not taken as a rounded difference.
// With `withoutPlanar`, H - C(0): the part without the logarithms of the
// diagonal (see MultiLayer); only for l >= (r + r')/1024.
ld WindingH(ld r, ld rp, ld s, ld l, bool withoutPlanar = false) {
    const ld sum = r + rp, rr = r * rp, gamma = 4 * rr, l2 = l * l;
    if (l * 1024 >= sum) {
        // Closed form: H = l^2 r r' J + C(0) - C(l), where C(t) is
        // \int cos(phi) sqrt(c^2 + t^2) and J = \int sin^2 / (c^2 sqrt(c^2 + l^2)),
        // which is an integral of the third kind. The two C differ by l^2 ln
        // at most, so their difference loses (r / l)^2 / ln(r / l) roundings.
        const ld alphaL = std::sqrt(sum * sum + l2), betaL = std::sqrt(s * s + l2);
        const Mean mL = Agm(alphaL, betaL, gamma);
        const ld c0 = withoutPlanar ? 0 : RingC(sum, s, gamma, Agm(sum, s, gamma));
        const ld cL = RingC(alphaL, betaL, gamma, mL);
        const ld q = s * s / (sum * sum), m = gamma / (sum * sum);
        const ld kc = betaL / alphaL;
        ld j;
        if (m >= 0.5L) {
            // J's theta-integral = (1/m) [(K - E)/k^2 + q (K - Pi(m, k)) / m],
            // K - Pi(m, k) = cel(kc, 1 - m, 0, -m), (K - E)/k^2 = K (1/2 + sigma).
            const ld K = kPi * alphaL / (2 * mL.M);
            j = (K * (0.5L + mL.sigma) + q * Cel(kc, q, 0, -1)) / m;
        } else {
            j = SmoothJ(q, kc * kc);
        }
        return l2 * rr * 8 * j / (sum * sum * alphaL) + c0 - cL;
    }
    // A short winding: H = \int_0^l (l - t) P(t) dt, P analytic but for
    // t = +-i s. Far apart (s >= l), one rule holds it.
    const ld root = std::sqrt(rr);
    ld total = 0;
    if (s >= l) {
        const Rule& rule = Points(PointsFor(Bernstein(-1, 2 * s / l)));
        for (std::size_t i = 0; i < rule.x.size(); ++i) {
            const ld t = l * rule.x[i];
            total += l * rule.w[i] * (l - t) * FilamentKernel(rr, sum, s, t);
        }
        return total;
    }
    // Near (s < l): P(t) = -ln(s^2 + t^2) / (2 sqrt(r r')) + a rest whose
    // own logarithm carries a factor (s^2 + t^2)/(r + r')^2 < 2^-20. The
    // first part is integrated exactly,
    //   \int_0^l (l - t) ln(s^2 + t^2) dt
    //     = (l^2 - s^2)/2 ln(l^2 + s^2) + s^2 ln s + 2 l s atan(l/s) - 3 l^2 / 2,
    // the rest through t = l v^2, which smooths its t^2 ln t.
    const ld s2 = s * s;
    const ld exact = (l2 - s2) / 2 * std::log(l2 + s2) + s2 * std::log(s) +
                     2 * l * s * std::atan(l / s) - 1.5L * l2;
    total = -exact / (2 * root);
    const Rule& rule = Points(12);
    for (std::size_t i = 0; i < rule.x.size(); ++i) {
        const ld v = rule.x[i], t = l * v * v;
        total += 2 * l * v * rule.w[i] * (l - t) *
                 (FilamentKernel(rr, sum, s, t) + std::log(s2 + t * t) / (2 * root));
    }
    return total;
}

} // namespace

Elliptic CompleteElliptic(ld k2, ld kc2) {
    // AGM with a0 = 1, b0 = k', c0 = k; c_n = c_{n-1}^2 / (4 a_n) keeps the
    // small c_n exact. K = pi / (2 a_inf), E = K (1 - k^2/2 - S/2) and
    // (2 - k^2) K - 2 E = K S, where S = sum_{n >= 1} 2^n c_n^2.
    ld a = 1, b = std::sqrt(kc2), c = std::sqrt(k2);
    ld S = 0, power = 1;
    for (int n = 1; n < 64; ++n) {
        const ld next = (a + b) / 2;
        b = std::sqrt(a * b);
        c = c * c / (4 * next);
        a = next;
        power *= 2;
        S += power * c * c;
        if (c <= a * 1e-12L && n > 1)
            break; // the next c is below 1e-24 a
    }
    const ld K = kPi / (2 * a);
    return {K, K * (1 - k2 / 2 - S / 2), K * S};
}

ld Nagaoka(ld ratio) {
    if (!(ratio > 0) || !std::isfinite(ratio))
        return kNaN;
    if (ratio > 256) {
        const ld x = 1 / ratio;
        const ld lg = std::log(4 / x);
        const ld x2 = x * x;
        return 2 * x / kPi * (lg - 0.5L + x2 / 8 * (lg + 0.25L) - x2 * x2 / 64 * (lg - 2.0L / 3));
    }
    const ld q = 1 + ratio * ratio;
    const ld k2 = ratio * ratio / q, kc2 = 1 / q;
    const ld k = ratio / std::sqrt(q), kc = 1 / std::sqrt(q);
    const Elliptic e = CompleteElliptic(k2, kc2);
    // (k'^2/k^2)(K - E) = k'^2 (K/2 + K S / (2 k^2))
    const ld first = kc2 * (e.K / 2 + e.twoMinusK2KMinus2E / (2 * k2));
    return 4 / (3 * kPi * kc) * (first + e.E - k);
}

ld SingleLayer(ld diameter, ld length, ld turns) {
    const ld a = diameter / 2;
    return kMu0 * kPi * a * (a / length) * turns * turns * Nagaoka(diameter / length);
}

namespace {

// Points on [lo, hi] for a singular point at sr + i si.
int CellPoints(ld lo, ld hi, ld sr, ld si) {
    const ld half = (hi - lo) / 2;
    return PointsFor(Bernstein((sr - (lo + hi) / 2) / half, si / half));
}

// \int_{r1}^{r1 + span} f(r') dr' for an integrand analytic but for a point
// about `nearest` below r1: cells shrinking eightfold towards r1 while the
// point is near beside them, at most 20 octaves deep (the innermost cell
// then holds below 2^-40 of the integral, being at most that wide beside a
// bore of the same size).
template <class F> ld IntegrateRadially(ld r1, ld span, ld nearest, F f) {
    ld sum = 0;
    ld top = span;
    for (int octaves = 0;; octaves += 3) {
        const bool last = top <= 4 * nearest || octaves >= 20;
        const ld bottom = last ? 0 : top / 8;
        const Rule& rule = Points(CellPoints(bottom, top, -nearest, 0));
        for (std::size_t k = 0; k < rule.x.size(); ++k)
            sum += (top - bottom) * rule.w[k] * f(r1 + bottom + (top - bottom) * rule.x[k]);
        if (last)
            return sum;
        top = bottom;
    }
}

// \int_0^w ds \int_{r1}^{r2 - s} dr' g(s, r') for an integrand whose only
// singular points in s are s = 0 (terms in s^p ln s, smoothed by
// s = delta u^power on the innermost cell [0, delta]) and s = +-i scale:
// cells shrinking eightfold from w down to delta.
template <class G> ld IntegrateSection(ld r1, ld w, ld delta, int power, ld scale, G g) {
    ld total = 0;
    auto column = [&](ld s) {
        return IntegrateRadially(r1, w - s, r1 + s / 2, [&](ld rp) { return g(s, rp); });
    };
    ld hi = w;
    while (hi > delta) {
        const ld lo = std::max(delta, hi / 8);
        const Rule& rule = Points(std::max(CellPoints(lo, hi, 0, 0), CellPoints(lo, hi, 0, scale)));
        for (std::size_t i = 0; i < rule.x.size(); ++i)
            total += (hi - lo) * rule.w[i] * column(lo + (hi - lo) * rule.x[i]);
        hi = lo;
    }
    // The singular point s = i scale at u = (scale / delta)^(1/power) e^(i pi / (2 power)).
    const ld radius = std::pow(scale / delta, 1.0L / power), angle = kPi / (2 * power);
    // What is left of the edge's terms, u^(3 power - 1) ln u at the least, takes
    // 10 points for power 3 and 24 for power 6 to fall below 1e-17.
    const int edge = power <= 3 ? 10 : 24;
    const Rule& rule = Points(
        std::max(edge, CellPoints(0, 1, radius * std::cos(angle), radius * std::sin(angle)) + 2));
    for (std::size_t i = 0; i < rule.x.size(); ++i) {
        const ld u = rule.x[i];
        const ld up = std::pow(u, ld(power - 1));
        total += power * delta * up * rule.w[i] * column(delta * up * u);
    }
    return total;
}

// \iint_{r1 < r' < r < r2} r r' C(0)(r, r') dr dr', r2 = r1 + w: C(0) is
// homogeneous of degree 1, so with r' = rho r, q = r1/r2 and
// C(0)(r, rho r) = r C1(rho),
//   = r2^5 \int_q^1 rho C1(rho) (1 - (q/rho)^5) / 5 drho,
// C1 with its (1 - rho)^2 ln(1 - rho) at rho = 1, taken on [max(q, 1/2), 1]
// through 1 - rho = (1 - lo) u^3, the integrand's pole at rho = 0 setting
// the points; below 1/2 (a bore radius below the thickness), cells
// shrinking eightfold towards q for that pole beneath it.
ld PlanarTerm(ld r1, ld w) {
    const ld r2 = r1 + w, q = r1 / r2, wq = w / r2;
    // rho C1(rho) (1 - (q/rho)^5) / 5, with rho - q and 1 - rho passed:
    // 1 - x^5 = (1 - x)(1 + x + x^2 + x^3 + x^4), x = q/rho.
    auto integrand = [&](ld rho, ld above, ld oneMinusRho) {
        const ld x = q / rho;
        const ld weight = above / rho * (1 + x * (1 + x * (1 + x * (1 + x)))) / 5;
        const ld alpha = 1 + rho, beta = oneMinusRho, gamma = 4 * rho;
        return rho * RingC(alpha, beta, gamma, Agm(alpha, beta, gamma)) * weight;
    };
    const bool whole = q >= 0.5L;
    const ld span = whole ? wq : 0.5L;
    // rho = 0 at u = (1 / span)^(1/3), beyond u = 1.
    const Rule& rule = Points(std::max(10, CellPoints(0, 1, std::cbrt(1 / span), 0)));
    ld sum = 0;
    for (std::size_t i = 0; i < rule.x.size(); ++i) {
        const ld u = rule.x[i], u3 = u * u * u;
        const ld oneMinusRho = span * u3, rho = 1 - oneMinusRho;
        const ld above = whole ? wq * (1 - u3) : wq - oneMinusRho;
        sum += 3 * span * u * u * rule.w[i] * integrand(rho, above, oneMinusRho);
    }
    if (!whole)
        sum += IntegrateRadially(q, 0.5L - q, q,
                                 [&](ld rho) { return integrand(rho, rho - q, 1 - rho); });
    return r2 * r2 * r2 * r2 * r2 * sum;
}

// The planar mutual term of the annulus r1 <= r <= r2 = r1 + w with itself,
//   Phi0 = 2 \iint_{r' < r} r r' P(r, r', 0) dr dr'.
// P(r, r', 0) is homogeneous of degree -1, so with r' = rho r and q = r1/r2
//   Phi0 = (2/3) r2^3 \int_q^1 rho P(1, rho, 0) (1 - (q/rho)^3) drho,
// one integral, whose integrand is analytic but for ln(1 - rho) at rho = 1
// and its poles at rho = 0 and -1. [max(q, 1/2), 1] through
// 1 - rho = (1 - lo) u^6, which leaves u^5 ln u; below 1/2 (a small bore)
// cells shrinking eightfold towards q for the pole q beneath it.
ld PlanarPhi0(ld r1, ld w) {
    const ld r2 = r1 + w, q = r1 / r2, wq = w / r2;
    auto kernel = [](ld rho, ld oneMinusRho) {
        return rho * FilamentKernel(rho, 1 + rho, oneMinusRho, 0);
    };
    // 1 - (q/rho)^3 = (rho - q)/rho (1 + x + x^2), x = q/rho; rho - q passed.
    auto factor = [&](ld rho, ld above) {
        const ld x = q / rho;
        return above / rho * (1 + x * (1 + x));
    };
    const bool whole = q >= 0.5L;
    const ld lo = whole ? q : 0.5L, span = whole ? wq : 0.5L;
    // rho = 0 at u = (1/span)^(1/6), and its turns by pi/3 in the u-plane
    // (rho = -1 lies beyond).
    const ld u0 = std::pow(1 / span, 1.0L / 6), angle = kPi / 3;
    const Rule& rule =
        Points(std::max({32, CellPoints(0, 1, u0, 0) + 2,
                         CellPoints(0, 1, u0 * std::cos(angle), u0 * std::sin(angle)) + 2}));
    ld sum = 0;
    for (std::size_t i = 0; i < rule.x.size(); ++i) {
        const ld u = rule.x[i], u5 = std::pow(u, 5.0L), u6 = u5 * u;
        const ld oneMinusRho = span * u6, rho = 1 - oneMinusRho;
        // rho - q = (1 - q) - (1 - rho), without a rounded 1 - q.
        const ld above = whole ? wq * (1 - u6) : wq - oneMinusRho;
        sum += 6 * span * u5 * rule.w[i] * kernel(rho, oneMinusRho) * factor(rho, above);
    }
    if (!whole)
        sum += IntegrateRadially(
            q, lo - q, q, [&](ld rho) { return kernel(rho, 1 - rho) * factor(rho, rho - q); });
    return 2 * r2 * r2 * r2 * sum / 3;
}

} // namespace

ld MultiLayer(ld innerDiameter, ld length, ld thickness, ld turns) {
    if (!(innerDiameter > 0) || !(length > 0) || !(thickness > 0))
        return kNaN;
    // Units of the outer radius.
    const ld scale = innerDiameter / 2 + thickness;
    if (!std::isfinite(scale))
        return kNaN;
    const ld r1 = innerDiameter / 2 / scale;
    ld w = thickness / scale, l = length / scale;
    // A sheet thinner than 2^-60 of its length is taken at that thickness:
    // the inductance moves by about that ratio on the way to its limit.
    w = std::max(w, std::ldexp(l, -60));
    const ld r2 = r1 + w;
    if (l < std::ldexp(w, -24)) {
        // A flat winding: with Phi(t) the mutual term of two annuli t apart,
        // L = mu0 N^2 / w^2 (Phi(0) - l pi (r2^2 - r1^2) / 6 + O(l^2 ln l)),
        // Phi(0) = 2 \iint_{r' < r} r r' P(r, r', 0).
        const ld hat = (PlanarPhi0(r1, w) - l * kPi * (r2 + r1) * w / 6) / (w * w);
        return kMu0 * turns * turns * scale * hat;
    }
    if (l >= w / 2 && r1 * 256 >= w && l >= 0.25L) {
        // A winding neither flat nor on a small bore: C(0), the only part of
        // H with logarithms at s = 0, integrated apart. What is left, C(l)
        // and the third kind, is larger than H by about (r/l)^2 and cancels
        // against C(0)'s integral: the rounding grows as 1/l^2, to 3e-15 at
        // a length of 1/4 of the outer radius. It is homogeneous of
        // degree 1 in r and r', so with r' = rho r its double integral over
        // the triangle is one over rho (planar term below); what is left of H
        // is analytic in s but for s = +-i l and s = -r1, and one cell in s
        // holds it.
        // On a bore radius below a quarter of the thickness, cells in s
        // shrinking eightfold towards 0 while s = -r1 is near beside them
        // (at most three, for a bore radius of at least 1/256 of it).
        ld rest = 0;
        for (ld top = w;;) {
            const bool last = top <= 4 * r1;
            const ld bottom = last ? 0 : top / 8;
            const Rule& sRule =
                Points(std::max(CellPoints(bottom, top, 0, l), CellPoints(bottom, top, -r1, 0)));
            for (std::size_t i = 0; i < sRule.x.size(); ++i) {
                const ld s = bottom + (top - bottom) * sRule.x[i];
                rest += (top - bottom) * sRule.w[i] *
                        IntegrateRadially(r1, w - s, r1 + s / 2, [&](ld rp) {
                            const ld r = rp + s;
                            return r * rp * WindingH(r, rp, s, l, true);
                        });
            }
            if (last)
                break;
            top = bottom;
        }
        const ld hat = 4 * (PlanarTerm(r1, w) + rest) / ((l * w) * (l * w));
        return kMu0 * turns * turns * scale * hat;
    }
    // Cells in s down to half the length, where H changes its scale; the
    // innermost one through s = delta u^3, which smooths the s^2 ln s of
    // the edge.
    const ld total = IntegrateSection(r1, w, std::min(w, l / 2), 3, l, [&](ld s, ld rp) {
        const ld r = rp + s;
        return r * rp * WindingH(r, rp, s, l);
    });
    const ld hat = 4 * total / ((l * w) * (l * w));
    return kMu0 * turns * turns * scale * hat;
}

long double SheetHenry(const ModelCoil& coil) {
    return SingleLayer(coil.diameter, coil.length, coil.turns);
}

long double WindingHenry(const ModelCoil& coil) {
    return MultiLayer(coil.diameter, coil.length, coil.thickness, coil.turns);
}

long double Microhenry(const ModelCoil& coil) {
    return coil.henry(coil) * 1e6L;
}

namespace {

// The model's value of a kept record by the page's own model, or by the
// model its coil names.
std::optional<ModelValue> ModelOf(const ReferenceMapping& mapping, const TCoilRec& rec) {
    if (mapping.model)
        return mapping.model(rec);
    if (!mapping.coil)
        return std::nullopt;
    const std::optional<ModelCoil> coil = mapping.coil(rec);
    if (!coil)
        return std::nullopt;
    return ModelValue{Microhenry(*coil), coil->formulaMicrohenry, coil->figureIsRequired};
}

} // namespace

std::optional<Comparison> Compare(std::string_view page, const TCoilRec& rec) {
    const PageInfo* info = FindPage(page);
    if (!info)
        return std::nullopt;
    const std::optional<ModelValue> value = ModelOf(info->reference, rec);
    if (!value)
        return std::nullopt;
    Comparison out{};
    out.modelMicrohenry = value->modelMicrohenry;
    const ld claimed = value->formulaMicrohenry;
    out.figureIsRequired = value->figureIsRequired;
    out.accepts = info->reference.accepts;
    if (!std::isfinite(out.modelMicrohenry) || !(out.modelMicrohenry > 0))
        return std::nullopt;
    if (std::isfinite(claimed) && claimed > 0) {
        out.formulaMicrohenry = claimed;
        out.deviationPercent = (claimed - out.modelMicrohenry) / out.modelMicrohenry * 100;
    }
    return out;
}

namespace {

std::string WithSeparator(std::string text, char separator) {
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

// Five significant digits; scientific outside 0.001 to 10^6.
std::string Significant(ld value) {
    char buffer[64];
    const ld magnitude = std::fabs(value);
    if (magnitude >= 1e-3L && magnitude < 1e6L) {
        // The decimals after rounding to five digits (99999.6 has none).
        int decimals = 4 - int(std::floor(std::log10(magnitude)));
        std::snprintf(buffer, sizeof buffer, "%.*Lf", std::max(decimals, 0), value);
        const ld rounded = std::fabs(std::strtold(buffer, nullptr));
        if (rounded >= std::pow(10.0L, 5 - decimals) && decimals > 0)
            std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals - 1, value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.4LE", value);
    }
    return buffer;
}

} // namespace

std::string ComparisonText(const Comparison& comparison, char separator) {
    std::string text = "По точной модели: " + Significant(comparison.modelMicrohenry) + " мкГн";
    if (comparison.deviationPercent) {
        char buffer[64];
        const ld deviation = *comparison.deviationPercent;
        if (std::fabs(deviation) < 0.005L)
            std::snprintf(buffer, sizeof buffer, "0.00");
        else
            std::snprintf(buffer, sizeof buffer, "%+.2Lf", deviation);
        text += comparison.figureIsRequired
                    ? " (требуемая: " + std::string(buffer) + " % от точной)"
                    : " (формула: " + std::string(buffer) + " %)";
    } else {
        text += " (формула значения не дала)";
    }
    if (!comparison.accepts.empty())
        text += "; модель: " + std::string(comparison.accepts);
    return WithSeparator(text, separator);
}

} // namespace calc::reference
