// SPDX-License-Identifier: GPL-3.0-or-later
#include "turns_search.h"

#include "fpu.h"
#include "wheeler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

// The stepwise loop, iteration k:
//   layers = w[k-1] / perLayer, ti = layers * Step, dsr = D2 + ti,
//   w[k] = 0.01L + w[k-1], numerator and denominator of Wheeler's formula
//   from dsr, w[k] and ti, inductance = numerator / denominator * 1e-6,
// each value rounded to double where it is kept; it stops at the first
// iteration whose inductance lies within L / 100 of L, or, when one step
// jumps over the band, at the nearer of the two iterations on either side.
//
// The counts. Within one binade of the count, 2^e <= w < 2^(e+1), every
// count is a whole multiple of the binade's ulp, so both roundings of
// 0.01L + w (to extended, then to double) see the same fraction whatever w
// is, and the step is one constant for the whole binade as long as the sum
// stays below 2^(e+1). (A tie in the second rounding would make the step
// depend on the parity of w; the table checks both parities and finds
// none.) Each binade boundary is crossed by one step of its own. So the
// counts are about a hundred runs of equal steps, and the count after any
// number of steps is one multiplication and one addition, both exact. The
// step stops growing the count at 2^47: 0.01 is less than half its ulp.
//
// The search. Every kept value of iteration k is a monotone function of k:
// the counts never decrease, and each of layers, ti, dsr, the numerator and
// the denominator is built from them with additions and multiplications of
// non-negative values, each rounded, and rounding never reverses an order.
// The inductance itself is not monotone (the denominator grows with ti),
// but it rises with the numerator and falls with the denominator. So for
// every k in [a, b]
//     inductance(k) <= R(numerator(b), denominator(a)),
// with R the very rounding steps the loop takes from the two parts: an
// exact bound, with no estimate of rounding errors in it. When that bound
// is below the band (below L - L/100 by the loop's own test), no iteration
// in [a, b] can stop, neither in the band nor by jumping over it. The
// search halves [1, last] and drops every half so bounded; the first
// iteration left is the first that is not below the band. There the loop's
// own tests decide; in the rare case that they do not stop it, the search
// goes on from the next iteration. That case needs an inductance at least
// L + L/100 by the band test and at most the jump limit L + L/100 rounded
// to extended: a window far narrower than an ulp of double, which holds one
// double at most, and the inductance stays on one double for a few
// iterations at most.
//
// Its cost: a half [a, b] that lies before the answer is bounded unless
// its denominator grows across it by more than the inductance still has to
// grow to reach the band. Along the iterations the inductance grows at
// least as fast as the denominator (its numerator grows with the square of
// the count, the denominator at most linearly), so only halves about as
// long as their distance to the answer survive: a few at each of the fifty
// levels of halving. Near the top of the counts one step raises the
// inductance by about one ulp, and the rounding noise makes a few tens of
// neighbouring iterations undecided; they are looked at one by one. Over a
// million drawn inputs a search evaluates 170 iterations on average and 330
// at most, inputs built to sit on the band's edges near the top included.
//
// Faults. An overflow or an invalid operation in iteration k happens in one
// of the kept values (layers, ti, dsr, numerator, denominator; the
// inductance overflows only after the numerator has), all monotone in k, so
// once an iteration faults every later one does too, and the first is found
// by bisection. The stepwise loop keeps its flags up from the first fault
// on and writes nothing after it, so only iterations before the first fault
// can give a result.

namespace calc {

namespace {

using ld = long double;
using fpu::Store;

double Advance(double count) {
    return Store(0.01L + count);
}

[[noreturn]] void OutOfStep() {
    throw std::logic_error("turns search: the table of counts does not match the count's step");
}

// Counts first + j * step for j < length, after first ... first + length - 1
// steps.
struct Run {
    std::int64_t first;
    double start;
    double step; // 0 for a run of one count
    std::int64_t length;
};

struct CountTable {
    std::vector<Run> runs;
    std::int64_t lastStep = 0;
};

CountTable BuildCountTable() {
    CountTable table;
    std::int64_t k = 1;
    double w = Advance(0);
    for (;;) {
        const double next = Advance(w);
        if (next == w) {
            table.runs.push_back({k, w, 0, 1});
            table.lastStep = k;
            return table;
        }
        int exponent;
        std::frexp(w, &exponent);
        const double top = std::ldexp(1.0, exponent); // w < top <= 2 w
        const double ulp = std::ldexp(1.0, exponent - 53);
        if (next >= top) { // the count crosses the boundary at once
            table.runs.push_back({k, w, 0, 1});
            ++k;
            w = next;
            continue;
        }
        const double step = next - w; // exact: multiples of ulp in one binade
        const auto room = static_cast<std::uint64_t>((top - w) / ulp);
        const auto units = static_cast<std::uint64_t>(step / ulp);
        const auto length = static_cast<std::int64_t>((room + units - 1) / units);
        const double last = w + double(length - 1) * step;
        // The step is the same from a count of the other parity, and it
        // holds up to the run's last count.
        if (length > 1) {
            const double other = w + ulp;
            if (other + step < top && Advance(other) != other + step)
                OutOfStep();
            if (Advance(last - step) != last)
                OutOfStep();
        }
        table.runs.push_back({k, w, step, length});
        k += length;
        w = Advance(last); // the crossing step
        if (!(w >= top))
            OutOfStep();
    }
}

const CountTable& Counts() {
    static const CountTable table = BuildCountTable();
    return table;
}

double CountAfter(const CountTable& table, std::int64_t steps) {
    if (steps <= 0)
        return 0;
    const auto after =
        std::upper_bound(table.runs.begin(), table.runs.end(), steps,
                         [](std::int64_t s, const Run& run) { return s < run.first; });
    const Run& run = *(after - 1);
    return run.start + double(steps - run.first) * run.step;
}

struct Iteration {
    double wit, ti, dsr, numerator, denominator, inductance;
};

class Search {
public:
    Search(const TurnsInputs& in, double perLayer)
        : m_in(in), m_perLayer(perLayer), m_counts(Counts()), m_L(in.L), m_tolerance(m_L / 100),
          m_ceiling(m_L + m_L / 100) {}

