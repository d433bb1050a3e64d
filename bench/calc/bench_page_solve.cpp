// SPDX-License-Identifier: GPL-3.0-or-later
// The window's «Подобрать…» and --solve with --reference on the multi-layer
// pages: the cost of one search for the reference model's inductance, the
// worst over a grid of windings and every input of the page, beside one
// model evaluation and one search for a page label, measured in the same
// run. The goal: the worst search within 50 ms, so the dialog never stalls.
#include "memory_page.h"
#include "page_solve.h"
#include "pages.h"
#include "reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string Text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

struct Shape {
    calc::MemoryPage page;
    long double model; // the model's inductance of the page's coil, µH
};

// "Индуктивность" windings over many decades that have a model value.
std::vector<Shape> Shapes(const calc::PageInfo& page) {
    std::vector<Shape> shapes;
    const double sizes[] = {0.01, 3, 1e3};
    const double wires[] = {0.01, 1};
    for (double a : sizes)
        for (double thickness : sizes)
            for (double bore : sizes)
                for (double wire : wires) {
                    calc::MemoryPage memory;
                    memory.setEditText("AEdit", Text(a));
                    memory.setEditText("TiEdit", Text(thickness));
                    memory.setEditText("D2Edit", Text(bore));
                    memory.setEditText("DiamEdit", Text(wire));
                    page.calculate(memory);
                    if (!memory.keptRecord)
                        continue;
                    const auto c = calc::reference::Compare(page.id, *memory.keptRecord);
                    if (c && c->modelMicrohenry > 0)
                        shapes.push_back({memory, c->modelMicrohenry});
                }
    return shapes;
}

void BM_SolveForTheModelWorstOverTheGrid(benchmark::State& state) {
    const calc::PageInfo& page = *calc::FindPage("inductance");
    const std::vector<Shape> shapes = Shapes(page);
    double worst = 0, worstLabel = 0, total = 0;
    long searches = 0;
    int most = 0;
    for (auto _ : state) {
        worst = worstLabel = total = 0;
        searches = most = 0;
        for (const Shape& shape : shapes)
            for (const calc::FieldInfo& f : page.fields)
                for (long double factor : {0.25L, 3.0L}) {
                    calc::MemoryPage trial = shape.page;
                    const std::string start = trial.editText(f.name);
                    auto t0 = Clock::now();
                    const calc::PageSolve s = calc::SolvePageField(
                        page, trial, f.name, start, calc::kModelTarget, shape.model * factor);
                    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
                    worst = std::max(worst, took);
                    total += took;
                    most = std::max(most, s.result.evaluations);
                    ++searches;
                    // The same search for the page's own inductance label.
                    calc::MemoryPage plain = shape.page;
                    t0 = Clock::now();
                    benchmark::DoNotOptimize(calc::SolvePageField(
                        page, plain, f.name, start, "LiLabel", double(shape.model * factor)));
                    worstLabel = std::max(worstLabel,
                                          std::chrono::duration<double>(Clock::now() - t0).count());
                }
    }
    // One model evaluation of the start winding, for scale.
    calc::MemoryPage start;
    page.calculate(start);
    const auto t0 = Clock::now();
    constexpr int kRepeats = 20;
    for (int i = 0; i < kRepeats; ++i)
        benchmark::DoNotOptimize(calc::reference::Compare(page.id, *start.keptRecord));
    const double model = std::chrono::duration<double>(Clock::now() - t0).count() / kRepeats;
    state.counters["searches"] = double(searches);
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["mean_ms"] = searches ? total / double(searches) * 1e3 : 0;
    state.counters["worst_label_search_ms"] = worstLabel * 1e3;
    state.counters["worst_ratio_to_label_search"] = worstLabel > 0 ? worst / worstLabel : 0;
    state.counters["model_evaluation_ms"] = model * 1e3;
    state.counters["evaluations_max"] = most;
}
BENCHMARK(BM_SolveForTheModelWorstOverTheGrid)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
