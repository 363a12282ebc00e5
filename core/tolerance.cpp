// SPDX-License-Identifier: MIT
#include "core/tolerance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "core/circuit_figures.h"
#include "core/frequency_sweep.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs per block: a block is evaluated on one thread and its statistics are accumulated on
// their own, then the blocks are merged in block order, so the blocks (and not the threads)
// fix the order of every sum.
constexpr std::int64_t kRunsPerBlock = 64;

// The most memory the threads' envelopes and responses take together, bytes.
constexpr std::size_t kThreadBufferBytes = std::size_t{256} << 20;

// The step of the central differences in ln x: small against the curvature of the figures
// (an error of about h^2 / 6), large against the 1e-14 to which ft is found.
constexpr double kLogStep = 1e-4;

// --- The generator -------------------------------------------------------------------------
//
// A counter-based generator: every number is the SplitMix64 finaliser (the output function of
// Steele, Lea and Flood's SplitMix64) of a counter built from the seed, the run index, the
// value's index and the draw's index, mixed in three rounds so that neighbouring counters give
// unrelated outputs. No state is carried from one number to the next.

constexpr std::uint64_t SplitMix64(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t CounterBits(std::uint64_t seed, std::uint64_t run, std::uint64_t value,
                          std::uint64_t draw) {
    return SplitMix64(SplitMix64(SplitMix64(seed) ^ run) ^ (value * 2 + draw));
}

// Uniform in [0, 1): the top 53 bits.
double UnitInterval(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1p-53;
}

// Uniform in (0, 1]: never 0, so that its logarithm is finite.
double UnitIntervalAboveZero(std::uint64_t bits) {
    return static_cast<double>((bits >> 11) + 1) * 0x1p-53;
}

// A standard normal number by the Box-Muller transform of two of the generator's uniforms:
// sqrt(-2 ln u1) cos(2 pi u2).
double StandardNormal(std::uint64_t seed, std::uint64_t run, std::uint64_t value) {
    const double u1 = UnitIntervalAboveZero(CounterBits(seed, run, value, 0));
    const double u2 = UnitInterval(CounterBits(seed, run, value, 1));
    return std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

// --- Envelopes -----------------------------------------------------------------------------

// Takes x into the running smallest (largest) value: NaN is passed over, and -0 counts below
// +0, so the result is the same in whatever order the values come.
void TakeLower(double& lowest, double x) {
    if (std::isnan(x)) {
        return;
    }
    if (std::isnan(lowest) || x < lowest || (x == lowest && std::signbit(x))) {
        lowest = x;
    }
}

void TakeHigher(double& highest, double x) {
    if (std::isnan(x)) {
        return;
    }
    if (std::isnan(highest) || x > highest || (x == highest && !std::signbit(x))) {
        highest = x;
    }
}

ResponseEnvelope EmptyEnvelope(std::size_t size) {
    return {std::vector<double>(size, kNaN), std::vector<double>(size, kNaN),
            std::vector<double>(size, kNaN), std::vector<double>(size, kNaN)};
}

void TakeResponse(ResponseEnvelope& envelope, const std::vector<double>& magnitudes,
                  const std::vector<double>& phases) {
    for (std::size_t i = 0; i < magnitudes.size(); ++i) {
        TakeLower(envelope.minMagnitude[i], magnitudes[i]);
        TakeHigher(envelope.maxMagnitude[i], magnitudes[i]);
        TakeLower(envelope.minPhase[i], phases[i]);
        TakeHigher(envelope.maxPhase[i], phases[i]);
    }
}

void MergeEnvelope(ResponseEnvelope& into, const ResponseEnvelope& from) {
    for (std::size_t i = 0; i < into.minMagnitude.size(); ++i) {
        TakeLower(into.minMagnitude[i], from.minMagnitude[i]);
        TakeHigher(into.maxMagnitude[i], from.maxMagnitude[i]);
        TakeLower(into.minPhase[i], from.minPhase[i]);
        TakeHigher(into.maxPhase[i], from.maxPhase[i]);
    }
}

// --- Statistics ----------------------------------------------------------------------------

// Count, mean and sum of squared deviations of the values that have a number (Welford), with
// the smallest and largest of them; two sets merge by the formulas of Chan, Golub and LeVeque.
struct RunningMoments {
    std::int64_t count = 0;
    double mean = 0;
    double squares = 0;
    double minimum = kNaN;
    double maximum = kNaN;

    void Take(double x) {
        if (std::isnan(x)) {
            return;
        }
        ++count;
        const double delta = x - mean;
        mean += delta / static_cast<double>(count);
        squares += delta * (x - mean);
        TakeLower(minimum, x);
        TakeHigher(maximum, x);
    }

    void Merge(const RunningMoments& other) {
        if (other.count == 0) {
            return;
        }
        if (count == 0) {
            *this = other;
            return;
        }
        const auto n = static_cast<double>(count + other.count);
        const double delta = other.mean - mean;
        const double share = static_cast<double>(other.count) / n;
        mean += delta * share;
        squares += other.squares + delta * delta * static_cast<double>(count) * share;
        count += other.count;
        TakeLower(minimum, other.minimum);
        TakeHigher(maximum, other.maximum);
    }
};

// The p-quantile of the values that have a number, without sorting them all: only the two
// order statistics around (n - 1) p are put in place.
double QuantileOf(std::vector<double>& values, double p) {
    const std::size_t n = values.size();
    if (n == 0) {
        return kNaN;
    }
    const double position = static_cast<double>(n - 1) * p;
    const auto below = static_cast<std::size_t>(std::floor(position));
    const double fraction = position - static_cast<double>(below);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(below),
                     values.end());
    const double low = values[below];
    if (below + 1 >= n) {
        return low;
    }
    const double high =
        *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(below) + 1, values.end());
    return low + fraction * (high - low);
}

