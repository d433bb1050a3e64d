// SPDX-License-Identifier: GPL-3.0-or-later
// A keystroke to the result label through the real window: a key press and
// release sent to an edit of each page go through the application's event
// delivery, the window's keystroke filter and the edit's own key handling,
// which changes the text; the change handler recalculates the page and
// writes its labels. Each iteration types a digit at the end of the edit's
// text and takes it back with Backspace, so the page computes the same two
// cases throughout; the time given is per keystroke.
#include "main_window.h"
#include "shown_window_main.h"

#include "pages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

// Each page of the catalogue, by its index: typed into its first edit, read
// from its first result label, which that edit's value changes.
const calc::PageInfo& PageAt(benchmark::State& state) {
    return calc::Pages()[std::size_t(state.range(0))];
}
const int kLastPage = int(calc::Pages().size()) - 1;

QString Name(std::string_view name) {
    return QString::fromUtf8(name.data(), int(name.size()));
}

void Type(QLineEdit* edit, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &release);
}

void BM_KeystrokeToLabel(benchmark::State& state) {
    const calc::PageInfo& page = PageAt(state);
    const std::string_view editName = page.fields.front().name;
    auto* edit = MainForm->findChild<QLineEdit*>(Name(editName));
    auto* label = MainForm->findChild<QLabel*>(Name(page.results.front().name));
    if (!edit || !label) {
        state.SkipWithError("no such edit or label");
        return;
    }
    const QString start = edit->text();
    edit->setCursorPosition(int(start.size()));
    const QString digit = QStringLiteral("1");
    const QString backspace(QChar(u'\b'));
    QString typedLabel;
    for (auto _ : state) {
        Type(edit, Qt::Key_1, digit);
        typedLabel = label->text();
        Type(edit, Qt::Key_Backspace, backspace);
        benchmark::DoNotOptimize(label->text());
    }
    // The keystrokes must have reached the page: the digit typed, the label
    // recalculated, and the edit's text back as it was.
    if (edit->text() != start || typedLabel == label->text()) {
        state.SkipWithError("the keystrokes did not change the page");
        return;
    }
    state.SetItemsProcessed(2 * state.iterations());
    state.counters["us_per_keystroke"] = benchmark::Counter(
        2.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
    state.SetLabel(std::string(page.id) + " " + std::string(editName) + ": " +
                   typedLabel.toStdString());
}
BENCHMARK(BM_KeystrokeToLabel)->DenseRange(0, kLastPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOverShownWindow(argc, argv);
}
