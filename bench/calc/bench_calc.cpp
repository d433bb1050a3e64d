// SPDX-License-Identifier: GPL-3.0-or-later
// One recalculation of each page, and the turns search against a plain
// stepwise loop of the same arithmetic (no flag tests).
#include "calculations.h"
#include "pages.h"
#include "turns_search.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A lean page: fixed slots, no recording.
class BenchPage : public calc::CoilPage {
public:
    BenchPage() {
        for (const calc::PageInfo& p : calc::Pages()) {
            for (const calc::FieldInfo& f : p.fields)
                edits.push_back({f.name, std::string(f.startText)});
            for (const calc::LabelInfo& l : p.results)
                labels.push_back({l.name, std::string(l.startCaption)});
        }
        for (const calc::FieldInfo& f : calc::WindingFields())
            edits.push_back({f.name, std::string(f.startText)});
    }
    std::string editText(std::string_view edit) const override {
        for (const auto& e : edits)
            if (e.first == edit)
                return e.second;
        return {};
    }
    void setCaption(std::string_view label, const std::string& caption) override {
        for (auto& l : labels)
            if (l.first == label)
                l.second = caption;
    }
    bool isChecked(std::string_view radio) const override { return radio == "DiamRadioButton"; }
    void setEditEnabled(std::string_view, bool) override {}
    void showMessage(const std::string&) override {}
    char decimalSeparator() const override { return '.'; }
    void set(std::string_view edit, std::string text) {
        for (auto& e : edits)
            if (e.first == edit)
                e.second = std::move(text);
    }
    std::vector<std::pair<std::string_view, std::string>> edits, labels;
};

void BM_Former(benchmark::State& state) {
    BenchPage page;
    for (auto _ : state)
        calc::OptRazm(page);
}
BENCHMARK(BM_Former);

void BM_Inductance(benchmark::State& state) {
    BenchPage page;
    for (auto _ : state)
        calc::IndCalc(page);
}
BENCHMARK(BM_Inductance);

void BM_Single(benchmark::State& state) {
    BenchPage page;
    for (auto _ : state)
        calc::OdnoslCalc(page);
}
BENCHMARK(BM_Single);

// The turns page's inputs as tarvelo-calc takes them.
struct TurnsCase {
    const char* name;
    std::vector<std::pair<std::string_view, std::string>> texts;
};

const std::vector<TurnsCase>& TurnsCases() {
    static const std::vector<TurnsCase> cases = {
        {"default", {}},
        {"long_thin",
         {{"VitLEdit", "1000000"},
          {"VitAEdit", "2000"},
          {"VitD2Edit", "10"},
          {"VitDiamEdit", "0.02"}}},
        {"1e20", {{"VitLEdit", "1e20"}}},
        {"1e20_long_thin",
         {{"VitLEdit", "1e20"},
          {"VitAEdit", "2000"},
          {"VitD2Edit", "10"},
          {"VitDiamEdit", "0.02"}}},
        {"1e30", {{"VitLEdit", "1e30"}}},
        {"1e300", {{"VitLEdit", "1e300"}}}, // ends quietly: the count cannot reach it
    };
    return cases;
}

calc::TurnsInputs ReadTurns(const TurnsCase& c) {
    BenchPage page;
    for (const auto& [edit, text] : c.texts)
        page.set(edit, text);
    calc::TCoilRec r;
    calc::GetWitData(page, r);
    return {r.A, r.Step, r.D2, r.L};
}

// The stepwise search as a plain loop of the same arithmetic, without the
// flag tests: the baseline. Returns its iterations.
long StepwiseSearch(const calc::TurnsInputs& in) {
    using ld = long double;
    const double perLayer = ld(in.A) / in.Step;
    const ld L = in.L;
    double wit = 0;
    long n = 0;
    for (;;) {
        ++n;
        const double layers = ld(wit) / perLayer;
        const double ti = ld(layers) * in.Step;
        const double dsr = ld(in.D2) + ti;
        wit = 0.01L + wit;
        const ld rc = 100 * ld(dsr) / 2;
        const double num = (0.315L * (rc * rc)) * (ld(wit) * wit);
        const double den = 6 * rc + 900 * ld(in.A) + 1000 * ld(ti);
        const double ind = (ld(num) / den) * 0.000001L;
        benchmark::DoNotOptimize(ind);
        if (L / 100 > std::fabs(ind - L) || ind > L + L / 100)
            return n;
    }
}

// The whole page through the engine: reading, the search, the labels.
void BM_TurnsPage(benchmark::State& state) {
    const TurnsCase& c = TurnsCases()[state.range(0)];
    BenchPage page;
    for (const auto& [edit, text] : c.texts)
        page.set(edit, text);
    for (auto _ : state)
        calc::WitCalc(page);
    state.SetLabel(c.name);
}
BENCHMARK(BM_TurnsPage)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The most evaluations found for any input (318, in a search of 10^16
// iterations whose answer lies where one step raises the inductance by
// about an ulp; see scripts/check-turns for how inputs are drawn).
void BM_FindTurnsHardest(benchmark::State& state) {
    const calc::TurnsInputs in{0.017999999999999999, 0.001, 0.035999999999999997,
                               7.0165164429034959e+30};
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::FindTurns(in));
}
BENCHMARK(BM_FindTurnsHardest)->Unit(benchmark::kMicrosecond);

// The search against the stepwise loop, both timed in each round: the
// counter "speedup" is the loop's time over the search's.
void BM_TurnsSpeedup(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const TurnsCase& c = TurnsCases()[state.range(0)];
    const calc::TurnsInputs in = ReadTurns(c);
    double stepwise = 0, search = 0;
    long iterations = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        iterations = StepwiseSearch(in);
        const auto t1 = Clock::now();
        constexpr int kSearches = 100;
        for (int i = 0; i < kSearches; ++i)
            benchmark::DoNotOptimize(calc::FindTurns(in));
        const auto t2 = Clock::now();
        stepwise += std::chrono::duration<double>(t1 - t0).count();
        search += std::chrono::duration<double>(t2 - t1).count() / kSearches;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double rounds = double(state.iterations());
    state.counters["stepwise_us"] = stepwise / rounds * 1e6;
    state.counters["search_us"] = search / rounds * 1e6;
    state.counters["speedup"] = stepwise / search;
    state.counters["iterations"] = double(iterations);
    state.SetLabel(c.name);
}
BENCHMARK(BM_TurnsSpeedup)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
