// SPDX-License-Identifier: GPL-3.0-or-later
// The reference model behind the result tooltips: what one tooltip costs on
// each page's start texts, on shapes at the ends of what the pages accept,
// and the dearest shape of a dense grid of shapes, set beside the
// single-layer model and the page's own formula measured in the same run
// (the goal: the multi-layer model within 20 us on any shape). The page's
// own recalculation is the yardstick of the keystroke path, which the model
// never joins.
#include "calculations.h"
#include "memory_page.h"
#include "pages.h"
#include "reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using ld = long double;

std::string Text(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

calc::TCoilRec StartRecord(void (*calculation)(calc::CoilPage&)) {
    calc::MemoryPage page;
    calculation(page);
    return *page.keptRecord;
}

template <void (*Calculation)(calc::CoilPage&)> void BM_PageRecalculation(benchmark::State& state) {
    calc::MemoryPage page;
    for (auto _ : state) {
        Calculation(page);
        benchmark::DoNotOptimize(page.keptRecord);
    }
}
BENCHMARK(BM_PageRecalculation<calc::IndCalc>)->Name("PageRecalculation/inductance");
BENCHMARK(BM_PageRecalculation<calc::OdnoslCalc>)->Name("PageRecalculation/single");

void BM_Tooltip(benchmark::State& state, const calc::PageInfo& page) {
    const calc::TCoilRec rec = StartRecord(page.calculate);
    for (auto _ : state) {
        const auto c = calc::reference::Compare(page.id, rec);
        benchmark::DoNotOptimize(calc::reference::ComparisonText(*c, ','));
    }
}
// Every page of the catalogue that has a reference model.
const bool kTooltipsRegistered = [] {
    for (const calc::PageInfo& page : calc::Pages())
        if (calc::HasModel(page))
            benchmark::RegisterBenchmark(
                ("BM_Tooltip/" + std::string(page.id)).c_str(),
                [&page](benchmark::State& state) { BM_Tooltip(state, page); })
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

// Bore, length, thickness in metres: the dearest kinds of winding.
void BM_Shape(benchmark::State& state, ld bore, ld length, ld thickness) {
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::reference::MultiLayer(bore, length, thickness, 100));
}
BENCHMARK_CAPTURE(BM_Shape, brooks, 2.0L, 1.0L, 1.0L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shape, flat_disc_without_bore, 1e-15L, 1e-15L, 1.0L)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shape, flat_disc, 1.0L, 1e-12L, 1.0L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shape, solid_cylinder, 1e-12L, 1.0L, 1.0L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shape, thin_ring, 1.0L, 1e-12L, 1e-12L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shape, thin_sheet, 1.0L, 1.0L, 1e-12L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shape, long_thin, 1e-3L, 1e9L, 1.0L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shape, large_bore, 1e12L, 1.0L, 1.0L)->Unit(benchmark::kMillisecond);

// Every combination of bore, length and thickness over 10^-300 .. 10^30
// (ten values each): the time of the dearest shape, each timed as the best
// of three so that a busy machine does not pick the shape.
template <class F> double BestOfThree(F f) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(f());
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

void BM_SweepWorst(benchmark::State& state) {
    const ld values[] = {1e-300L, 1e-30L, 1e-12L, 1e-6L, 1e-3L, 1, 1e3L, 1e6L, 1e12L, 1e30L};
    double worst = 0;
    for (auto _ : state) {
        worst = 0;
        for (ld bore : values)
            for (ld length : values)
                for (ld thickness : values)
                    worst =
                        std::max(worst, BestOfThree([&] {
                                     return calc::reference::MultiLayer(bore, length, thickness, 1);
                                 }));
    }
    state.counters["worst_ms"] = worst * 1e3;
}
BENCHMARK(BM_SweepWorst)->Unit(benchmark::kMillisecond)->Iterations(1);

// A dense grid of the shapes of windings: bore over thickness and length over
// thickness from 10^-8 to 10^8 in steps of a quarter decade (65 x 65). Beside
// it, in the same run, the single-layer model over the same diameters and
// lengths, and the inductance page's formula (Wheeler's, as the page computes
// it) for the same windings: the worst and the mean time of each, and the
// multi-layer model's worst as a ratio to the others' means.
void BM_ShapeGridWorst(benchmark::State& state) {
    std::vector<ld> ratios;
    for (int i = -32; i <= 32; ++i)
        ratios.push_back(std::pow(10.0L, i / 4.0L));
    double worst = 0, total = 0, singleWorst = 0, singleTotal = 0, formulaTotal = 0;
    ld worstBore = 0, worstLength = 0;
    calc::MemoryPage page;
    for (auto _ : state) {
        worst = total = singleWorst = singleTotal = formulaTotal = 0;
        for (ld bore : ratios)
            for (ld length : ratios) {
                const double t =
                    BestOfThree([&] { return calc::reference::MultiLayer(bore, length, 1, 100); });
                if (t > worst)
                    worst = t, worstBore = bore, worstLength = length;
                total += t;
                const double single =
                    BestOfThree([&] { return calc::reference::SingleLayer(bore, length, 100); });
                singleWorst = std::max(singleWorst, single);
                singleTotal += single;
                // The page's formula on the same winding (millimetres).
                page.setEditText("D2Edit", Text(double(bore) * 10));
                page.setEditText("AEdit", Text(double(length) * 10));
                page.setEditText("TiEdit", "10");
                formulaTotal += BestOfThree([&] {
                    try {
                        calc::IndCalc(page);
                    } catch (...) {
                        // the error box, a result like any other here
                    }
                    return page.keptRecord.has_value();
                });
            }
    }
    const double n = double(ratios.size() * ratios.size());
    state.counters["worst_us"] = worst * 1e6;
    state.counters["mean_us"] = total / n * 1e6;
    state.counters["worst_bore_over_thickness"] = double(worstBore);
    state.counters["worst_length_over_thickness"] = double(worstLength);
    state.counters["single_layer_worst_us"] = singleWorst * 1e6;
    state.counters["single_layer_mean_us"] = singleTotal / n * 1e6;
    state.counters["page_formula_mean_us"] = formulaTotal / n * 1e6;
    state.counters["worst_over_single_layer_mean"] = worst / (singleTotal / n);
    state.counters["worst_over_page_formula_mean"] = worst / (formulaTotal / n);
    state.counters["mean_over_single_layer_mean"] = total / singleTotal;
}
BENCHMARK(BM_ShapeGridWorst)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
