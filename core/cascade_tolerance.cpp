// SPDX-License-Identifier: MIT
#include "core/cascade_tolerance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "core/cascade_response.h"
#include "core/frequency_sweep.h"
#include "core/thread_arena.h"

namespace {

// Draws many copies of a cascade with each resistor and capacitor moved within its tolerance, and
// gathers how far |G| and the cut-off spread. The nominal cascade is evaluated first. The runs
// then go block by block, each writing its cut-off to its own slot and folding its |G| into the
// envelope of the thread that runs it. Once all blocks are done, the envelopes are merged and the
// statistics are taken from the cut-offs in run order, so the number of threads does not alter the
// result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A block is the unit of work, of progress and of cancelling: 1000 runs make 16 blocks, the last
// of 40 runs.
constexpr std::int64_t kBlockRuns = 64;

// With nominal 1000, percent 5 and spread 0.5 this gives 1025. A percentage below 100 keeps a
// positive nominal above 0 for any spread of -1 or more.
double Scaled(double nominal, double percent, double spread) {
    return nominal * (1 + percent / 100 * spread);
}

// The running smallest and largest |G| of the runs a thread evaluated. Every |G| is +0 or more
// or NaN (passed over), so the merged envelope does not depend on which thread took a run.
struct Envelope {
    // NaN here means no value yet, and it remains where every run gave NaN.
    std::vector<double> low;
    std::vector<double> high;
    std::vector<double> magnitudes; // scratch of one run
    explicit Envelope(std::size_t size)
        : low(size, kNaN)
        , high(size, kNaN)
        , magnitudes(size) {}
    void take(std::size_t i, double value) {
        if (std::isnan(value)) {
            return;
        }
        // The NaN test must come with the comparison: value < NaN is false, so the first value
        // would otherwise never be stored.
        if (std::isnan(low[i]) || value < low[i]) {
            low[i] = value;
        }
        if (std::isnan(high[i]) || value > high[i]) {
            high[i] = value;
        }
    }
};

// magnitudes must already hold at least as many entries as frequencies; it is written by index and
// not resized, so one buffer serves run after run.
void MagnitudesOf(const CascadeCircuit& circuit, std::span<const double> frequencies,
                  std::vector<double>& magnitudes) {
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const Complex gain = CascadeGain(circuit, frequencies[i]);
        magnitudes[i] = std::sqrt(gain.Re * gain.Re + gain.Im * gain.Im);
    }
}

// Runs whose cut-off is NaN are left out of every figure, and n counts only the rest. With none
// left, mean, minimum and maximum are NaN and sigma is 0.
void FillStatistics(CascadeToleranceResult& result) {
    std::vector<double> sorted;
    for (const double f : result.runCutoffHz) {
        if (!std::isnan(f)) {
            sorted.push_back(f);
        }
    }
    // The mean as the first value plus the mean difference from it, in run order: runs that
    // all agree give that value exactly, and a spread of exactly 0.
    const double first = sorted.empty() ? kNaN : sorted.front();
    double shifted = 0;
    for (const double f : sorted) {
        shifted += f - first;
    }
    // Sorted only after the sum above, which needs run order; the extremes and quantiles below
    // need ascending order.
    std::sort(sorted.begin(), sorted.end());
    const auto n = static_cast<double>(sorted.size());
    // Cut-offs 1000, 1002 and 1007 give shifted = 9 and a mean of 1003; the squares are then 9 + 1
    // + 16 = 26 and sigma is sqrt(26 / 2), about 3.61.
    result.cutoffMean = sorted.empty() ? kNaN : first + shifted / n;
    double squares = 0;
    for (const double f : result.runCutoffHz) {
        if (!std::isnan(f)) {
            squares += (f - result.cutoffMean) * (f - result.cutoffMean);
        }
    }
    result.cutoffSigma = sorted.size() > 1 ? std::sqrt(squares / (n - 1)) : 0;
    result.cutoffMinimum = sorted.empty() ? kNaN : sorted.front();
    result.cutoffMaximum = sorted.empty() ? kNaN : sorted.back();
    // For a normal distribution these two quantiles lie three sigma below and above the mean.
    result.cutoffLow = Quantile(sorted, 0.00135);
    result.cutoffHigh = Quantile(sorted, 0.99865);
}

