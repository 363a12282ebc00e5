// SPDX-License-Identifier: MIT
// The figures of the time response: the step model from the cubic's roots, one value of the
// step, every figure of a circuit (the step's extrema and crossings, the cut-off and the needed
// amplifier), the needed crossover alone, and the samples the window draws.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "core/time_response.h"

namespace {

const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

// The stage of damping zeta at 1 kHz on 10 kohm, on the example's amplifier.
Circuit Damped(double zeta) {
    const double w0 = kTwoPi * 1000;
    return {1e4, 1e4, 1 / (zeta * w0 * 1e4), zeta / (w0 * 1e4), 200000, 3e6};
}

// Damping by the benchmark's argument in thousandths: 50 (ringing), 707, 1000, 5000.
Circuit FromArgument(const benchmark::State& run) {
    return Damped(static_cast<double>(run.range(0)) / 1000);
}

void BM_StepModel(benchmark::State& run) {
    for (auto _ : run) {
        benchmark::DoNotOptimize(StepModelOf(kExample));
    }
}
BENCHMARK(BM_StepModel);

void BM_StepValue(benchmark::State& run) {
    const StepModel model = StepModelOf(kExample);
    double t = 1e-4;
    for (auto _ : run) {
        benchmark::DoNotOptimize(StepValue(model, t));
        t = t < 2e-3 ? t * 1.001 : 1e-4;
    }
}
BENCHMARK(BM_StepValue);

void BM_TimeFigures(benchmark::State& run) {
    const Circuit circuit = FromArgument(run);
    for (auto _ : run) {
        benchmark::DoNotOptimize(TimeFiguresOf(circuit));
    }
}
BENCHMARK(BM_TimeFigures)->Arg(50)->Arg(707)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_NeededCrossover(benchmark::State& run) {
    const Circuit circuit = FromArgument(run);
    for (auto _ : run) {
        benchmark::DoNotOptimize(NeededCrossoverHz(circuit));
    }
}
BENCHMARK(BM_NeededCrossover)->Arg(50)->Arg(707)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_WindowSamples(benchmark::State& run) {
    std::array<double, 1001> frequencies{};
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        frequencies[i] = std::pow(10.0, 6.0 * static_cast<double>(i) / 1000);
    }
    for (auto _ : run) {
        benchmark::DoNotOptimize(StepSamples(kExample, 2.2e-3, 2000));
        benchmark::DoNotOptimize(DelaySamples(kExample, frequencies));
    }
}
BENCHMARK(BM_WindowSamples)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
