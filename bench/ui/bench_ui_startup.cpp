// SPDX-License-Identifier: GPL-3.0-or-later
// From process start to the first "Витки" results on the offscreen
// platform: the program is started with TARVELO_EXIT_AFTER_START, which
// makes it end as soon as the turns page's last result label is written.
// Also reports the child's peak resident memory. Started without a settings
// file, with a saved file of the start texts, and with the same file asking
// "Витки" for 1e20 µH (which the stepwise search took a quarter of an hour
// for); the program is copied beside each file, as it reads its own.
//
// BM_StartWithLargestSettingsFile starts, in turn in each iteration, the
// program with the saved file of the start texts and with that file grown
// to the largest size read (one-character lines after it up to 1 MiB), and
// gives the second start's time and peak memory over the first's.
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A settings file as closing the window writes it, with `required` in VitLEdit.
std::string SettingsFile(const std::string& required) {
    std::string ini = "[MainForm]\r\nTop=183\r\nLeft=227\r\nWidth=570\r\nHeight=402\r\n";
    const std::vector<std::pair<const char*, std::string>> edits = {
        {"LInEdit", "5100"},    {"DiamInEdit", "1"}, {"AttInEdit", "1"},     {"REdit", "8"},
        {"IsoEdit", "0"},       {"PlotnEdit", "1"},  {"VitLEdit", required}, {"VitAEdit", "18"},
        {"VitDiamEdit", "1"},   {"VitD2Edit", "36"}, {"AEdit", "18"},        {"TiEdit", "18"},
        {"D2Edit", "36"},       {"DiamEdit", "1"},   {"OdnVitEdit", "5"},    {"OdnDiamEdit", "4"},
        {"OdnLengthEdit", "10"}};
    for (const auto& [edit, text] : edits)
        ini += std::string("[") + edit + "]\r\nText=" + text + "\r\n";
    return ini;
}

// The program copied into a folder of its own, with a settings file beside
// it unless `settings` is empty. Returns the copy's path.
std::string ProgramWith(const std::string& settings) {
    char folder[] = "/tmp/tarvelo-bench-XXXXXX";
    if (!mkdtemp(folder))
        return {};
    const std::string program = std::string(folder) + "/tarvelo";
    {
        std::ifstream in(TARVELO_PROGRAM, std::ios::binary);
        std::ofstream out(program, std::ios::binary);
        out << in.rdbuf();
    }
    chmod(program.c_str(), 0755);
    if (!settings.empty())
        std::ofstream(program + ".ini", std::ios::binary) << settings;
    return program;
}

void RemoveProgram(const std::string& program) {
    std::remove((program + ".ini").c_str());
    std::remove(program.c_str());
    rmdir(program.substr(0, program.rfind('/')).c_str());
}

struct Start {
    double seconds;
    long peakKiB; // -1: the program did not start and end cleanly
};

// Runs the program once; returns its time and peak RSS.
Start TimedRun(const std::string& path);

// Runs the program once; returns its peak RSS in KiB, or -1 on failure.
long RunOnce(const std::string& path) {
    return TimedRun(path).peakKiB;
}

Start TimedRun(const std::string& path) {
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TARVELO_EXIT_AFTER_START", "1", 1);
        alarm(20); // a program that never writes its results must not hang the run
        char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
        execve(path.c_str(), argv, environ);
        _exit(127);
    }
    if (pid < 0)
        return {0, -1};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {0, -1};
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(),
            usage.ru_maxrss};
}

void BM_StartUpToTurnsResults(benchmark::State& state) {
    const char* const names[] = {"no settings file", "saved start texts", "VitLEdit=1e20"};
    const std::string settings[] = {"", SettingsFile("5100"), SettingsFile("1e20")};
    const std::string program = ProgramWith(settings[state.range(0)]);
    long peak = 0;
    for (auto _ : state) {
        const long rss = program.empty() ? -1 : RunOnce(program);
        if (rss < 0) {
            state.SkipWithError("the program did not start and end cleanly");
            break;
        }
        peak = std::max(peak, rss);
    }
    RemoveProgram(program);
    state.counters["peak_rss_MB"] = double(peak) / 1024.0;
    state.SetLabel(names[state.range(0)]);
}
void BM_StartWithLargestSettingsFile(benchmark::State& state) {
    const std::string saved = SettingsFile("5100");
    std::string largest = saved;
    while (largest.size() + 3 <= 1024 * 1024)
        largest += "x\r\n";
    const std::string small = ProgramWith(saved), large = ProgramWith(largest);
    double smallSeconds = 0, largeSeconds = 0;
    long smallPeak = 0, largePeak = 0;
    for (auto _ : state) {
        const Start a = small.empty() ? Start{0, -1} : TimedRun(small);
        const Start b = large.empty() ? Start{0, -1} : TimedRun(large);
        if (a.peakKiB < 0 || b.peakKiB < 0) {
            state.SkipWithError("the program did not start and end cleanly");
            break;
        }
        state.SetIterationTime(b.seconds);
        smallSeconds += a.seconds;
        largeSeconds += b.seconds;
        smallPeak = std::max(smallPeak, a.peakKiB);
        largePeak = std::max(largePeak, b.peakKiB);
    }
    RemoveProgram(small);
    RemoveProgram(large);
    if (state.error_occurred())
        return;
    state.counters["time_ratio"] = largeSeconds / smallSeconds;
    state.counters["peak_ratio"] = double(largePeak) / double(smallPeak);
    state.counters["peak_rss_MB"] = double(largePeak) / 1024.0;
    state.counters["saved_peak_rss_MB"] = double(smallPeak) / 1024.0;
    state.SetLabel(std::to_string(largest.size()) + " bytes against " +
                   std::to_string(saved.size()));
}
BENCHMARK(BM_StartWithLargestSettingsFile)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

BENCHMARK(BM_StartUpToTurnsResults)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

} // namespace