// Every run's cut-off into result, the envelope into the threads' buffers; false when cancelled.
bool EvaluateRuns(CascadeToleranceResult& result, std::span<const double> frequencies,
                  tbb::enumerable_thread_specific<Envelope>& buffers,
                  const CascadeToleranceProgress& progress) {
    const CascadeToleranceSettings& settings = result.settings;
    // Rounded up, so that a last partial block is counted.
    const std::int64_t blocks = (settings.runs + kBlockRuns - 1) / kBlockRuns;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> cancelled{false};
    std::atomic<std::int64_t> done{0};
    const auto evaluateBlock = [&](std::int64_t block) {
        // Blocks not yet started are skipped after a cancel; one already running finishes. Relaxed
        // order is enough because the flag passes no other data between threads.
        if (cancelled.load(std::memory_order_relaxed)) {
            return;
        }
        Envelope& envelope = buffers.local();
        const std::int64_t begin = block * kBlockRuns;
        const std::int64_t end = std::min(settings.runs, begin + kBlockRuns);
        for (std::int64_t run = begin; run < end; ++run) {
            const CascadeCircuit sampled = SampledCascade(result.nominal, settings, run);
            MagnitudesOf(sampled, frequencies, envelope.magnitudes);
            for (std::size_t i = 0; i < frequencies.size(); ++i) {
                envelope.take(i, envelope.magnitudes[i]);
            }
            // Each run has its own element in a vector sized beforehand, so the threads need no
            // lock.
            result.runCutoffHz[static_cast<std::size_t>(run)] = CascadeCutoffHz(sampled);
        }
        // fetch_add returns the count before the addition, hence this block's runs are added
        // again.
        const std::int64_t finished = done.fetch_add(end - begin) + (end - begin);
        // Blocks run by other threads only raise the count; it is reported when the calling thread
        // next finishes a block of its own.
        if (progress && std::this_thread::get_id() == caller &&
            !progress(finished, settings.runs)) {
            cancelled.store(true, std::memory_order_relaxed);
        }
    };
    const int threads = settings.threads > 0 ? settings.threads : MaxSweepThreads();
    if (threads <= 1) {
        for (std::int64_t block = 0; block < blocks; ++block) {
            evaluateBlock(block);
        }
    } else {
        InArena(threads, [&] {
            // A grain of 1 with the simple partitioner splits the range down to single blocks.
            tbb::parallel_for(
                tbb::blocked_range<std::int64_t>(0, blocks, 1),
                [&](const tbb::blocked_range<std::int64_t>& range) {
                    for (std::int64_t block = range.begin(); block != range.end(); ++block) {
                        evaluateBlock(block);
                    }
                },
                tbb::simple_partitioner());
        });
    }
    // The closing call reports the full total whichever thread ran the last block, and can still
    // cancel. It is skipped when a cancel has already happened.
    return !cancelled.load() && !(progress && !progress(settings.runs, settings.runs));
}

} // namespace

bool ValidCascadeToleranceSettings(const CascadeToleranceSettings& settings) {
    // 0 is allowed and leaves the parts at their nominal values; NaN and infinity are refused.
    const auto validPercent = [](double p) { return std::isfinite(p) && p >= 0 && p < 100; };
    return validPercent(settings.resistorPercent) && validPercent(settings.capacitorPercent) &&
           settings.runs >= kMinToleranceRuns && settings.runs <= kMaxToleranceRuns &&
           settings.threads >= 0;
}

CascadeCircuit SampledCascade(const CascadeCircuit& nominal,
                              const CascadeToleranceSettings& settings, std::int64_t run) {
    const auto runIndex = static_cast<std::uint64_t>(run);
    const auto spread = [&](std::uint64_t value) {
        return ToleranceSpread(settings.distribution, settings.seed, runIndex, value);
    };
    // Starting from a copy keeps everything but the resistors and capacitors, such as the
    // amplifier's values, at nominal.
    CascadeCircuit sampled = nominal;
    if (sampled.section) {
        sampled.section->R = Scaled(nominal.section->R, settings.resistorPercent, spread(0));
        sampled.section->C = Scaled(nominal.section->C, settings.capacitorPercent, spread(1));
    }
    for (std::size_t k = 0; k < sampled.stages.size(); ++k) {
        const Circuit& from = nominal.stages[k];
        Circuit& to = sampled.stages[k];
        // Stage k = 2 uses value numbers 10 to 13. The offset of 2 stays even without a section,
        // so a stage's numbers do not depend on there being one.
        const std::uint64_t first = 2 + 4 * static_cast<std::uint64_t>(k);
        to.R1 = Scaled(from.R1, settings.resistorPercent, spread(first));
        to.R2 = Scaled(from.R2, settings.resistorPercent, spread(first + 1));
        to.C1 = Scaled(from.C1, settings.capacitorPercent, spread(first + 2));
        to.C2 = Scaled(from.C2, settings.capacitorPercent, spread(first + 3));
    }
    return sampled;
}

std::optional<CascadeToleranceResult>
AnalyseCascadeTolerance(const CascadeCircuit& nominal, const CascadeToleranceSettings& settings,
                        std::span<const double> frequencies,
                        const CascadeToleranceProgress& progress) {
    if (!ValidCascadeToleranceSettings(settings)) {
        return std::nullopt;
    }
    CascadeToleranceResult result;
    result.settings = settings;
    result.nominal = nominal;
    result.frequencies.assign(frequencies.begin(), frequencies.end());
    result.nominalMagnitudes.resize(frequencies.size());
    MagnitudesOf(nominal, frequencies, result.nominalMagnitudes);
    result.nominalCutoffHz = CascadeCutoffHz(nominal);
    // Must have its full size before the runs start, as the threads write into it by index.
    result.runCutoffHz.assign(static_cast<std::size_t>(settings.runs), kNaN);
    const std::size_t size = frequencies.size();
    // Each thread's envelope is made by this function when that thread first asks for it.
    tbb::enumerable_thread_specific<Envelope> buffers([size] { return Envelope(size); });
    if (!EvaluateRuns(result, frequencies, buffers, progress)) {
        return std::nullopt;
    }
    Envelope merged(size);
    for (const Envelope& part : buffers) {
        for (std::size_t i = 0; i < size; ++i) {
            // Both ends of each part go through take, which passes over the NaN of a part that saw
            // no value at this frequency.
            merged.take(i, part.low[i]);
            merged.take(i, part.high[i]);
        }
    }
    result.minMagnitude = std::move(merged.low);
    result.maxMagnitude = std::move(merged.high);
    FillStatistics(result);
    return result;
}