int ThreadCount(int requested) {
    return requested > 0 ? requested : MaxSweepThreads();
}

// Runs work on at most threads threads of oneTBB: in the shared arena when that is all of them,
// else in an arena of that size (so that the threads setting holds as the sweep's does).
template <typename Work> void InArena(int threads, const Work& work) {
    if (threads >= MaxSweepThreads()) {
        work();
    } else {
        tbb::task_arena arena(threads);
        arena.execute(work);
    }
}

// Calls each(i) for i = 0 .. count - 1, on the calling thread alone for threads <= 1, else
// spread over that many threads, each index a task of its own. Each index writes only its own
// results, so nothing depends on which thread took it.
template <typename Each> void ForEachIndex(std::size_t count, int threads, const Each& each) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            each(i);
        }
        return;
    }
    InArena(threads,
            [&] { tbb::parallel_for(std::size_t{0}, count, [&](std::size_t i) { each(i); }); });
}

double Scaled(double nominal, double tolerancePercent, double spread) {
    return nominal * (1 + tolerancePercent / 100 * spread);
}

} // namespace

const char* TolerancedValueName(std::size_t value) {
    static const char* const kNames[kTolerancedValueCount] = {"R1", "R2", "C1", "C2", "Avo", "fc"};
    return value < kTolerancedValueCount ? kNames[value] : "";
}

double ValueOf(const Circuit& circuit, std::size_t value) {
    switch (static_cast<TolerancedValue>(value)) {
    case TolerancedValue::R1:
        return circuit.R1;
    case TolerancedValue::R2:
        return circuit.R2;
    case TolerancedValue::C1:
        return circuit.C1;
    case TolerancedValue::C2:
        return circuit.C2;
    case TolerancedValue::Avo:
        return circuit.Avo;
    case TolerancedValue::Fc:
        return circuit.Fc;
    }
    return kNaN;
}

void SetValue(Circuit& circuit, std::size_t value, double number) {
    switch (static_cast<TolerancedValue>(value)) {
    case TolerancedValue::R1:
        circuit.R1 = number;
        break;
    case TolerancedValue::R2:
        circuit.R2 = number;
        break;
    case TolerancedValue::C1:
        circuit.C1 = number;
        break;
    case TolerancedValue::C2:
        circuit.C2 = number;
        break;
    case TolerancedValue::Avo:
        circuit.Avo = number;
        break;
    case TolerancedValue::Fc:
        circuit.Fc = number;
        break;
    }
}

