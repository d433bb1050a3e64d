// SPDX-License-Identifier: GPL-3.0-or-later
// The turns search as a plain stepwise loop: the count rises by 0.01 from 0,
// one iteration at a time, until the inductance lies within 1 % of the
// required value. The program no longer runs it; tests check the engine's
// search against it. It depends on nothing of the engine.
//
// Iteration k takes the geometry from the count before its step:
//   layers = count / perLayer, ti = layers * step, dsr = d2 + ti,
//   count = 0.01 + count,
//   rc = 100 * dsr / 2,
//   numerator = (0.315 * rc^2) * count^2,
//   denominator = 6 * rc + 900 * a + 1000 * ti,
//   inductance = numerator / denominator * 0.000001,
// in long double, each named value rounded to double where it is kept. It
// stops when L / 100 > |inductance - L|; when one step jumps over the band
// (inductance > L + L / 100) it keeps the nearer of the two iterations on
// either side, the lower on a tie.
#pragma once

namespace turns_reference {

struct Inputs {
    double a;    // winding length, m
    double step; // winding pitch, m (> 0)
    double d2;   // bore diameter, m
    double L;    // required inductance, H
};

// What one iteration keeps.
struct Point {
    long long iteration = 0;
    double wit = 0, ti = 0, dsr = 0, inductance = 0;
};

enum class End {
    Found,    // `point` is the result
    Fault,    // a floating-point fault at iteration point.iteration
    NoGrowth, // the count stopped growing at iteration point.iteration
    GaveUp,   // the iteration limit came first
};

struct Outcome {
    End end = End::GaveUp;
    Point point;
};

// Where the loop starts: before iteration `done + 1`, with the count after
// `done` iterations and what iteration `done` kept (used by the band-jump
// rule). The default is the loop's own start.
struct Start {
    long long done = 0;
    double wit = 0;
    Point previous;
};

// Runs the loop from `start` for at most `limit` iterations.
Outcome Run(const Inputs& in, const Start& start = {}, long long limit = 100000000);

} // namespace turns_reference
