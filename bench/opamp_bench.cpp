// SPDX-License-Identifier: MIT
// The fuller amplifier model: the response with ro and Ccm at one frequency (against the
// program's own gain), the noise density of every source, the noise integrated over the
// default band, the step's limits and the compensated design.

#include <benchmark/benchmark.h>

#include "core/compensated_design.h"
#include "core/noise.h"
#include "core/opamp_limits.h"

namespace {

// Every benchmark here except the compensated design works on this one circuit, so their times can
// be set side by side.
const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

// The figures are in SI units, unlike the command line's: 13e6 is 13 V/µs and 3e-12 is 3 pF. Both
// ro and Ccm are set, so the response measured with this model includes both.
OpAmpModel FullModel() {
    OpAmpModel model;
    model.OutputResistance = 50;
    model.InputCapacitance = 3e-12;
    model.SlewRate = 13e6;
    model.Supply = 15;
    model.SwingFromRail = 1.5;
    model.OutputCurrent = 25e-3;
    model.VoltageNoise = 10e-9;
    model.VoltageNoiseCorner = 100;
    model.CurrentNoise = 1e-12;
    return model;
}

void BM_ProgramGain(benchmark::State& run) {
    double f = 1;
    for (auto _ : run) {
        benchmark::DoNotOptimize(ClosedLoopGain(kExample, f));
        // Growing by 1% from 1 to 1e6 takes about 1,390 steps before f restarts, so the time is a
        // mean over six decades and no call can reuse the previous result.
        f = f < 1e6 ? f * 1.01 : 1;
    }
}
BENCHMARK(BM_ProgramGain);

void BM_GainWithRoAndCcm(benchmark::State& run) {
    const OpAmpModel model = FullModel();
    double f = 1;
    for (auto _ : run) {
        benchmark::DoNotOptimize(RealClosedLoopGain(kExample, model, f));
        // The same walk as in BM_ProgramGain, so the two times differ only by the gain function
        // called.
        f = f < 1e6 ? f * 1.01 : 1;
    }
}
BENCHMARK(BM_GainWithRoAndCcm);

void BM_NoiseDensity(benchmark::State& run) {
    const OpAmpModel model = FullModel();
    double f = 1;
    for (auto _ : run) {
        benchmark::DoNotOptimize(NoiseDensityAt(kExample, model, f, 25));
        f = f < 1e6 ? f * 1.01 : 1;
    }
}
BENCHMARK(BM_NoiseDensity);

void BM_IntegratedNoise(benchmark::State& run) {
    const OpAmpModel model = FullModel();
    // The band is worked out before the loop, so only the integration is timed.
    const NoiseSettings band = DefaultNoiseSettings(kExample);
    for (auto _ : run) {
        benchmark::DoNotOptimize(AnalyseNoise(kExample, model, band));
    }
}
BENCHMARK(BM_IntegratedNoise)->Unit(benchmark::kMicrosecond);

void BM_StepLimits(benchmark::State& run) {
    const OpAmpModel model = FullModel();
    for (auto _ : run) {
        benchmark::DoNotOptimize(StepLimitsOf(kExample, model, 10));
    }
}
BENCHMARK(BM_StepLimits)->Unit(benchmark::kMicrosecond);

void BM_CompensatedDesign(benchmark::State& run) {
    for (auto _ : run) {
        benchmark::DoNotOptimize(CompensatedDesign(0.7071, 1e4, 1e4, 2e5, 1e6));
    }
}
BENCHMARK(BM_CompensatedDesign)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
