// From process start to the first "Витки" results on the offscreen
// platform: the program is started with TARVELO_EXIT_AFTER_START, which
// makes it end as soon as the turns page's last result label is written.
// Also reports the child's peak resident memory.
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program once; returns its peak RSS in KiB, or -1 on failure.
long RunOnce() {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TARVELO_EXIT_AFTER_START", "1", 1);
        alarm(20); // a program that never writes its results must not hang the run
        char* const argv[] = {const_cast<char*>(TARVELO_PROGRAM), nullptr};
        execve(TARVELO_PROGRAM, argv, environ);
        _exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void BM_StartUpToTurnsResults(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        const long rss = RunOnce();
        if (rss < 0) {
            state.SkipWithError("the program did not start and end cleanly");
            return;
        }
        peak = std::max(peak, rss);
    }
    state.counters["peak_rss_MB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_StartUpToTurnsResults)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
