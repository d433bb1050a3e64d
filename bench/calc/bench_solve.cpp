// SPDX-License-Identifier: GPL-3.0-or-later
// The exact turns behind the turns and former pages' tooltips: what the whole
// tooltip text costs (the comparison and the exact turns) against the
// comparison alone, both measured in the same run, over every combination of
// inputs a page accepts across many decades; and how many model evaluations
// the solver needs. The goal: the worst tooltip within 30 ms.
#include "calculations.h"
#include "memory_page.h"
#include "reference.h"
#include "solve.h"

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

struct Case {
    const char* page;
    calc::TCoilRec rec;
};

// Every page record from a grid of inputs over many decades; only those the
// page gives results for (the others have no tooltip).
std::vector<Case> Cases() {
    std::vector<Case> cases;
    const double inductances[] = {1e-2, 1, 100, 1e4, 1e6, 1e9};
    const double lengths[] = {1e-3, 0.1, 10, 1e3, 1e6};
    const double wires[] = {1e-3, 0.1, 1, 100};
    for (double l : inductances)
        for (double a : lengths)
            for (double d2 : lengths)
                for (double diam : wires) {
                    calc::MemoryPage page;
                    page.setEditText("VitLEdit", Text(l));
                    page.setEditText("VitAEdit", Text(a));
                    page.setEditText("VitD2Edit", Text(d2));
                    page.setEditText("VitDiamEdit", Text(diam));
                    calc::WitCalc(page);
                    if (page.keptRecord)
                        cases.push_back({"turns", *page.keptRecord});
                }
    for (double l : inductances)
        for (double diam : wires)
            for (const char* r : {"0.01", "8", "1e4"})
                for (bool attenuation : {false, true}) {
                    calc::MemoryPage page;
                    page.setEditText("LInEdit", Text(l));
                    page.setEditText("DiamInEdit", Text(diam));
                    page.setEditText("REdit", r);
                    if (attenuation)
                        page.setChecked("AttRadioButton");
                    try {
                        calc::OptRazm(page);
                    } catch (...) {
                        continue; // the error box: no tooltip
                    }
                    if (page.keptRecord)
                        cases.push_back({"former", *page.keptRecord});
                }
    return cases;
}

std::string ComparisonAlone(const Case& c) {
    const auto comparison = calc::reference::Compare(c.page, c.rec);
    return comparison ? calc::reference::ComparisonText(*comparison, ',') : std::string();
}

std::string WholeTooltip(const Case& c) {
    std::string text = ComparisonAlone(c);
    if (const auto exact = calc::ExactTurns(c.page, c.rec))
        text += "\n" + calc::ExactTurnsText(exact->requiredMicrohenry, exact->turns, ',');
    return text;
}

// The best of three, so that a busy machine does not pick the case.
template <class F> double BestOfThree(F f) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(f());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

void BM_TooltipWorstOverTheGrid(benchmark::State& state) {
    const std::vector<Case> cases = Cases();
    double worst = 0, worstAlone = 0, total = 0, totalAlone = 0;
    long evaluations = 0, found = 0;
    int most = 0;
    for (auto _ : state) {
        worst = worstAlone = total = totalAlone = 0;
        evaluations = found = most = 0;
        for (const Case& c : cases) {
            const double alone = BestOfThree([&] { return ComparisonAlone(c); });
            const double whole = BestOfThree([&] { return WholeTooltip(c); });
            worst = std::max(worst, whole);
            worstAlone = std::max(worstAlone, alone);
            total += whole;
            totalAlone += alone;
            if (const auto exact = calc::ExactTurns(c.page, c.rec)) {
                ++found;
                evaluations += exact->evaluations;
                most = std::max(most, exact->evaluations);
            }
        }
    }
    state.counters["cases"] = double(cases.size());
    state.counters["with_exact_turns"] = double(found);
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["worst_comparison_alone_ms"] = worstAlone * 1e3;
    state.counters["worst_ratio_to_comparison"] = worst / worstAlone;
    state.counters["mean_ratio_to_comparison"] = total / totalAlone;
    state.counters["model_evaluations_mean"] = found ? double(evaluations) / double(found) : 0;
    state.counters["model_evaluations_max"] = most;
}
BENCHMARK(BM_TooltipWorstOverTheGrid)->Unit(benchmark::kMillisecond)->Iterations(1);

// The start texts, the case the user meets first.
void BM_TooltipAtStart(benchmark::State& state, const char* page,
                       void (*calculation)(calc::CoilPage&), bool whole) {
    calc::MemoryPage memory;
    calculation(memory);
    const Case c{page, *memory.keptRecord};
    for (auto _ : state)
        benchmark::DoNotOptimize(whole ? WholeTooltip(c) : ComparisonAlone(c));
}
BENCHMARK_CAPTURE(BM_TooltipAtStart, turns_comparison_alone, "turns", calc::WitCalc, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TooltipAtStart, turns_with_exact_turns, "turns", calc::WitCalc, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TooltipAtStart, former_comparison_alone, "former", calc::OptRazm, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TooltipAtStart, former_with_exact_turns, "former", calc::OptRazm, true)
    ->Unit(benchmark::kMillisecond);

} // namespace
