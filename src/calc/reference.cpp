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
// integrals are done in closed form:
//   \int_0^l \int_0^l dz dz' / sqrt(c^2 + (z - z')^2) = 2 h(c),
//   h(c) = l asinh(l/c) - l^2 / (sqrt(c^2 + l^2) + c),
// which leaves L = mu0 (N/(l w))^2 4 \iint_{r' < r} r r' H(r, r') dr dr' with
// H = \int_0^pi cos(phi) h(c) dphi. The integrand is symmetric in r and r'
// and has a kink on the diagonal, so only the triangle r' < r is integrated;
// there its only singularity is on the edge r = r' (terms like s^2 ln s in
// the distance s = r - r') and, for a flat winding, a change of scale at
// s ~ l.
//
// H itself is evaluated in one of three ways, each free of cancellation in
// its range:
//  - far apart (s >= 2l): H = \int_0^l (l - t) P(t) dt, P the filament
//    kernel (complete elliptic integrals), by Gauss-Legendre in t; P is
//    analytic in a disc of radius s >= 2l about the interval;
//  - long (l >= (r + r')/8): the logarithm of c is taken out exactly,
//    \int_0^pi cos(phi) ln c dphi = -(pi/2) r'/r, and the part |c| in closed
//    form through K and E; what is left, l ln(l + R) - R with
//    R = sqrt(c^2 + l^2), is analytic in phi within |Im phi| ~ l/r;
//  - otherwise: h(c) directly, whose logarithmic peak at phi ~ s/r is met
//    by cells that halve towards phi = 0.
//
// Every quadrature uses Gauss-Legendre with m points on cells that halve
// towards a singular point (geometric grading), so that each cell's
// integrand is analytic in a Bernstein ellipse of fixed size about it: the
// error on a cell falls like (2 + sqrt 5)^(-2m), and the cells nearest a
// singular point, which are not resolved, hold a share of the integral that
// falls like 2^(-depth). The grading depth grows with m, so doubling m
// squares the error. A flat winding thinner than w/2^40, or a bore below
// w/2^40, is graded as if it had that size: the cells left out hold less
// than 2^-40 of the integral.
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

// One cell of a graded rule in phi: nodes with cos(phi) times the weight,
// and 4 sin^2(phi/2) (so that c^2 = s^2 + r r' times it).
struct PhiNode {
    ld weightCos, fourSin2;
};

// Cells [pi 2^-(j+1), pi 2^-j] for j = 0 .. kMaxPhiCells - 1, then the
// innermost cells [0, pi 2^-j] for each depth j.
constexpr int kMaxPhiCells = 30;

struct PhiRules {
    std::vector<PhiNode> cells; // kMaxPhiCells * m
    std::vector<PhiNode> inner; // (kMaxPhiCells + 1) * m
};

PhiRules MakePhiRules(const Rule& rule) {
    const int m = int(rule.x.size());
    PhiRules rules;
    auto add = [&](std::vector<PhiNode>& to, ld from, ld width) {
        for (int i = 0; i < m; ++i) {
            const ld phi = from + width * rule.x[i];
            const ld half = std::sin(phi / 2);
            to.push_back({width * rule.w[i] * std::cos(phi), 4 * half * half});
        }
    };
    for (int j = 0; j < kMaxPhiCells; ++j)
        add(rules.cells, std::ldexp(kPi, -(j + 1)), std::ldexp(kPi, -(j + 1)));
    for (int j = 0; j <= kMaxPhiCells; ++j)
        add(rules.inner, 0, std::ldexp(kPi, -j));
    return rules;
}

// Number of halving cells that bring phi down to the scale `scale` (in
// radians), at least one and at most kMaxPhiCells.
int PhiDepth(ld scale) {
    if (!(scale < kPi))
        return 1;
    const int depth = int(std::ceil(std::log2(kPi / scale))) + 1;
    return std::clamp(depth, 1, kMaxPhiCells);
}

// \int over phi of cos(phi) f(4 sin^2(phi/2)) with `depth` graded cells.
template <class F> ld IntegratePhi(const PhiRules& rules, int m, int depth, F f) {
    ld sum = 0;
    for (int j = 0; j < depth; ++j)
        for (int i = 0; i < m; ++i) {
            const PhiNode& n = rules.cells[j * m + i];
            sum += n.weightCos * f(n.fourSin2);
        }
    for (int i = 0; i < m; ++i) {
        const PhiNode& n = rules.inner[depth * m + i];
        sum += n.weightCos * f(n.fourSin2);
    }
    return sum;
}

// The multi-layer integrand over the triangle r' < r, in units where the
// outer radius is about 1.
struct Winding {
    ld l;
    const Rule& rule;    // m points
    const Rule& midRule; // for s >= 8 l
    const Rule& farRule; // for s >= 64 l
    const PhiRules& phi;
    int m;
    int depth;

