// SPDX-License-Identifier: MIT
#include "core/frequency_sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "core/transfer_function.h"

namespace {

std::atomic<int> g_sweepThreads{0};

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// Samples per block of the sweep: each block is evaluated on one thread and folded on its
// own. Per block, the frequencies are worked out kStageSamples at a time.
constexpr std::size_t kBlockSamples = kSampleBlockSize;
constexpr std::size_t kStageSamples = 256;

// Frequency of sweep sample i: 10^(6 i / N) Hz, 6 the decades of the sweep.
double SweepFrequency(std::int32_t i, std::int32_t n) {
    return std::pow(10.0, SweepExponent(i, n));
}

// The fold of the sweep's maxima: from start, take every value that is >= the largest so far.
// Of equal values (0 and -0 too) the last one wins; a NaN is passed over, and a NaN start
// stays.
double FoldMaximum(double start, const double* values, std::size_t count) {
    double largest = start;
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] >= largest) {
            largest = values[i];
        }
    }
    return largest;
}

// A block on its own is folded from -infinity, so that its first value that is not NaN is
// taken: it gives the last of the block's values equal to its largest (-infinity for a block
// of NaN only).
double BlockMaximum(const double* values, std::size_t begin, std::size_t end) {
    return FoldMaximum(kMinusInfinity, values + begin, end - begin);
}

// Merges block maxima in order into the fold that started at the first value. The whole
// fold leaves the last value equal to the largest of all (a NaN first value leaves NaN); that
// value is the last one of the last block holding the largest, which is that block's maximum,
// and the merge takes it by the same rule. A block of NaN only gives -infinity, which changes
// nothing: it can win only over -infinity, whose bits are the same.
double MergeBlockMaxima(double first, const double* blockMaxima, std::size_t blocks) {
    return FoldMaximum(first, blockMaxima, blocks);
}

// Threads for count samples in the given blocks: the count forced by SetSweepThreads, else
// one below kParallelSweepSamples, and from there on all there are, but no more than blocks,
// so that no thread is woken only to look for a block and find none.
int ThreadsFor(std::size_t count, std::size_t blocks) {
    const int forced = g_sweepThreads.load(std::memory_order_relaxed);
    if (forced > 0) {
        return forced;
    }
    if (count < static_cast<std::size_t>(kParallelSweepSamples)) {
        return 1;
    }
    return static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(MaxSweepThreads()), blocks));
}

} // namespace

double SweepExponent(std::int32_t sample, std::int32_t n) {
    return static_cast<double>(kSweepDecades * sample) / static_cast<double>(n);
}

