// SPDX-License-Identifier: GPL-3.0-or-later
// The toroid's and the radio-frequency coil's calculations at 100 turns
// (the goal: each model below 1 ms), beside the current sheet of the
// single-layer page's reference model as the yardstick of the same run.
#include "pages/rf.h"
#include "pages/toroid.h"
#include "reference.h"

#include <benchmark/benchmark.h>

namespace {

using ld = long double;

const calc::rf::Coil kCoil{100, 0.02L, 0.05L, 0.0004L};

void BM_CurrentSheet(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::reference::SingleLayer(kCoil.diameter, kCoil.length, 100));
}
BENCHMARK(BM_CurrentSheet)->Unit(benchmark::kMicrosecond);

void BM_RoundWireFormula(benchmark::State& state) {
    calc::rf::Coil coil = kCoil;
    coil.turns = ld(state.range(0));
    coil.length = coil.turns * 0.0005L;
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::rf::RoundWireInductance(coil));
}
BENCHMARK(BM_RoundWireFormula)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LoopModel(benchmark::State& state) {
    calc::rf::Coil coil = kCoil;
    coil.turns = ld(state.range(0));
    coil.length = coil.turns * 0.0005L;
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::rf::LoopInductance(coil));
}
BENCHMARK(BM_LoopModel)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Every figure of the page at once: inductance, capacitance, resonance, both
// resistances (the Bessel functions), Q.
void BM_RfFigures(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::rf::Evaluate(kCoil, 10e6L));
}
BENCHMARK(BM_RfFigures)->Unit(benchmark::kMicrosecond);

void BM_Toroid(benchmark::State& state) {
    const calc::toroid::Ring ring{0.020L, 0.010L, 0.005L, calc::toroid::Section::Rectangular};
    for (auto _ : state) {
        const ld perTurn = calc::toroid::PerTurnSquared(ring, 2000);
        const ld turns = calc::toroid::TurnsFor(100e-6L, perTurn);
        benchmark::DoNotOptimize(calc::toroid::InnerLayers(ring.inner, 0.0005L, turns));
    }
}
BENCHMARK(BM_Toroid)->Unit(benchmark::kMicrosecond);

} // namespace
