// The flat spiral of round wire.
//
// Loop model. Two coplanar concentric circular filaments of radii a and b
// have the mutual inductance
//   M = mu0 sqrt(a b) [(2/k - k) K(k) - (2/k) E(k)],  k^2 = 4ab / (a + b)^2,
// which, since sqrt(a b) / k = (a + b) / 2, is mu0 (a + b)/2 [(2 - k^2) K - 2 E];
// the bracket comes from the engine's AGM without cancellation, and k'^2 =
// (a - b)^2 / (a + b)^2 is formed from the difference, so that neighbouring
// turns, whose k is near 1, keep their accuracy. A ring of round wire of
// radius rho carrying a uniform (direct) current has mu0 a (ln(8a/rho) - 7/4),
// valid while rho is small beside a; its internal part (mu0 a / 4) is
// included. The model neglects the spiral's pitch angle (the turns are
// closed rings) and the frequency (no skin or proximity effect).
#include "spiral.h"

#include "copper.h"
#include "fpu.h"
#include "reference.h"

#include <cmath>
#include <limits>
#include <vector>

namespace calc::spiral {

namespace {

using ld = long double;
using fpu::Store;
constexpr ld kPi = 3.141592653589793238462643383279502884L;
constexpr ld kInch = 0.0254L;

bool Accepted(const Winding& s) {
    return s.turns >= 1 && std::isfinite(s.turns) && s.inner > 0 && std::isfinite(s.inner) &&
           s.wire > 0 && std::isfinite(s.wire) && s.insulation >= 0 &&
           std::isfinite(s.insulation) && s.gap >= 0 && std::isfinite(s.gap) && s.density >= 1 &&
           std::isfinite(s.density);
}

} // namespace

long double WheelerMicrohenry(ld meanRadius, ld width, ld turns) {
    const ld r = meanRadius / kInch, w = width / kInch;
    return (r * r) * (turns * turns) / (8 * r + 11 * w);
}

std::optional<Figures> Calculate(const Winding& s) {
    if (!Accepted(s))
        return std::nullopt;
    fpu::Clear();
    Figures f{};
    const ld insulated = ld(s.wire) + 2 * ld(s.insulation);
    f.pitch = Store(insulated * s.density + s.gap);
    f.outer = Store(ld(s.inner) + 2 * insulated + 2 * (ld(s.turns) - 1) * f.pitch);
    f.meanRadius = Store((ld(s.inner) + f.outer) / 4);
    f.width = Store((ld(f.outer) - s.inner) / 2);
    f.microhenry = Store(WheelerMicrohenry(f.meanRadius, f.width, s.turns));
    f.length = Store(2 * kPi * ld(f.meanRadius) * s.turns);
    f.resistance = Store(kCopperResistivity * f.length / (kPi * ld(s.wire) * s.wire / 4));
    if (fpu::Faulted() || !std::isfinite(f.outer))
        return std::nullopt;
    return f;
}

long double LoopSelf(ld radius, ld wireRadius) {
    return reference::kMu0 * radius * (std::log(8 * radius / wireRadius) - 1.75L);
}

long double CoplanarMutual(ld a, ld b) {
    const ld sum = a + b, difference = a - b;
    const reference::Elliptic e =
        reference::CompleteElliptic(4 * a * b / (sum * sum), difference * difference / (sum * sum));
    return reference::kMu0 * sum / 2 * e.twoMinusK2KMinus2E;
}

long double LoopModel(const Winding& s) {
    constexpr ld kNaN = std::numeric_limits<ld>::quiet_NaN();
    if (!Accepted(s) || !(s.turns <= kMaxModelTurns) || s.turns != std::floor(s.turns))
        return kNaN;
    const int n = int(s.turns);
    const ld insulated = ld(s.wire) + 2 * ld(s.insulation);
    const ld pitch = insulated * s.density + s.gap;
    const ld first = ld(s.inner) / 2 + insulated / 2;
    std::vector<ld> radii(n);
    for (int i = 0; i < n; ++i)
        radii[i] = first + i * pitch;
    const ld wireRadius = ld(s.wire) / 2;
    ld self = 0, mutual = 0;
    for (int i = 0; i < n; ++i) {
        self += LoopSelf(radii[i], wireRadius);
        for (int j = i + 1; j < n; ++j)
            mutual += CoplanarMutual(radii[i], radii[j]);
    }
    return self + 2 * mutual;
}

} // namespace calc::spiral
