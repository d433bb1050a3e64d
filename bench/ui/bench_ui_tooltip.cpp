// SPDX-License-Identifier: GPL-3.0-or-later
// The reference tooltip through the real window: a page's recalculation (the
// keystroke path) alone, and the recalculation followed by the tooltip over
// its result label, which then computes the model afresh. Their difference
// is what asking for the tooltip costs: a few milliseconds on the multi-layer
// pages, the exact turns included, against a goal of 30 ms for any input.
#include "main_window.h"
#include "shown_window_main.h"

#include "pages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

// Each page of the catalogue, by its index; the tooltip over its first figure.
const calc::PageInfo& PageAt(benchmark::State& state) {
    return calc::Pages()[std::size_t(state.range(0))];
}
const int kLastPage = int(calc::Pages().size()) - 1;

void BM_WindowRecalculation(benchmark::State& state) {
    const calc::PageInfo& p = PageAt(state);
    for (auto _ : state)
        p.calculate(*MainForm);
    state.SetLabel(std::string(p.id));
}

void BM_WindowRecalculationAndTooltip(benchmark::State& state) {
    const calc::PageInfo& p = PageAt(state);
    const std::string_view figure = p.figures.front();
    QWidget* label =
        MainForm->findChild<QWidget*>(QString::fromUtf8(figure.data(), int(figure.size())));
    const QPoint at(4, 4);
    for (auto _ : state) {
        p.calculate(*MainForm);
        QHelpEvent help(QEvent::ToolTip, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &help);
    }
    if (!QToolTip::isVisible())
        state.SkipWithError("no tooltip shown");
    state.SetLabel(std::string(p.id) + ": " + QToolTip::text().toStdString());
}

BENCHMARK(BM_WindowRecalculation)->DenseRange(0, kLastPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRecalculationAndTooltip)
    ->DenseRange(0, kLastPage)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOverShownWindow(argc, argv);
}