void SetSweepThreads(int count) {
    g_sweepThreads.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

int MaxSweepThreads() {
    return std::max(1, tbb::info::default_concurrency());
}

double SweepMaximum(const double* values, std::size_t count) {
    return FoldMaximum(values[0], values, count);
}

double BlockedSweepMaximum(const double* values, std::size_t count, std::size_t blocks) {
    std::vector<double> maxima(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        maxima[b] = BlockMaximum(values, count * b / blocks, count * (b + 1) / blocks);
    }
    return MergeBlockMaxima(values[0], maxima.data(), blocks);
}

namespace {

// Calls work(block) for each block of kBlockSamples of samples 0 .. count - 1 (the last one
// shorter), on the threads that ThreadsFor gives.
template <typename Work> void RunBlocks(std::size_t count, const Work& work) {
    const std::size_t blockCount = (count + kBlockSamples - 1) / kBlockSamples;
    const int threads = ThreadsFor(count, blockCount);
    if (threads <= 1 || blockCount <= 1) {
        for (std::size_t block = 0; block < blockCount; ++block) {
            work(block);
        }
        return;
    }
    // Each block is a task of its own, which an idle thread takes (or steals), so that a thread
    // slowed by other work on the machine holds up no more than a block. Threads without a
    // block sleep instead of spinning, so that they take nothing from the drawing that follows
    // a sweep.
    const auto runRange = [&](const tbb::blocked_range<std::size_t>& blocks) {
        for (std::size_t block = blocks.begin(); block != blocks.end(); ++block) {
            work(block);
        }
    };
    const tbb::blocked_range<std::size_t> all(0, blockCount, 1);
    if (threads == MaxSweepThreads()) {
        tbb::parallel_for(all, runRange, tbb::simple_partitioner());
    } else {
        tbb::task_arena arena(threads);
        arena.execute([&] { tbb::parallel_for(all, runRange, tbb::simple_partitioner()); });
    }
}

// Evaluates samples 0 .. count - 1 in blocks spread over the threads, and folds each block's
// part of samples 0 .. counted - 1 into its entries of magnitudeMaxima and phaseMaxima (one
// per block, -infinity as they come); the maxima are merged in block order afterwards.
void EvaluateBlocks(const Circuit& circuit, std::size_t count, const FrequencyFill& fill,
                    double* magnitudes, double* phases, std::size_t counted,
                    std::vector<double>& magnitudeMaxima, std::vector<double>& phaseMaxima) {
    const std::size_t blockCount = (count + kBlockSamples - 1) / kBlockSamples;
    magnitudeMaxima.assign(blockCount, kMinusInfinity);
    phaseMaxima.assign(blockCount, kMinusInfinity);
    RunBlocks(count, [&](std::size_t block) {
        const std::size_t begin = block * kBlockSamples;
        const std::size_t end = std::min(begin + kBlockSamples, count);
        double frequencies[kStageSamples];
        for (std::size_t first = begin; first < end; first += kStageSamples) {
            const std::size_t stage = std::min(kStageSamples, end - first);
            fill(first, {frequencies, stage});
            ComputeResponses(circuit, {frequencies, stage}, {magnitudes + first, stage},
                             {phases + first, stage});
        }
        const std::size_t countedEnd = std::min(end, counted);
        if (begin < countedEnd) {
            magnitudeMaxima[block] = BlockMaximum(magnitudes, begin, countedEnd);
            phaseMaxima[block] = BlockMaximum(phases, begin, countedEnd);
        }
    });
}

} // namespace

void ForEachSampleBlock(std::size_t count, const SampleBlockWork& work) {
    RunBlocks(count, [&](std::size_t block) {
        const std::size_t begin = block * kBlockSamples;
        work(begin, std::min(begin + kBlockSamples, count));
    });
}

void EvaluateSamples(const Circuit& circuit, std::size_t count, const FrequencyFill& fill,
                     double* magnitudes, double* phases) {
    std::vector<double> unusedMagnitudeMaxima;
    std::vector<double> unusedPhaseMaxima;
    EvaluateBlocks(circuit, count, fill, magnitudes, phases, 0, unusedMagnitudeMaxima,
                   unusedPhaseMaxima);
}

void SweepInto(const Circuit& circuit, std::int32_t n, SweepResult& result) {
    result.SampleCount = n;
    if (!HasSweepGrid(n)) {
        result.MagnitudeSamples.clear();
        result.PhaseSamples.clear();
        result.MaxMagnitude = std::numeric_limits<double>::quiet_NaN();
        result.MaxPhase = std::numeric_limits<double>::quiet_NaN();
        result.Freq = 0;
        result.Magnitude = 0;
        result.PhaseDeg = 0;
        return;
    }
    // Samples 0 .. N + 1 are all written below; only the last element needs its 0.
    const auto size = static_cast<std::size_t>(n) + 3;
    result.MagnitudeSamples.resize(size);
    result.PhaseSamples.resize(size);
    result.MagnitudeSamples[size - 1] = 0;
    result.PhaseSamples[size - 1] = 0;

    double* const magnitudes = result.MagnitudeSamples.data();
    double* const phases = result.PhaseSamples.data();
    std::vector<double> magnitudeMaxima;
    std::vector<double> phaseMaxima;
    // Samples 0 .. N + 1; the maxima are of 0 .. N.
    EvaluateBlocks(
        circuit, size - 1,
        [n](std::size_t first, std::span<double> frequencies) {
            for (std::size_t k = 0; k < frequencies.size(); ++k) {
                frequencies[k] = SweepFrequency(static_cast<std::int32_t>(first + k), n);
            }
        },
        magnitudes, phases, size - 2, magnitudeMaxima, phaseMaxima);

    result.MaxMagnitude =
        MergeBlockMaxima(magnitudes[0], magnitudeMaxima.data(), magnitudeMaxima.size());
    result.MaxPhase = MergeBlockMaxima(phases[0], phaseMaxima.data(), phaseMaxima.size());
    result.Freq = SweepFrequency(n + 1, n);
    result.Magnitude = magnitudes[n + 1];
    result.PhaseDeg = phases[n + 1];
}

SweepResult Sweep(const Circuit& circuit, std::int32_t n) {
    SweepResult result;
    SweepInto(circuit, n, result);
    return result;
}

void StoreSweep(AnalysisState& state, const SweepResult& result, bool withSamples) {
    if (withSamples) {
        state.MagnitudeSamples.Own() = result.MagnitudeSamples;
        state.PhaseSamples.Own() = result.PhaseSamples;
    }
    state.MaxMagnitude = result.MaxMagnitude;
    state.MaxPhase = result.MaxPhase;
    if (result.HasGrid()) {
        state.Freq = result.Freq;
        state.Magnitude = result.Magnitude;
        state.PhaseDeg = result.PhaseDeg;
    }
}

void SweepResponse(AnalysisState& state) {
    // The sweep runs in the state's own arrays, lent to the result and taken back, so that
    // nothing is copied.
    SweepResult result;
    result.MagnitudeSamples = state.MagnitudeSamples.Take();
    result.PhaseSamples = state.PhaseSamples.Take();
    SweepInto(CircuitOf(state), state.SampleCount, result);
    state.MagnitudeSamples.Adopt(std::move(result.MagnitudeSamples));
    state.PhaseSamples.Adopt(std::move(result.PhaseSamples));
    StoreSweep(state, result, false);
}
