// SPDX-License-Identifier: GPL-3.0-or-later
// The main() of the window benchmarks: the offscreen platform unless another
// is asked for, the main window shown and settled (its first showing's
// calculation has run), then the benchmarks, which reach the window through
// MainForm.
#pragma once

#include "main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

inline int RunBenchmarksOverShownWindow(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TMainForm form;
    form.show();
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
