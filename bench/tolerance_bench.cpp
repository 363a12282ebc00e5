// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "core/tolerance.h"

// The tolerance analysis as the window runs it, on all threads: 10^4 runs on a window's grid of
// N = 1000 and 10^6 runs on N = 100, each with the ft search of every run, the corners and the
// sensitivities. With --peak-rss as its only argument the program instead runs the 10^6 case
// once and prints its resident memory before and at the peak.

namespace {

Circuit ExampleCircuit() {
    return {10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};
}

// The grid of the three-decade window, 1 Hz to 1 kHz, N steps.
ToleranceGrid WindowGrid(std::int32_t n) {
    ToleranceGrid grid;
    for (std::int32_t i = 0; i <= n + 1; ++i) {
        grid.frequencies.push_back(
            std::pow(10.0, static_cast<double>(i * 3) / static_cast<double>(n)));
    }
    grid.countedSamples = static_cast<std::size_t>(n) + 1;
    return grid;
}

void BM_ToleranceAnalysis(benchmark::State& run) {
    ToleranceSettings settings;
    settings.runs = run.range(0);
    const ToleranceGrid grid = WindowGrid(static_cast<std::int32_t>(run.range(1)));
    for (auto _ : run) {
        auto result = AnalyseTolerance(ExampleCircuit(), settings, grid);
        benchmark::DoNotOptimize(result);
    }
    run.counters["evaluations"] =
        static_cast<double>(settings.runs) * static_cast<double>(grid.frequencies.size());
}
BENCHMARK(BM_ToleranceAnalysis)
    ->ArgNames({"runs", "N"})
    ->Args({10000, 1000})
    ->Args({1000000, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same on one core (threads = 1), with the time per run and frequency point: the Monte
// Carlo's own pace, which bench/tolerance_numpy.py measures for numpy on the same circuits.
void BM_ToleranceAnalysisOneCore(benchmark::State& run) {
    ToleranceSettings settings;
    settings.runs = run.range(0);
    settings.threads = 1;
    const ToleranceGrid grid = WindowGrid(static_cast<std::int32_t>(run.range(1)));
    for (auto _ : run) {
        auto result = AnalyseTolerance(ExampleCircuit(), settings, grid);
        benchmark::DoNotOptimize(result);
    }
    const double evaluations =
        static_cast<double>(settings.runs) * static_cast<double>(grid.frequencies.size());
    run.counters["ns_per_run_and_point"] =
        benchmark::Counter(evaluations * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_ToleranceAnalysisOneCore)
    ->ArgNames({"runs", "N"})
    ->Args({10000, 1000})
    ->Args({100000, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Resident memory now, MB (the second field of /proc/self/statm, in pages).
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--peak-rss") == 0) {
        // Wakes the threads first, so that their stacks count as idle, as in the program.
        ToleranceSettings warm;
        warm.runs = 100;
        benchmark::DoNotOptimize(AnalyseTolerance(ExampleCircuit(), warm, WindowGrid(100)));
        const double idle = ResidentMb();
        ToleranceSettings settings;
        settings.runs = 1000000;
        auto result = AnalyseTolerance(ExampleCircuit(), settings, WindowGrid(100));
        benchmark::DoNotOptimize(result);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double peak = static_cast<double>(usage.ru_maxrss) / 1024;
        std::printf("idle RSS: %.1f MB, peak RSS: %.1f MB, above idle: %.1f MB\n", idle, peak,
                    peak - idle);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