    // H(r, r') = \int_0^pi cos(phi) h(c) dphi, with s = r - r' > 0.
    ld H(ld r, ld rp, ld s) const {
        const ld rr = r * rp;
        const ld sum = r + rp;
        if (l >= sum / 8) {
            // -l \int cos(phi) ln c = (pi l / 2) r'/r; \int cos(phi) c in
            // closed form; the rest is smooth at the scale l / r.
            const ld k2 = 4 * rr / (sum * sum);
            const ld kc2 = (s * s) / (sum * sum);
            const Elliptic e = CompleteElliptic(k2, kc2);
            const ld ringC = 2 * sum / (3 * k2) * ((k2 - 2) * e.E + 2 * kc2 * e.K);
            const ld l2 = l * l;
            const ld smooth = IntegratePhi(phi, m, PhiDepth(l / (4 * std::sqrt(rr))), [&](ld q) {
                const ld R = std::sqrt(s * s + rr * q + l2);
                return l * std::log(l + R) - R;
            });
            return kPi * l / 2 * (rp / r) + ringC + smooth;
        }
        // \int_0^l (l - t) P(t) dt, P(t) = \int_0^pi cos(phi) / sqrt(c^2 + t^2)
        // dphi = (2 - k^2) K - 2 E over k sqrt(r r'), analytic but for
        // t = +-i s. Far apart (s >= l) one cell holds it, and fewer points
        // reach the same error: n points err by about (l / 2s)^(2n).
        const ld root = std::sqrt(rr);
        auto P = [&](ld t) {
            const ld d2 = sum * sum + t * t;
            const Elliptic e = CompleteElliptic(4 * rr / d2, (s * s + t * t) / d2);
            return e.twoMinusK2KMinus2E / (std::sqrt(4 * rr / d2) * root);
        };
        ld total = 0;
        if (s >= l) {
            const Rule& use = s >= 8 * l ? (s >= 64 * l ? farRule : midRule) : rule;
            for (std::size_t i = 0; i < use.x.size(); ++i) {
                const ld t = l * use.x[i];
                total += l * use.w[i] * (l - t) * P(t);
            }
            return total;
        }
        // Near (s < l): P(t) = -ln(s^2 + t^2) / (2 sqrt(r r')) + a rest whose
        // own logarithm carries a factor (s^2 + t^2)/(r + r')^2. The first
        // part is integrated exactly,
        //   \int_0^l (l - t) ln(s^2 + t^2) dt
        //     = (l^2 - s^2)/2 ln(l^2 + s^2) + s^2 ln s + 2 l s atan(l/s) - 3 l^2 / 2,
        // the rest on cells halving towards t = 0.
        const ld l2 = l * l, s2 = s * s;
        const ld exact = (l2 - s2) / 2 * std::log(l2 + s2) + s2 * std::log(s) +
                         2 * l * s * std::atan(l / s) - 1.5L * l2;
        total = -exact / (2 * root);
        const int cells = std::min(int(std::ceil(std::log2(l / s))), depth);
        for (int j = 0; j <= cells; ++j) {
            const ld hi = std::ldexp(l, -j);
            const ld lo = j == cells ? 0 : hi / 2;
            for (int i = 0; i < m; ++i) {
                const ld t = lo + (hi - lo) * rule.x[i];
                total +=
                    (hi - lo) * rule.w[i] * (l - t) * (P(t) + std::log(s2 + t * t) / (2 * root));
            }
        }
        return total;
    }
};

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

ld MultiLayer(ld innerDiameter, ld length, ld thickness, ld turns, int resolution) {
    if (!(innerDiameter > 0) || !(length > 0) || !(thickness > 0) || !(resolution > 0))
        return kNaN;
    const int m = std::min(resolution, 64);
    const int depth = m + 2;
    const Rule rule = GaussLegendre(m);
    // ln(2 + sqrt 5) / ln 16 and / ln 128 of the points (see Winding::H).
    const Rule midRule = GaussLegendre(std::max(2, (m * 13 + 19) / 20));
    const Rule farRule = GaussLegendre(std::max(2, (m * 3 + 9) / 10));
    const PhiRules phi = MakePhiRules(rule);

    // Units of the outer radius.
    const ld scale = innerDiameter / 2 + thickness;
    const ld r1 = innerDiameter / 2 / scale;
    // A winding far thinner than long, or far shorter than thick, is taken
    // at 2^-40 of the other dimension: the inductance tends to a limit as
    // either goes to zero, and moves by about that ratio on the way.
    ld w = thickness / scale, l = length / scale;
    w = std::max(w, std::ldexp(l, -40));
    l = std::max(l, std::ldexp(w, -40));
    const Winding winding{l, rule, midRule, farRule, phi, m, depth};

    // Cells in s = r - r' halve towards 0, down to the thickness of a flat
    // winding and `depth` halvings below it.
    // Below s = l the region holds a share of about l/w of the integral, so
    // a flat winding needs fewer halvings there.
    const int above = std::max(0, int(std::ceil(std::log2(w / std::min(w, l)))));
    const int sCells = above + std::max(0, depth - above / 2);
    ld total = 0;
    for (int j = 0; j <= sCells; ++j) {
        const ld hi = std::ldexp(w, -j);
        const ld lo = j == sCells ? 0 : hi / 2;
        for (int i = 0; i < m; ++i) {
            const ld s = lo + (hi - lo) * rule.x[i];
            const ld ws = (hi - lo) * rule.w[i];
            // r' from r1 to r2 - s, cells halving towards r1 when the bore is
            // small beside the span (the integrand's nearest singularity is
            // about r1 + s from r1).
            const ld span = w - s;
            const ld nearest = std::max(r1 + s, std::ldexp(w, -40));
            const int rCells = span > nearest ? std::min((depth + 1) / 2,
                                                         int(std::ceil(std::log2(span / nearest))))
                                              : 0;
            ld inner = 0;
            for (int c = 0; c <= rCells; ++c) {
                // Cell c: [r1 + span 2^-(c+1), r1 + span 2^-c]; the last one
                // reaches down to r1.
                const ld top = std::ldexp(span, -c);
                const ld bottom = c == rCells ? 0 : top / 2;
                for (int k = 0; k < m; ++k) {
                    const ld rp = r1 + bottom + (top - bottom) * rule.x[k];
                    const ld r = rp + s;
                    inner += (top - bottom) * rule.w[k] * r * rp * winding.H(r, rp, s);
                }
            }
            total += ws * inner;
        }
    }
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