    // Iteration k, computed as the loop computes it. The count's own step
    // checks the table on the way.
    Iteration at(std::int64_t k) const {
        const double before = CountAfter(m_counts, k - 1);
        const double layers = Store(ld(before) / m_perLayer);
        const double ti = Store(ld(layers) * m_in.Step);
        const double dsr = Store(ld(m_in.D2) + ti);
        const double wit = CountAfter(m_counts, k);
        if (Advance(before) != wit)
            OutOfStep();
        const Wheeler w = MultiLayer(dsr, wit, m_in.A, ti);
        return {wit, ti, dsr, w.numerator, w.denominator, WheelerHenry(w.numerator, w.denominator)};
    }

    bool faults(std::int64_t k) const {
        fpu::Clear();
        at(k);
        return fpu::Faulted();
    }

    // The loop's stop tests.
    bool inBand(double inductance) const { return m_tolerance > std::fabs(inductance - m_L); }
    bool aboveBand(double inductance) const { return inductance > m_ceiling; }
    bool nearer(const Iteration& a, const Iteration& b) const {
        return std::fabs(a.inductance - m_L) <= std::fabs(b.inductance - m_L);
    }
    // Below the band and not stopping; every smaller inductance is too.
    bool belowBand(double inductance) const {
        return inductance < m_L && !inBand(inductance) && !aboveBand(inductance);
    }

    // The first iteration in [a, b] whose inductance is not below the band,
    // or 0. All iterations in [a, b] are free of faults.
    std::int64_t firstNotBelow(std::int64_t a, std::int64_t b) const {
        if (a > b)
            return 0;
        if (a == b)
            return belowBand(at(a).inductance) ? 0 : a;
        const double bound = WheelerHenry(at(b).numerator, at(a).denominator);
        if (belowBand(bound))
            return 0;
        const std::int64_t middle = a + (b - a) / 2;
        if (const std::int64_t k = firstNotBelow(a, middle))
            return k;
        return firstNotBelow(middle + 1, b);
    }

private:
    const TurnsInputs& m_in;
    double m_perLayer;
    const CountTable& m_counts;
    ld m_L, m_tolerance, m_ceiling;
};

TurnsResult Found(std::int64_t k, const Iteration& it) {
    TurnsResult result;
    result.end = TurnsEnd::Found;
    result.point = {k, it.wit, it.ti, it.dsr, it.inductance};
    return result;
}

TurnsResult Ended(TurnsEnd end, std::int64_t k) {
    TurnsResult result;
    result.end = end;
    result.point.iteration = k;
    return result;
}

} // namespace

double TurnsCount(std::int64_t steps) {
    return CountAfter(Counts(), steps);
}

std::int64_t TurnsLastStep() {
    return Counts().lastStep;
}

TurnsPoint TurnsIteration(const TurnsInputs& in, std::int64_t k) {
    const double perLayer = Store(ld(in.A) / in.Step);
    const Iteration it = Search(in, perLayer).at(k);
    return {k, it.wit, it.ti, it.dsr, it.inductance};
}

TurnsResult FindTurns(const TurnsInputs& in) {
    // A zero pitch divides by zero; a negative one never reaches the band.
    if (!(in.Step > 0))
        return Ended(TurnsEnd::Fault, 0);
    fpu::Clear();
    const double perLayer = Store(ld(in.A) / in.Step);
    if (fpu::Faulted())
        return Ended(TurnsEnd::Fault, 0);
    const Search search(in, perLayer);

    // Iterations before `end` are free of faults.
    const std::int64_t last = TurnsLastStep();
    std::int64_t end = last + 1;
    if (search.faults(last)) {
        std::int64_t clean = 0;
        end = last;
        while (end - clean > 1) {
            const std::int64_t middle = clean + (end - clean) / 2;
            (search.faults(middle) ? end : clean) = middle;
        }
    }

    for (std::int64_t from = 1;;) {
        const std::int64_t k = search.firstNotBelow(from, end - 1);
        if (k == 0)
            return Ended(end <= last ? TurnsEnd::Fault : TurnsEnd::NoGrowth, end);
        const Iteration here = search.at(k);
        if (search.inBand(here.inductance))
            return Found(k, here);
        if (search.aboveBand(here.inductance)) {
            // The band was jumped over: the nearer side, the lower on a tie.
            if (k > 1) {
                const Iteration previous = search.at(k - 1);
                if (search.nearer(previous, here))
                    return Found(k - 1, previous);
            }
            return Found(k, here);
        }
        from = k + 1;
    }
}

} // namespace calc
