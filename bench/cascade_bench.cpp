// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/cascade.h"
#include "core/cascade_response.h"
#include "core/cascade_tolerance.h"
#include "core/tolerance.h"

// Cascades as the window computes them: a 10th-order Butterworth designed (every stage's
// capacitors, nearest values and the crossover it needs) and its response evaluated for a plot
// of N = 10^4 samples over six decades (|G| in dB, real phase, group delay), on one core; and
// its tolerance analysis of 10^4 runs on N = 1000 beside the single stage's of the same runs and
// grid, on all threads.

namespace {

constexpr double kAvo = 200000;
constexpr double kFc = 3e6;

CascadeChoice TenthOrder() {
    CascadeChoice choice;
    choice.approximation = Approximation::Butterworth;
    choice.order = 10;
    choice.ftHz = 1000;
    choice.rKohm = 10;
    return choice;
}

std::vector<double> SixDecades(std::int64_t n) {
    std::vector<double> frequencies;
    for (std::int64_t i = 0; i <= n; ++i) {
        frequencies.push_back(
            std::pow(10.0, 6.0 * static_cast<double>(i) / static_cast<double>(n)));
    }
    return frequencies;
}

void BM_CascadeDesignAndPlot(benchmark::State& run) {
    const std::vector<double> frequencies = SixDecades(run.range(0));
    for (auto _ : run) {
        const std::optional<CascadeDesign> design = DesignCascade(TenthOrder(), kAvo);
        const CascadeCircuit circuit = CircuitOfCascade(*design, kAvo, kFc, false);
        CascadeCurves curves = EvaluateCascade(circuit, frequencies);
        benchmark::DoNotOptimize(curves);
    }
}
BENCHMARK(BM_CascadeDesignAndPlot)->ArgName("N")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CascadeDesign(benchmark::State& run) {
    for (auto _ : run) {
        std::optional<CascadeDesign> design = DesignCascade(TenthOrder(), kAvo);
        benchmark::DoNotOptimize(design);
    }
}
BENCHMARK(BM_CascadeDesign)->Unit(benchmark::kMillisecond);

void BM_CascadeTolerance(benchmark::State& run) {
    const CascadeCircuit circuit =
        CircuitOfCascade(*DesignCascade(TenthOrder(), kAvo), kAvo, kFc, false);
    const std::vector<double> grid = SixDecades(run.range(1));
    CascadeToleranceSettings settings;
    settings.runs = run.range(0);
    for (auto _ : run) {
        auto result = AnalyseCascadeTolerance(circuit, settings, grid);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CascadeTolerance)
    ->ArgNames({"runs", "N"})
    ->Args({10000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The single stage's analysis with the same tolerances of R and C, runs and grid.
void BM_SingleStageTolerance(benchmark::State& run) {
    const Circuit stage{10000, 10000, 22.508e-9, 11.254e-9, kAvo, kFc};
    ToleranceGrid grid;
    grid.frequencies = SixDecades(run.range(1));
    grid.countedSamples = grid.frequencies.size();
    ToleranceSettings settings;
    settings.runs = run.range(0);
    for (auto _ : run) {
        auto result = AnalyseTolerance(stage, settings, grid);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SingleStageTolerance)
    ->ArgNames({"runs", "N"})
    ->Args({10000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