CircuitFigureSet FiguresOf(const Circuit& circuit, const ToleranceGrid& grid) {
    std::vector<double> magnitudes(grid.frequencies.size());
    std::vector<double> phases(grid.frequencies.size());
    ComputeResponses(circuit, grid.frequencies, magnitudes, phases);
    const std::size_t counted = std::min(grid.countedSamples, magnitudes.size());
    return {{NaturalFrequencyHz(circuit), DampingOf(circuit), RealCutoffHz(circuit),
             counted > 0 ? SweepMaximum(magnitudes.data(), counted) : kNaN}};
}

bool ValidToleranceSettings(const ToleranceSettings& settings) {
    for (const double tolerance : settings.tolerancePercent) {
        if (!(tolerance >= 0 && tolerance <= kMaxTolerancePercent)) {
            return false;
        }
    }
    const auto validPercent = [](double percent) { return std::isfinite(percent) && percent >= 0; };
    return settings.runs >= kMinToleranceRuns && settings.runs <= kMaxToleranceRuns &&
           validPercent(settings.ftTolerancePercent) &&
           validPercent(settings.dampingTolerancePercent);
}

double ToleranceSpread(ToleranceDistribution distribution, std::uint64_t seed, std::uint64_t run,
                       std::uint64_t value) {
    if (distribution == ToleranceDistribution::Uniform) {
        return 2 * UnitInterval(CounterBits(seed, run, value, 0)) - 1;
    }
    return StandardNormal(seed, run, value) / 3;
}

Circuit SampledCircuit(const Circuit& nominal, const ToleranceSettings& settings,
                       std::int64_t run) {
    Circuit sampled = nominal;
    const auto runIndex = static_cast<std::uint64_t>(run);
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        const double spread =
            ToleranceSpread(settings.distribution, settings.seed, runIndex, value);
        SetValue(sampled, value,
                 Scaled(ValueOf(nominal, value), settings.tolerancePercent[value], spread));
    }
    return sampled;
}

double LogSensitivity(const Circuit& circuit, std::size_t figure, std::size_t value) {
    const auto figureOf = [figure](const Circuit& c) {
        switch (static_cast<ToleranceFigure>(figure)) {
        case ToleranceFigure::NaturalFrequency:
            return NaturalFrequencyHz(c);
        case ToleranceFigure::Damping:
            return DampingOf(c);
        case ToleranceFigure::Cutoff:
            return RealCutoffHz(c);
        case ToleranceFigure::PeakMagnitude:
            break;
        }
        return kNaN;
    };
    Circuit up = circuit;
    Circuit down = circuit;
    const double x = ValueOf(circuit, value);
    SetValue(up, value, x * std::exp(kLogStep));
    SetValue(down, value, x * std::exp(-kLogStep));
    return (std::log(figureOf(up)) - std::log(figureOf(down))) / (2 * kLogStep);
}

double Quantile(std::span<const double> sorted, double p) {
    std::vector<double> values(sorted.begin(), sorted.end());
    return QuantileOf(values, p);
}

WilsonInterval Wilson95(std::int64_t passed, std::int64_t total) {
    if (total <= 0) {
        return {kNaN, kNaN};
    }
    constexpr double z = 1.959963984540054; // the 97.5 % point of the standard normal
    const auto n = static_cast<double>(total);
    const double p = static_cast<double>(passed) / n;
    const double z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    const double half = z / (1 + z2n) * std::sqrt(p * (1 - p) / n + z2n / (4 * n));
    // At 0 of n the lower end is 0 and at n of n the upper end is 1, exactly; the formula would
    // leave them some ulps off.
    return {passed == 0 ? 0.0 : std::max(0.0, centre - half),
            passed == total ? 1.0 : std::min(1.0, centre + half)};
}

