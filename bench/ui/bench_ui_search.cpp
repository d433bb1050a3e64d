// SPDX-License-Identifier: GPL-3.0-or-later
// The turns page through the real window (reading its edits, writing its
// labels) against the engine on a page held in memory, for required
// inductances from the start text to ones the stepwise search took minutes
// and days for.
#include "main_window.h"
#include "shown_window_main.h"

#include "calculations.h"
#include "memory_page.h"

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <string>

namespace {

const char* const kRequired[] = {"5100", "5100000", "1e20", "1e30"};

void BM_EngineSearch(benchmark::State& state) {
    calc::MemoryPage page;
    page.setEditText("VitLEdit", kRequired[state.range(0)]);
    for (auto _ : state)
        calc::WitCalc(page);
    state.SetLabel(std::string(kRequired[state.range(0)]) + ": " + page.caption("WitLabel"));
}

void BM_WindowSearch(benchmark::State& state) {
    TMainForm& form = *MainForm;
    auto* vitL = form.findChild<QLineEdit*>(QStringLiteral("VitLEdit"));
    {
        const QSignalBlocker quiet(vitL);
        vitL->setText(QString::fromLatin1(kRequired[state.range(0)]));
    }
    for (auto _ : state)
        calc::WitCalc(form);
    state.SetLabel(std::string(kRequired[state.range(0)]) + ": " +
                   form.findChild<QLabel*>(QStringLiteral("WitLabel"))->text().toStdString());
}

BENCHMARK(BM_EngineSearch)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowSearch)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOverShownWindow(argc, argv);
}
