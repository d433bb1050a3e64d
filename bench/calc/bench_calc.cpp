// One recalculation of each page, and the turns search against a plain loop
// of the same arithmetic (no virtual dispatch, no flag tests).
#include "calculations.h"
#include "pages.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A lean page: fixed slots, no recording, nothing dispatched.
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

// Iterations of the search for VitLEdit at the default geometry.
long PlainSearch(double L) {
    using ld = long double;
    // Inputs the compiler cannot fold, as the engine reads them at run time.
    static volatile double inputs[] = {0.018, 0.001, 0.036};
    const double A = inputs[0], step = inputs[1], D2 = inputs[2];
    const double perLayer = ld(A) / step;
    double wit = 0;
    long n = 0;
    for (;;) {
        ++n;
        const double layers = ld(wit) / perLayer;
        const double ti = ld(layers) * step;
        const double dsr = ld(D2) + ti;
        wit = 0.01L + wit;
        const ld rc = 100 * ld(dsr) / 2;
        const double num = (0.315L * (rc * rc)) * (ld(wit) * wit);
        const double den = 6 * rc + 900 * ld(A) + 1000 * ld(ti);
        const double ind = (ld(num) / den) * 0.000001L;
        benchmark::DoNotOptimize(ind);
        if (ld(L) / 100 > std::fabs(ind - ld(L)))
            return n;
    }
}

void BM_TurnsSearch(benchmark::State& state) {
    BenchPage page;
    const std::string text = std::to_string(state.range(0));
    page.set("VitLEdit", text);
    for (auto _ : state)
        calc::WitCalc(page);
    const long iterations = PlainSearch(state.range(0) * 1e-6);
    state.counters["iterations"] = static_cast<double>(iterations);
    state.counters["time_per_iteration"] =
        benchmark::Counter(static_cast<double>(iterations) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TurnsSearch)->Arg(5100)->Arg(5100000)->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state) {
    long iterations = 0;
    for (auto _ : state)
        iterations = PlainSearch(state.range(0) * 1e-6);
    state.counters["iterations"] = static_cast<double>(iterations);
    state.counters["time_per_iteration"] =
        benchmark::Counter(static_cast<double>(iterations) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoop)->Arg(5100)->Arg(5100000)->Unit(benchmark::kMillisecond);

} // namespace