namespace {

// Evaluates circuits 0 .. count - 1 (circuitOf(i)) over the grid in blocks of blockSize,
// spread over the threads: each one's figures into figures[f][i], its response into the
// envelope, and each block's moments into moments[block][f]. progress runs on the calling
// thread between its blocks. Returns false when cancelled.
template <typename CircuitOfIndex>
bool EvaluateSeries(std::int64_t count, std::int64_t blockSize, const CircuitOfIndex& circuitOf,
                    const ToleranceGrid& grid, int threads, const ToleranceProgress& progress,
                    std::array<double*, kToleranceFigureCount> figures, ResponseEnvelope& envelope,
                    std::vector<std::array<RunningMoments, kToleranceFigureCount>>* moments) {
    const std::int64_t blocks = (count + blockSize - 1) / blockSize;
    const std::size_t size = grid.frequencies.size();
    const std::size_t counted = std::min(grid.countedSamples, size);
    threads = static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(threads, blocks)));
    // Each thread holds an envelope and a response of the grid's size, six doubles a sample:
    // on a very fine grid fewer threads keep them within kThreadBufferBytes together.
    const std::size_t perThread = std::max<std::size_t>(1, 6 * sizeof(double) * size);
    threads = std::max(1, std::min(threads, static_cast<int>(std::min<std::size_t>(
                                                kThreadBufferBytes / perThread, 1 << 16))));
    if (moments != nullptr) {
        moments->assign(static_cast<std::size_t>(blocks), {});
    }
    std::atomic<bool> cancelled{false};
    std::atomic<std::int64_t> done{0};
    const std::thread::id caller = std::this_thread::get_id();

    // What each thread works in: its envelope and a response of the grid. The envelopes take
    // their extremes by rules that do not depend on the order of the values, so which thread
    // evaluated which block does not show in their merge.
    struct ThreadBuffers {
        ResponseEnvelope envelope;
        std::vector<double> magnitudes;
        std::vector<double> phases;
    };
    tbb::enumerable_thread_specific<ThreadBuffers> buffers([size] {
        return ThreadBuffers{EmptyEnvelope(size), std::vector<double>(size),
                             std::vector<double>(size)};
    });

    const auto evaluateBlock = [&](std::int64_t block) {
        if (cancelled.load(std::memory_order_relaxed)) {
            return;
        }
        ThreadBuffers& own = buffers.local();
        const std::int64_t begin = block * blockSize;
        const std::int64_t end = std::min(begin + blockSize, count);
        std::array<RunningMoments, kToleranceFigureCount> blockMoments{};
        for (std::int64_t i = begin; i < end; ++i) {
            const Circuit circuit = circuitOf(i);
            ComputeResponses(circuit, grid.frequencies, own.magnitudes, own.phases);
            TakeResponse(own.envelope, own.magnitudes, own.phases);
            const double values[kToleranceFigureCount] = {
                NaturalFrequencyHz(circuit), DampingOf(circuit), RealCutoffHz(circuit),
                counted > 0 ? SweepMaximum(own.magnitudes.data(), counted) : kNaN};
            for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
                figures[f][i] = values[f];
                blockMoments[f].Take(values[f]);
            }
        }
        if (moments != nullptr) {
            (*moments)[static_cast<std::size_t>(block)] = blockMoments;
        }
        const std::int64_t finished = done.fetch_add(end - begin) + (end - begin);
        // Progress is asked only on the calling thread, after each block it evaluated.
        if (progress && std::this_thread::get_id() == caller && !progress(finished, count)) {
            cancelled.store(true, std::memory_order_relaxed);
        }
    };
    if (threads <= 1) {
        for (std::int64_t block = 0; block < blocks; ++block) {
            evaluateBlock(block);
        }
    } else {
        // Each block is a task of its own, which an idle thread takes as it becomes free; the
        // arena holds no more threads than asked for, and its idle workers sleep.
        const auto evaluateRange = [&](const tbb::blocked_range<std::int64_t>& range) {
            for (std::int64_t block = range.begin(); block != range.end(); ++block) {
                evaluateBlock(block);
            }
        };
        InArena(threads, [&] {
            tbb::parallel_for(tbb::blocked_range<std::int64_t>(0, blocks, 1), evaluateRange,
                              tbb::simple_partitioner());
        });
    }
    if (cancelled.load() || (progress && !progress(count, count))) {
        return false;
    }
    envelope = EmptyEnvelope(size);
    for (const ThreadBuffers& part : buffers) {
        MergeEnvelope(envelope, part.envelope);
    }
    return true;
}

// The phase of G in degrees as it runs on from 0 with the frequency, 0 to -270 (the folded phase
// is this plus a multiple of 180).
double UnfoldedPhase(Complex gain) {
    const double phase = std::atan2(gain.Im, gain.Re) * (180 / 3.141592653589793);
    return phase > 0 ? phase - 360 : phase;
}

