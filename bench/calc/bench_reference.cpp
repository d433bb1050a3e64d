// The reference model behind the result tooltips: what one tooltip costs on
// each page's start texts, on shapes at the ends of what the pages accept,
// and the dearest shape of a sweep over them (the goal: below 5 ms). The
// page's own recalculation is measured in the same run as the yardstick of
// the keystroke path, which the model never joins.
#include "calculations.h"
#include "memory_page.h"
#include "pages.h"
#include "reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using ld = long double;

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
BENCHMARK_CAPTURE(BM_Shape, flat_disc_without_bore, 1e-15L, 1e-15L, 1.0L)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shape, flat_disc, 1.0L, 1e-12L, 1.0L)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shape, solid_cylinder, 1e-12L, 1.0L, 1.0L)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shape, thin_ring, 1.0L, 1e-12L, 1e-12L)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shape, thin_sheet, 1.0L, 1.0L, 1e-12L)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shape, long_thin, 1e-3L, 1e9L, 1.0L)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shape, large_bore, 1e12L, 1.0L, 1.0L)->Unit(benchmark::kMillisecond);

// Every combination of bore, length and thickness over 10^-300 .. 10^30
// (ten values each): the time of the dearest shape, each timed as the best
// of three so that a busy machine does not pick the shape.
void BM_SweepWorst(benchmark::State& state) {
    const ld values[] = {1e-300L, 1e-30L, 1e-12L, 1e-6L, 1e-3L, 1, 1e3L, 1e6L, 1e12L, 1e30L};
    double worst = 0;
    for (auto _ : state) {
        worst = 0;
        for (ld bore : values)
            for (ld length : values)
                for (ld thickness : values) {
                    double best = 1e9;
                    for (int i = 0; i < 3; ++i) {
                        const auto t0 = std::chrono::steady_clock::now();
                        benchmark::DoNotOptimize(
                            calc::reference::MultiLayer(bore, length, thickness, 1));
                        const auto t1 = std::chrono::steady_clock::now();
                        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
                    }
                    worst = std::max(worst, best);
                }
    }
    state.counters["worst_ms"] = worst * 1e3;
}
BENCHMARK(BM_SweepWorst)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
