// The reference tooltip through the real window: a page's recalculation (the
// keystroke path) alone, and the recalculation followed by the tooltip over
// its result label, which then computes the model afresh. Their difference
// is what asking for the tooltip costs; it must stay below 5 ms.
#include "main_window.h"
#include "shown_window_main.h"

#include "calculations.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace {

struct Page {
    const char* label;
    void (*calculation)(calc::CoilPage&);
};
const Page kPages[] = {{"WLabel", calc::OptRazm},
                       {"WitLabel", calc::WitCalc},
                       {"LiLabel", calc::IndCalc},
                       {"IndOdnosl", calc::OdnoslCalc}};
const char* const kNames[] = {"former", "turns", "inductance", "single"};

void BM_WindowRecalculation(benchmark::State& state) {
    const Page& p = kPages[state.range(0)];
    for (auto _ : state)
        p.calculation(*MainForm);
    state.SetLabel(kNames[state.range(0)]);
}

void BM_WindowRecalculationAndTooltip(benchmark::State& state) {
    const Page& p = kPages[state.range(0)];
    QWidget* label = MainForm->findChild<QWidget*>(QString::fromLatin1(p.label));
    const QPoint at(4, 4);
    for (auto _ : state) {
        p.calculation(*MainForm);
        QHelpEvent help(QEvent::ToolTip, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &help);
    }
    if (!QToolTip::isVisible())
        state.SkipWithError("no tooltip shown");
    state.SetLabel(std::string(kNames[state.range(0)]) + ": " + QToolTip::text().toStdString());
}

BENCHMARK(BM_WindowRecalculation)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRecalculationAndTooltip)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOverShownWindow(argc, argv);
}
