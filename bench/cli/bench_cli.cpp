// SPDX-License-Identifier: GPL-3.0-or-later
// tarvelo-calc as scripts use it: a batch of 100,000 cases in one process
// against one process per case, each a whole process timed from outside, and
// the batch's peak memory as the number of cases grows.
//
// BM_BatchVsProcessPerCase times, in each iteration, the batch of all cases
// and then one process for each of the first kProcessCases of them (spawning
// 100,000 processes would take minutes); "speedup" is the time per case of
// the second over that of the first, both measured in the same iteration.
//
// BM_SingleBatchVsBaselines runs the same single-layer batch file through
// tarvelo-calc --batch --csv, through the plain C program single_plain.c and
// through the Python script single_batch.py beside this file, in turn in each
// iteration: "vs_c" is tarvelo-calc's time over the C program's, "python_vs"
// the script's over tarvelo-calc's, each the median of the iterations' ratios.
//
// BM_TurnsCaseVsSearch runs turns cases in this process, alternating in each
// iteration between the batch path (the line split into words and read as a
// case, the page run on a reused outcome, its CSV record written) and the
// search alone with the parsing of its inputs; "vs_search" is the first's
// time over the second's, the median of the iterations' ratios.
#include "case.h"
#include "numbers.h"
#include "output.h"
#include "run.h"
#include "turns_search.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t kBatchCases = 100000;
constexpr std::size_t kProcessCases = 300;

enum Kind { Single, Turns };

// Random cases, written straight into a batch file (the benchmark holds no
// list of them: a spawned child's peak memory counts its parent's pages until
// it executes, so the parent stays small): single-layer coils of 1 to 500
// turns, 1 to 100 mm across and 1 to 200 mm long; turns searches on the
// start geometry for 1 to 100,000 uH. Returns the file's name and the first
// `keep` cases as argument lists.
std::string WriteBatchFile(Kind kind, std::size_t n, std::size_t keep,
                           std::vector<std::vector<std::string>>& kept) {
    std::mt19937_64 random(20261221);
    auto logUniform = [&](double lo, double hi) {
        return lo * std::pow(hi / lo, std::uniform_real_distribution<double>(0, 1)(random));
    };
    auto text = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", v);
        return std::string(buf);
    };
    char path[] = "/tmp/bench_cli_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        throw std::runtime_error("mkstemp");
    FILE* out = fdopen(fd, "w");
    kept.clear();
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::string> c;
        if (kind == Single)
            c = {"single", "OdnVitEdit=" + text(logUniform(1, 500)),
                 "OdnDiamEdit=" + text(logUniform(1, 100)),
                 "OdnLengthEdit=" + text(logUniform(1, 200))};
        else
            c = {"turns", "VitLEdit=" + text(logUniform(1, 100000))};
        for (std::size_t k = 0; k < c.size(); ++k)
            std::fprintf(out, "%s%s", k ? " " : "", c[k].c_str());
        std::fputc('\n', out);
        if (i < keep)
            kept.push_back(std::move(c));
    }
    if (std::fclose(out) != 0)
        throw std::runtime_error("write");
    return path;
}

struct Run {
    double seconds;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `program` with `args`, standard input from `input` (or /dev/null),
// standard output to /dev/null.
Run SpawnProgram(const char* program, const std::vector<std::string>& args, const char* input) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input ? input : "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("posix_spawn");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A case may end in any of its statuses (a random coil can lie outside
    // every formula); a usage error or a crash means the benchmark is wrong.
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 64)
        throw std::runtime_error(std::string(program) + " failed");
    return {seconds};
}

Run Spawn(const std::vector<std::string>& args, const char* input) {
    return SpawnProgram(TARVELO_CALC, args, input);
}

