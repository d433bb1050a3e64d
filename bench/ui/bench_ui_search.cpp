// The turns search through the real window (its time-sliced dispatch of
// pending events included) against the engine's search on a page that
// dispatches nothing. A zero-interval timer stands for pending events: the
// largest gap between its firings is how long an event waited.
#include "main.h"

#include "calculations.h"
#include "memory_page.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Polled as often as the window is, but never dispatching.
class SilentPage : public calc::MemoryPage {
public:

};

void BM_EngineSearch(benchmark::State& state) {
    SilentPage page;
    page.setEditText("VitLEdit", std::to_string(state.range(0)));
    for (auto _ : state)
        calc::WitCalc(page);
    state.SetLabel(page.caption("WitLabel"));
}

void BM_WindowSearch(benchmark::State& state) {
    TMainForm& form = *MainForm;
    auto* vitL = form.findChild<QLineEdit*>(QStringLiteral("VitLEdit"));
    {
        const QSignalBlocker quiet(vitL);
        vitL->setText(QString::number(state.range(0)));
    }
    Clock::time_point last;
    double maxWaitMs = 0;
    long fired = 0;
    QTimer pending;
    pending.setInterval(0);
    QObject::connect(&pending, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        if (fired++ > 0)
            maxWaitMs =
                std::max(maxWaitMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    for (auto _ : state) {
        pending.start();
        fired = 0;
        calc::WitCalc(form);
        pending.stop();
    }
    state.counters["max_wait_ms"] = maxWaitMs;
    state.SetLabel(form.findChild<QLabel*>(QStringLiteral("WitLabel"))->text().toStdString());
}

BENCHMARK(BM_EngineSearch)->Arg(5100)->Arg(5100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSearch)->Arg(5100)->Arg(5100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TMainForm form;
    form.show();
    // Let the first showing's calculation run before measuring.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