// The envelope over the corners. The modulus: the smallest and largest of the corners. The
// phase: the corners bound the phase as it runs on, not the folded one, which jumps from -90 to
// +90 where Re G changes sign; where the corners lie on both sides of that jump the box holds
// circuits just before and just after it, and the folded phase can come as near to -90 and
// +90 as it likes, which the envelope says by those two values. Elsewhere the folded phases of
// the corners with the least and the most lag bound the folded phase.
ResponseEnvelope CornerEnvelope(const std::vector<ToleranceCorner>& corners,
                                const ToleranceGrid& grid, int threads) {
    const std::size_t size = grid.frequencies.size();
    ResponseEnvelope envelope = EmptyEnvelope(size);
    const auto sample = [&](std::size_t i) {
        const double f = grid.frequencies[i];
        double lowest = kNaN;
        double highest = kNaN;
        double lowestFolded = kNaN;
        double highestFolded = kNaN;
        for (const ToleranceCorner& corner : corners) {
            const Complex gain = ClosedLoopGain(corner.circuit, f);
            const Response response = ResponseOf(gain);
            TakeLower(envelope.minMagnitude[i], response.Magnitude);
            TakeHigher(envelope.maxMagnitude[i], response.Magnitude);
            const double unfolded = UnfoldedPhase(gain);
            if (std::isnan(unfolded) || std::isnan(response.PhaseDeg)) {
                continue;
            }
            if (std::isnan(lowest) || unfolded < lowest) {
                lowest = unfolded;
                lowestFolded = response.PhaseDeg;
            }
            if (std::isnan(highest) || unfolded > highest) {
                highest = unfolded;
                highestFolded = response.PhaseDeg;
            }
        }
        if (lowest < -90 && highest > -90) {
            envelope.minPhase[i] = -90;
            envelope.maxPhase[i] = 90;
        } else {
            envelope.minPhase[i] = lowestFolded;
            envelope.maxPhase[i] = highestFolded;
        }
    };
    // Each sample is its own; a fine grid is shared among the threads in fixed parts.
    ForEachIndex(size, threads > 1 && size >= 4096 ? threads : 1, sample);
    return envelope;
}

} // namespace

