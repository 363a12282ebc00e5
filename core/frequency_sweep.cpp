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
constexpr std::size_t kBlockSamples = 4096;
constexpr std::size_t kStageSamples = 256;

// Frequency of sweep sample i: 10^(6 i / N) Hz, 6 the decades of the sweep.
double SweepFrequency(std::int32_t i, std::int32_t n) {
    return std::pow(10.0, static_cast<double>(kSweepDecades * i) / static_cast<double>(n));
}

// The fold of a block on its own: from -infinity, so that its first value that is not NaN is
// taken, then every value >= the largest so far. Gives the last of the block's values equal
// to its largest (-infinity for a block of NaN only).
double BlockMaximum(const double* values, std::size_t begin, std::size_t end) {
    double largest = kMinusInfinity;
    for (std::size_t i = begin; i < end; ++i) {
        if (values[i] >= largest) {
            largest = values[i];
        }
    }
    return largest;
}

// Merges block maxima in order into the fold that started at the first value. The whole
// fold leaves the last value equal to the largest of all (a NaN first value leaves NaN); that
// value is the last one of the last block holding the largest, which is that block's maximum,
// and the merge takes it by the same rule. A block of NaN only gives -infinity, which changes
// nothing: it can win only over -infinity, whose bits are the same.
double MergeBlockMaxima(double first, const double* blockMaxima, std::size_t blocks) {
    double largest = first;
    for (std::size_t b = 0; b < blocks; ++b) {
        if (blockMaxima[b] >= largest) {
            largest = blockMaxima[b];
        }
    }
    return largest;
}

// Threads for count samples: the count forced by SetSweepThreads, else one below
// kParallelSweepSamples, and from there on all there are (a thread that finds no block left
// goes back to sleep).
int ThreadsFor(std::size_t count) {
    const int forced = g_sweepThreads.load(std::memory_order_relaxed);
    if (forced > 0) {
        return forced;
    }
    if (count < static_cast<std::size_t>(kParallelSweepSamples)) {
        return 1;
    }
    return MaxSweepThreads();
}

} // namespace

void SetSweepThreads(int count) {
    g_sweepThreads.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

int MaxSweepThreads() {
    return std::max(1, tbb::info::default_concurrency());
}

double SweepMaximum(const double* values, std::size_t count) {
    double largest = values[0];
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] >= largest) {
            largest = values[i];
        }
    }
    return largest;
}

double BlockedSweepMaximum(const double* values, std::size_t count, std::size_t blocks) {
    std::vector<double> maxima(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        maxima[b] = BlockMaximum(values, count * b / blocks, count * (b + 1) / blocks);
    }
    return MergeBlockMaxima(values[0], maxima.data(), blocks);
}

namespace {

// Evaluates samples 0 .. count - 1 in blocks spread over the threads, and folds each block's
// part of samples 0 .. counted - 1 into its entries of magnitudeMaxima and phaseMaxima (one
// per block, -infinity as they come).
void EvaluateBlocks(const Circuit& circuit, std::size_t count, const FrequencyFill& fill,
                    double* magnitudes, double* phases, std::size_t counted,
                    std::vector<double>& magnitudeMaxima, std::vector<double>& phaseMaxima) {
    const std::size_t blockCount = (count + kBlockSamples - 1) / kBlockSamples;
    magnitudeMaxima.assign(blockCount, kMinusInfinity);
    phaseMaxima.assign(blockCount, kMinusInfinity);
    const int threads = ThreadsFor(count);

    const auto evaluateBlock = [&](std::size_t block) {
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
    };
    if (threads <= 1 || blockCount <= 1) {
        for (std::size_t block = 0; block < blockCount; ++block) {
            evaluateBlock(block);
        }
        return;
    }
    // Each block is a task of its own, which an idle thread takes (or steals), so that a thread
    // slowed by other work on the machine holds up no more than a block; the maxima are merged
    // in block order afterwards. Threads without a block sleep instead of spinning, so that
    // they take nothing from the drawing that follows a sweep.
    const auto evaluateRange = [&](const tbb::blocked_range<std::size_t>& blocks) {
        for (std::size_t block = blocks.begin(); block != blocks.end(); ++block) {
            evaluateBlock(block);
        }
    };
    const tbb::blocked_range<std::size_t> all(0, blockCount, 1);
    if (threads == MaxSweepThreads()) {
        tbb::parallel_for(all, evaluateRange, tbb::simple_partitioner());
    } else {
        tbb::task_arena arena(threads);
        arena.execute([&] { tbb::parallel_for(all, evaluateRange, tbb::simple_partitioner()); });
    }
}

} // namespace