void BM_BatchVsProcessPerCase(benchmark::State& state, Kind kind) {
    std::vector<std::vector<std::string>> cases;
    const std::string file = WriteBatchFile(kind, kBatchCases, kProcessCases, cases);
    double batchSeconds = 0, processSeconds = 0;
    for (auto _ : state) {
        try {
            const Run batch = Spawn({"--batch", "--json"}, file.c_str());
            double processes = 0;
            for (std::size_t i = 0; i < kProcessCases; ++i)
                processes += Spawn(cases[i], nullptr).seconds;
            state.SetIterationTime(batch.seconds);
            batchSeconds += batch.seconds;
            processSeconds += processes;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    std::remove(file.c_str());
    if (state.error_occurred())
        return;
    const double batchPerCase = batchSeconds / double(kBatchCases);
    const double processPerCase = processSeconds / double(kProcessCases);
    state.counters["batch_us_per_case"] = batchPerCase * 1e6 / double(state.iterations());
    state.counters["process_us_per_case"] = processPerCase * 1e6 / double(state.iterations());
    state.counters["speedup"] = processPerCase / batchPerCase;
}
BENCHMARK_CAPTURE(BM_BatchVsProcessPerCase, single, Single)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_BatchVsProcessPerCase, turns, Turns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A --solve as a whole process against the plain run of the same page with
// the value it finds, in turns (A B A B ...): the median of each and of the
// difference, which is what the solve adds to the process. The goals: within
// 1 ms for a page formula, 50 ms with the reference model on a multi-layer
// page.
void BM_SolveProcess(benchmark::State& state, std::vector<std::string> solve,
                     std::vector<std::string> plain) {
    std::vector<double> a, b, extra;
    for (auto _ : state) {
        try {
            const double solving = Spawn(solve, nullptr).seconds;
            const double running = Spawn(plain, nullptr).seconds;
            a.push_back(solving);
            b.push_back(running);
            extra.push_back(solving - running);
            state.SetIterationTime(solving);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    if (state.error_occurred())
        return;
    state.counters["solve_ms"] = Median(a) * 1e3;
    state.counters["plain_ms"] = Median(b) * 1e3;
    state.counters["extra_ms"] = Median(extra) * 1e3;
    state.counters["ratio"] = Median(a) / Median(b);
}
BENCHMARK_CAPTURE(BM_SolveProcess, single_turns,
                  {"single", "--solve", "OdnVitEdit", "--for", "IndOdnosl=100", "OdnDiamEdit=30",
                   "OdnLengthEdit=39"},
                  {"single", "OdnVitEdit=76.95560942", "OdnDiamEdit=30", "OdnLengthEdit=39"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
// Out of reach between two hundredths of the search's count: the dearest
// page-formula solve, the bracket narrowed to neighbouring doubles.
BENCHMARK_CAPTURE(BM_SolveProcess, turns_between_steps,
                  {"turns", "--solve", "VitLEdit", "--for", "WitLabel=1234.565"},
                  {"turns", "VitLEdit=114162.62"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_SolveProcess, inductance_thickness_by_the_model,
                  {"inductance", "--reference", "--solve", "TiEdit", "--for", "reference_uH=50000",
                   "AEdit=10", "D2Edit=20"},
                  {"inductance", "--reference", "TiEdit=82.62113392891176", "AEdit=10",
                   "D2Edit=20"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

void BM_SingleBatchVsBaselines(benchmark::State& state) {
    std::vector<std::vector<std::string>> none;
    const std::string file = WriteBatchFile(Single, kBatchCases, 0, none);
    double calc = 0, plain = 0, python = 0;
    std::vector<double> vsC, pythonVs;
    for (auto _ : state) {
        try {
            const Run a = Spawn({"--batch", "--csv"}, file.c_str());
            const Run b = SpawnProgram(SINGLE_PLAIN, {}, file.c_str());
            const Run c = SpawnProgram(PYTHON, {SINGLE_BATCH_PY}, file.c_str());
            state.SetIterationTime(a.seconds);
            calc += a.seconds;
            plain += b.seconds;
            python += c.seconds;
            vsC.push_back(a.seconds / b.seconds);
            pythonVs.push_back(c.seconds / a.seconds);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    std::remove(file.c_str());
    if (state.error_occurred())
        return;
    const double n = double(state.iterations()) * double(kBatchCases);
    state.counters["us_per_case"] = calc * 1e6 / n;
    state.counters["c_us_per_case"] = plain * 1e6 / n;
    state.counters["python_us_per_case"] = python * 1e6 / n;
    state.counters["vs_c"] = Median(vsC);
    state.counters["python_vs"] = Median(pythonVs);
}
BENCHMARK(BM_SingleBatchVsBaselines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// Turns cases of the batch file's kind, in memory.
std::vector<std::string> TurnsLines(std::size_t n) {
    std::mt19937_64 random(20261221);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < n; ++i) {
        char buf[64];
        const double microhenry =
            std::pow(1e5, std::uniform_real_distribution<double>(0, 1)(random));
        std::snprintf(buf, sizeof buf, "turns VitLEdit=%.6g", microhenry);
        lines.emplace_back(buf);
    }
    return lines;
}

// What the search needs of a turns line, read as the page reads it: the
// required inductance from the line, the other inputs at their start texts,
// scaled and kept as doubles.
calc::TurnsInputs ParseTurnsInputs(std::string_view line) {
    const std::string_view text = line.substr(line.find('=') + 1);
    const auto field = [](std::string_view t, long double factor) {
        return double(calc::ParseNumber(t, '.') * factor);
    };
    const double a = field("18", 0.001L), d2 = field("36", 0.001L);
    const double diam = field("1", 0.001L), iso = field("0", 0.001L), plotn = field("1", 1);
    const double step = double((long double)(double((long double)iso * 2 + diam)) * plotn);
    return {a, step, d2, field(text, 0.000001L)};
}

void BM_TurnsCaseVsSearch(benchmark::State& state) {
    const std::vector<std::string> lines = TurnsLines(20000);
    std::string out;
    const auto writer = cli::MakeCsvWriter(out, true, {calc::FindPage("turns")}, false);
    cli::Outcome outcome;
    cli::CaseRequest request;
    std::vector<std::string> words;
    double batch = 0, search = 0;
    std::size_t found = 0;
    const auto seconds = [](auto&& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto runBatch = [&] {
        long line = 0;
        for (const std::string& text : lines) {
            cli::SplitWords(text, words);
            cli::ParseCase(words, '.', request);
            cli::RunCase(*request.page, request.attenuation, request.fields, '.', outcome);
            writer->write({++line, &outcome});
            if (out.size() >= (1u << 16))
                out.clear();
        }
    };
    const auto runSearch = [&] {
        for (const std::string& text : lines)
            found += calc::FindTurns(ParseTurnsInputs(text)).end == calc::TurnsEnd::Found;
    };
    bool batchFirst = true; // the two take turns at going first
    std::vector<double> ratios;
    for (auto _ : state) {
        double b, s;
        if (batchFirst) {
            b = seconds(runBatch);
            s = seconds(runSearch);
        } else {
            s = seconds(runSearch);
            b = seconds(runBatch);
        }
        batchFirst = !batchFirst;
        batch += b;
        search += s;
        ratios.push_back(b / s);
        state.SetIterationTime(b);
    }
    benchmark::DoNotOptimize(found);
    const double n = double(state.iterations()) * double(lines.size());
    state.counters["us_per_case"] = batch * 1e6 / n;
    state.counters["search_us_per_case"] = search * 1e6 / n;
    // The median of the iterations' ratios: a pair disturbed by the rest of
    // the machine moves it less than it moves the sums.
    state.counters["vs_search"] = Median(ratios);
}
BENCHMARK(BM_TurnsCaseVsSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The peak memory of a batch of 10,000 to 1,000,000 single-layer cases: the
// records are streamed, so it must not grow with the count. The cases go in
// through a pipe and the records come out through another; once the last
// record is out, the child's VmHWM (the high-water mark of the memory of the
// program it executes, unlike the peak that wait4 reports, which includes the
// pages of this parent shared until the exec) is read before its input ends.
long BatchPeakKiB(const std::string& file, std::size_t records) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    char* argv[] = {const_cast<char*>(TARVELO_CALC), const_cast<char*>("--batch"),
                    const_cast<char*>("--json"), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, TARVELO_CALC, &actions, nullptr, argv, environ) != 0)
        throw std::runtime_error("posix_spawn");
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    const int source = open(file.c_str(), O_RDONLY);
    std::string pending;
    bool inputDone = false;
    std::size_t seen = 0;
    char buf[1 << 16];
    while (seen < records) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {inputDone ? -1 : in[1], POLLOUT, 0}};
        poll(fds, 2, -1);
        if (fds[0].revents) {
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0)
                throw std::runtime_error("tarvelo-calc ended early");
            for (ssize_t k = 0; k < n; ++k)
                seen += buf[k] == '\n';
        }
        if (!inputDone && fds[1].revents) {
            if (pending.empty()) {
                const ssize_t n = read(source, buf, sizeof buf);
                if (n > 0)
                    pending.assign(buf, std::size_t(n));
                else
                    inputDone = true;
            }
            if (!pending.empty()) {
                const ssize_t n = write(in[1], pending.data(), pending.size());
                if (n > 0)
                    pending.erase(0, std::size_t(n));
            }
        }
    }
    long peak = -1;
    if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1)
                break;
        std::fclose(f);
    }
    close(source);
    close(in[1]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("tarvelo-calc failed");
    return peak;
}

void BM_BatchPeakMemory(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    std::vector<std::vector<std::string>> none;
    const std::string file = WriteBatchFile(Single, n, 0, none);
    long peak = 0;
    for (auto _ : state) {
        try {
            const auto start = std::chrono::steady_clock::now();
            peak = std::max(peak, BatchPeakKiB(file, n));
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    std::remove(file.c_str());
    state.counters["peak_KiB"] = double(peak);
}
BENCHMARK(BM_BatchPeakMemory)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
