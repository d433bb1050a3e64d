// SPDX-License-Identifier: GPL-3.0-or-later
// The flat coils' reference models at 50 turns (the goal: each below 1 ms),
// beside the multi-layer model the inductance page's tooltip computes on its
// start texts, measured in the same run as the yardstick.
#include "pages/pcb.h"
#include "pages/spiral.h"
#include "reference.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MultiLayerBaseline(benchmark::State& state) {
    // The inductance page's start winding: 18 x 18 mm on a 36 mm bore.
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::reference::MultiLayer(0.036L, 0.018L, 0.018L, 324));
}
BENCHMARK(BM_MultiLayerBaseline)->Unit(benchmark::kMicrosecond);

void BM_SpiralLoops(benchmark::State& state) {
    const calc::spiral::Winding w{double(state.range(0)), 0.01, 0.001, 0.00005, 0.0005};
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::spiral::LoopModel(w));
}
BENCHMARK(BM_SpiralLoops)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_PcbGreenhouse(benchmark::State& state, calc::pcb::Shape shape) {
    // 50 turns of 0.2 mm trace at 0.2 mm spacing on 60 mm: a 40 mm hole
    // is left for every shape.
    const calc::pcb::Spiral s{shape, double(state.range(0)), 0.060, 0.0002, 0.0002, 0.000035};
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::pcb::Greenhouse(s));
}
BENCHMARK_CAPTURE(BM_PcbGreenhouse, square, calc::pcb::Shape::Square)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PcbGreenhouse, hexagonal, calc::pcb::Shape::Hexagonal)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PcbGreenhouse, octagonal, calc::pcb::Shape::Octagonal)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PcbGreenhouse, round, calc::pcb::Shape::Round)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);

} // namespace
