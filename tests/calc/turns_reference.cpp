// SPDX-License-Identifier: GPL-3.0-or-later
#include "turns_reference.h"

#include "test_flags.h"
#include <cmath>

namespace turns_reference {

namespace {

using ld = long double;

// Rounds to the double the loop keeps.
double Keep(ld value) {
    volatile double kept = static_cast<double>(value);
    return kept;
}

bool Faulted() {
    return test_flags::Raised(test_flags::kInvalid | test_flags::kDivisionByZero |
                              test_flags::kOverflow) != 0;
}

} // namespace

Outcome Run(const Inputs& in, const Start& start, long long limit) {
    Outcome out;
    test_flags::Clear();
    const double perLayer = Keep(ld(in.a) / in.step);
    if (Faulted()) {
        out.end = End::Fault;
        return out;
    }
    const ld L = in.L;
    Point previous = start.previous;
    double wit = start.wit;
    for (long long k = start.done + 1; k <= start.done + limit; ++k) {
        const double layers = Keep(ld(wit) / perLayer);
        const double ti = Keep(ld(layers) * in.step);
        const double dsr = Keep(ld(in.d2) + ti);
        const double next = Keep(0.01L + wit);
        if (next == wit) {
            out.end = End::NoGrowth;
            out.point.iteration = k;
            return out;
        }
        wit = next;
        const ld rc = 100 * ld(dsr) / 2;
        const double numerator = Keep((0.315L * (rc * rc)) * (ld(wit) * wit));
        const double denominator = Keep(6 * rc + 900 * ld(in.a) + 1000 * ld(ti));
        const double inductance = Keep((ld(numerator) / denominator) * 0.000001L);
        if (Faulted()) {
            out.end = End::Fault;
            out.point.iteration = k;
            return out;
        }
        const Point here{k, wit, ti, dsr, inductance};
        if (L / 100 > std::fabs(inductance - L)) {
            out.end = End::Found;
            out.point = here;
            return out;
        }
        if (inductance > L + L / 100) {
            const bool back =
                k > 1 && std::fabs(previous.inductance - L) <= std::fabs(inductance - L);
            out.end = End::Found;
            out.point = back ? previous : here;
            return out;
        }
        previous = here;
    }
    return out;
}

} // namespace turns_reference
