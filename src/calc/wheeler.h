// SPDX-License-Identifier: GPL-3.0-or-later
// Wheeler's multi-layer formula in its centimetre form, microhenry:
// (0.315 rc^2 N^2) / (6 rc + 9 a + 10 r), a and r passed in metres. The
// inductance and turns pages share it, so both keep the same doubles.
#pragma once

#include "fpu.h"

namespace calc {

struct Wheeler {
    double numerator;
    double denominator;
};

inline Wheeler MultiLayer(double dsr, double wit, double a, double ti) {
    using ld = long double;
    const ld rc = 100 * ld(dsr) / 2;
    const ld w = wit;
    return {fpu::Store((0.315L * (rc * rc)) * (w * w)),
            fpu::Store(6 * rc + 900 * ld(a) + 1000 * ld(ti))};
}

// The inductance in henry from the formula's two parts.
inline double WheelerHenry(double numerator, double denominator) {
    using ld = long double;
    return fpu::Store((ld(numerator) / denominator) * 0.000001L);
}

} // namespace calc
