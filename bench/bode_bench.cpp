// SPDX-License-Identifier: MIT
// The Bode diagram: the curve with the amplifier and the ideal one over grids of a thousand to a
// million points from 1 mHz to 1 GHz, the whole analysis with the three preferred-value curves
// on one thread and on all, and its CSV.

#include <benchmark/benchmark.h>

#include "core/bode.h"
#include "core/bode_report.h"
#include "core/frequency_sweep.h"

#include <optional>
#include <vector>

namespace {

const Circuit kExample{10000, 10000, 22.508e-9, 11.254e-9, 200000, 3e6};

BodeGrid GridOf(const benchmark::State& run) {
    return {kBodeLowestHz, kBodeHighestHz, static_cast<std::int32_t>(run.range(0))};
}

void BM_AmplifierCurve(benchmark::State& run) {
    const std::vector<double> frequencies = BodeFrequencies(GridOf(run));
    for (auto _ : run) {
        benchmark::DoNotOptimize(AmplifierBodeCurve(kExample, frequencies));
    }
    run.SetItemsProcessed(run.iterations() * run.range(0));
}
BENCHMARK(BM_AmplifierCurve)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_IdealCurve(benchmark::State& run) {
    const std::vector<double> frequencies = BodeFrequencies(GridOf(run));
    for (auto _ : run) {
        benchmark::DoNotOptimize(IdealBodeCurve(kExample, frequencies));
    }
    run.SetItemsProcessed(run.iterations() * run.range(0));
}
BENCHMARK(BM_IdealCurve)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// range(1): threads, 0 for the sweep's own choice.
void BM_AnalyseBode(benchmark::State& run) {
    SetSweepThreads(static_cast<int>(run.range(1)));
    for (auto _ : run) {
        benchmark::DoNotOptimize(AnalyseBode(kExample, GridOf(run), true));
    }
    SetSweepThreads(0);
}
BENCHMARK(BM_AnalyseBode)
    ->Args({1000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_BodeCsv(benchmark::State& run) {
    const std::optional<BodeResult> result = AnalyseBode(kExample, GridOf(run), false);
    for (auto _ : run) {
        benchmark::DoNotOptimize(BodeCsv(*result));
    }
}
BENCHMARK(BM_BodeCsv)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
