// SPDX-License-Identifier: GPL-3.0-or-later
// --solve inside the process: the page runs one solve takes and its time,
// over random targets on every page, against one plain run of the same page
// measured in the same run. The page formulas are meant to solve within
// 1 ms of the process start, the reference model on a multi-layer page
// within 50 ms (the whole processes are timed in bench_cli).
#include "case.h"
#include "run.h"
#include "solve_case.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Fields = std::vector<std::pair<std::string, std::string>>;

struct Kind {
    const char* page;
    const char* field;  // solved for
    const char* target; // its result
    double lo, hi;      // the target's values, drawn log-uniformly
    Fields fields;      // the others
    bool reference;
    double steps = 0; // a target that moves in steps: a multiple of them
};

const Kind kKinds[] = {
    {"single",
     "OdnVitEdit",
     "IndOdnosl",
     0.01,
     1e4,
     {{"OdnDiamEdit", "30"}, {"OdnLengthEdit", "39"}},
     false},
    {"single",
     "OdnLengthEdit",
     "IndOdnosl",
     1,
     500,
     {{"OdnVitEdit", "50"}, {"OdnDiamEdit", "20"}},
     false},
    {"inductance", "AEdit", "LiLabel", 10, 1e5, {{"TiEdit", "10"}, {"D2Edit", "20"}}, false},
    // the search's count moves in hundredths of a turn
    {"turns", "VitLEdit", "WitLabel", 1, 2000, {}, false, 0.01},
    // out of reach between two hundredths: proved by narrowing to neighbouring doubles
    {"turns", "VitLEdit", "WitLabel", 1, 2000, {}, false},
    {"former", "REdit", "NLabel", 0.1, 10, {}, false},
    {"inductance", "AEdit", "reference_uH", 10, 1e5, {{"TiEdit", "10"}, {"D2Edit", "20"}}, true},
    {"inductance", "TiEdit", "reference_uH", 10, 1e5, {{"AEdit", "10"}, {"D2Edit", "20"}}, true},
    {"former", "LInEdit", "reference_uH", 10, 1e5, {}, true},
};

void BM_Solve(benchmark::State& state) {
    const Kind& kind = kKinds[state.range(0)];
    const calc::PageInfo& page = *calc::FindPage(kind.page);
    std::mt19937_64 random(20261221);
    std::vector<double> targets(kind.reference ? 30 : 300);
    for (double& t : targets) {
        t = kind.lo * std::pow(kind.hi / kind.lo, std::uniform_real_distribution<>(0, 1)(random));
        if (kind.steps > 0)
            t = std::round(t / kind.steps) * kind.steps;
    }
    cli::Outcome outcome;
    double worst = 0, total = 0, plain = 0;
    long runs = 0, solved = 0;
    int most = 0;
    for (auto _ : state) {
        worst = total = plain = 0;
        runs = solved = most = 0;
        for (double t : targets) {
            cli::SolveRequest solve;
            solve.field = kind.field;
            solve.target = kind.target;
            solve.value = t;
            // Each the best of three, so that a busy machine does not pick
            // the worst case.
            double seconds = 1e9, once = 1e9;
            for (int i = 0; i < 3; ++i) {
                const auto t0 = Clock::now();
                cli::SolveCase(page, false, kind.fields, '.', kind.reference, solve, outcome);
                const auto t1 = Clock::now();
                seconds = std::min(seconds, std::chrono::duration<double>(t1 - t0).count());
            }
            runs += outcome.solveRuns;
            most = std::max(most, outcome.solveRuns);
            solved += outcome.status == cli::Status::Ok;
            for (int i = 0; i < 3; ++i) {
                const auto t1 = Clock::now();
                cli::RunCase(page, false, kind.fields, '.', outcome, kind.reference);
                once = std::min(once, std::chrono::duration<double>(Clock::now() - t1).count());
            }
            worst = std::max(worst, seconds);
            total += seconds;
            plain += once;
        }
    }
    const double n = double(targets.size());
    state.SetLabel(std::string(kind.page) + " " + kind.field + " for " + kind.target);
    state.counters["solved"] = double(solved) / n;
    state.counters["mean_us"] = total / n * 1e6;
    state.counters["worst_us"] = worst * 1e6;
    state.counters["ratio_to_one_run"] = total / plain;
    state.counters["page_runs_mean"] = double(runs) / n;
    state.counters["page_runs_max"] = most;
}
BENCHMARK(BM_Solve)
    ->DenseRange(0, int(std::size(kKinds)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