void EvaluateSamples(const Circuit& circuit, std::size_t count, const FrequencyFill& fill,
                     double* magnitudes, double* phases) {
    std::vector<double> unusedMagnitudeMaxima;
    std::vector<double> unusedPhaseMaxima;
    EvaluateBlocks(circuit, count, fill, magnitudes, phases, 0, unusedMagnitudeMaxima,
                   unusedPhaseMaxima);
}

void SweepResponse(AnalysisState& state) {
    const std::int32_t n = state.SampleCount;
    if (!HasSweepGrid(n)) {
        state.MagnitudeSamples.clear();
        state.PhaseSamples.clear();
        state.MaxMagnitude = std::numeric_limits<double>::quiet_NaN();
        state.MaxPhase = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // Samples 0 .. N + 1 are all written below; only the last element needs its 0.
    const auto size = static_cast<std::size_t>(n) + 3;
    state.MagnitudeSamples.resize(size);
    state.PhaseSamples.resize(size);
    state.MagnitudeSamples[size - 1] = 0;
    state.PhaseSamples[size - 1] = 0;

    double* const magnitudes = state.MagnitudeSamples.data();
    double* const phases = state.PhaseSamples.data();
    std::vector<double> magnitudeMaxima;
    std::vector<double> phaseMaxima;
    // Samples 0 .. N + 1; the maxima are of 0 .. N.
    EvaluateBlocks(
        CircuitOf(state), size - 1,
        [n](std::size_t first, std::span<double> frequencies) {
            for (std::size_t k = 0; k < frequencies.size(); ++k) {
                frequencies[k] = SweepFrequency(static_cast<std::int32_t>(first + k), n);
            }
        },
        magnitudes, phases, size - 2, magnitudeMaxima, phaseMaxima);

    state.MaxMagnitude =
        MergeBlockMaxima(magnitudes[0], magnitudeMaxima.data(), magnitudeMaxima.size());
    state.MaxPhase = MergeBlockMaxima(phases[0], phaseMaxima.data(), phaseMaxima.size());
    state.Freq = SweepFrequency(n + 1, n);
    state.Magnitude = magnitudes[n + 1];
    state.PhaseDeg = phases[n + 1];
}

SweepMemo::Inputs SweepMemo::InputsOf(const AnalysisState& state) {
    return {state.R1, state.R2, state.C1, state.C2, state.Avo, state.Fc, state.SampleCount};
}

bool SweepMemo::Same(const Inputs& a, const Inputs& b) {
    // Bitwise, so that a NaN input equals itself and 0 and -0 stay apart.
    const double da[] = {a.R1, a.R2, a.C1, a.C2, a.Avo, a.Fc};
    const double db[] = {b.R1, b.R2, b.C1, b.C2, b.Avo, b.Fc};
    return std::memcmp(da, db, sizeof da) == 0 && a.SampleCount == b.SampleCount;
}

void SweepMemo::Run(AnalysisState& state) {
    const Inputs now = InputsOf(state);
    if (!HasSweepGrid(now.SampleCount)) {
        // Without a grid the sweep costs nothing and leaves Freq alone: always run it.
        SweepResponse(state);
        m_valid = false;
        return;
    }
    if (m_valid && Same(now, m_inputs) &&
        state.MagnitudeSamples.size() == static_cast<std::size_t>(now.SampleCount) + 3) {
        state.MaxMagnitude = m_maxMagnitude;
        state.MaxPhase = m_maxPhase;
        state.Freq = m_freq;
        state.Magnitude = m_magnitude;
        state.PhaseDeg = m_phaseDeg;
        return;
    }
    SweepResponse(state);
    m_valid = true;
    m_inputs = now;
    m_maxMagnitude = state.MaxMagnitude;
    m_maxPhase = state.MaxPhase;
    m_freq = state.Freq;
    m_magnitude = state.Magnitude;
    m_phaseDeg = state.PhaseDeg;
}