std::optional<ToleranceResult> AnalyseTolerance(const Circuit& nominal,
                                                const ToleranceSettings& settings,
                                                const ToleranceGrid& grid,
                                                const ToleranceProgress& progress) {
    if (!ValidToleranceSettings(settings)) {
        return std::nullopt;
    }
    ToleranceResult result;
    result.settings = settings;
    result.nominal = nominal;
    result.grid = grid;
    const std::size_t size = grid.frequencies.size();
    result.nominalMagnitudes.resize(size);
    result.nominalPhases.resize(size);
    ComputeResponses(nominal, grid.frequencies, result.nominalMagnitudes, result.nominalPhases);
    result.nominalFigures = FiguresOf(nominal, grid);
    const auto figure = [&result](ToleranceFigure f) {
        return result.nominalFigures.values[static_cast<std::size_t>(f)];
    };
    if (std::isnan(result.settings.targetFtHz)) {
        result.settings.targetFtHz = figure(ToleranceFigure::Cutoff);
    }
    if (std::isnan(result.settings.targetDamping)) {
        result.settings.targetDamping = figure(ToleranceFigure::Damping);
    }
    const int threads = ThreadCount(settings.threads);

    // Monte Carlo.
    const std::int64_t runs = settings.runs;
    std::array<double*, kToleranceFigureCount> runColumns{};
    for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
        result.runFigures[f].resize(static_cast<std::size_t>(runs));
        runColumns[f] = result.runFigures[f].data();
    }
    std::vector<std::array<RunningMoments, kToleranceFigureCount>> blockMoments;
    const auto sampled = [&nominal, &settings](std::int64_t run) {
        return SampledCircuit(nominal, settings, run);
    };
    if (!EvaluateSeries(runs, kRunsPerBlock, sampled, grid, threads, progress, runColumns,
                        result.monteCarloEnvelope, &blockMoments)) {
        return std::nullopt;
    }

    // Worst case over the corners of the toleranced values.
    std::vector<std::size_t> toleranced;
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        if (settings.tolerancePercent[value] > 0) {
            toleranced.push_back(value);
        }
    }
    const std::int64_t cornerCount = std::int64_t{1} << toleranced.size();
    result.corners.resize(static_cast<std::size_t>(cornerCount));
    for (std::int64_t c = 0; c < cornerCount; ++c) {
        Circuit corner = nominal;
        for (std::size_t j = 0; j < toleranced.size(); ++j) {
            const std::size_t value = toleranced[j];
            const double side = (c >> j) & 1 ? 1.0 : -1.0;
            SetValue(corner, value,
                     Scaled(ValueOf(nominal, value), settings.tolerancePercent[value], side));
        }
        result.corners[static_cast<std::size_t>(c)].circuit = corner;
    }
    std::array<std::vector<double>, kToleranceFigureCount> cornerFigures;
    for (auto& column : cornerFigures) {
        column.resize(static_cast<std::size_t>(cornerCount));
    }
    ForEachIndex(static_cast<std::size_t>(cornerCount), cornerCount > 1 ? threads : 1,
                 [&](std::size_t corner) {
                     const CircuitFigureSet figures =
                         FiguresOf(result.corners[corner].circuit, grid);
                     for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
                         cornerFigures[f][corner] = figures.values[f];
                     }
                 });
    result.cornerEnvelope = CornerEnvelope(result.corners, grid, threads);
    double lowestDamping = figure(ToleranceFigure::Damping);
    for (std::int64_t c = 0; c < cornerCount; ++c) {
        auto& values = result.corners[static_cast<std::size_t>(c)].figures.values;
        for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
            values[f] = cornerFigures[f][static_cast<std::size_t>(c)];
        }
        TakeLower(lowestDamping, values[static_cast<std::size_t>(ToleranceFigure::Damping)]);
    }
    result.lowDamping = lowestDamping < kCornerDampingLimit;

    // Statistics, merged in block order.
    std::vector<double> scratch;
    for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
        RunningMoments moments;
        for (const auto& block : blockMoments) {
            moments.Merge(block[f]);
        }
        FigureStatistics& s = result.statistics[f];
        s.nominal = result.nominalFigures.values[f];
        s.minimum = moments.minimum;
        s.maximum = moments.maximum;
        s.mean = moments.count > 0 ? moments.mean : kNaN;
        s.standardDeviation =
            moments.count > 1 ? std::sqrt(moments.squares / static_cast<double>(moments.count - 1))
                              : (moments.count == 1 ? 0.0 : kNaN);
        scratch.clear();
        scratch.reserve(result.runFigures[f].size());
        std::copy_if(result.runFigures[f].begin(), result.runFigures[f].end(),
                     std::back_inserter(scratch), [](double x) { return !std::isnan(x); });
        s.lowPercentile = QuantileOf(scratch, 0.00135);
        s.highPercentile = QuantileOf(scratch, 0.99865);
        s.cornerMinimum = kNaN;
        s.cornerMaximum = kNaN;
        for (const double x : cornerFigures[f]) {
            TakeLower(s.cornerMinimum, x);
            TakeHigher(s.cornerMaximum, x);
        }
    }
    scratch = {};

    for (std::size_t f = 0; f < 3; ++f) {
        for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
            result.sensitivities[f][value] = LogSensitivity(nominal, f, value);
        }
    }

    // Yield.
    const double ftTarget = result.settings.targetFtHz;
    const double ftWidth = std::abs(ftTarget) * settings.ftTolerancePercent / 100;
    const double dampingTarget = result.settings.targetDamping;
    const double dampingWidth = std::abs(dampingTarget) * settings.dampingTolerancePercent / 100;
    const auto& ft = result.runFigures[static_cast<std::size_t>(ToleranceFigure::Cutoff)];
    const auto& damping = result.runFigures[static_cast<std::size_t>(ToleranceFigure::Damping)];
    std::int64_t passed = 0;
    for (std::size_t i = 0; i < ft.size(); ++i) {
        if (std::abs(ft[i] - ftTarget) <= ftWidth &&
            std::abs(damping[i] - dampingTarget) <= dampingWidth) {
            ++passed;
        }
    }
    result.yield = static_cast<double>(passed) / static_cast<double>(runs);
    const WilsonInterval interval = Wilson95(passed, runs);
    result.yieldLow = interval.low;
    result.yieldHigh = interval.high;
    return result;
}
