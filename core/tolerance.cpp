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

#include "core/circuit_figures.h"
#include "core/cubic_response.h"
#include "core/frequency_sweep.h"
#include "core/thread_arena.h"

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

// The largest |Vo/Vi| of a circuit over the first `counted` samples; NaN for none.
double PeakMagnitude(const Circuit& circuit, const AngularGrid& angular,
                     std::span<const double> frequencies, std::size_t counted) {
    counted = std::min(counted, frequencies.size());
    if (counted == 0) {
        return kNaN;
    }
    if (HasFigures(circuit)) {
        return MagnitudeOfSquare(SmallestCubicSquare(DenominatorOf(circuit), angular, counted));
    }
    // No cubic: the response as the plot windows evaluate it (NaN where the model has none).
    std::vector<double> magnitudes(counted);
    std::vector<double> phases(counted);
    ComputeResponses(circuit, frequencies.first(counted), magnitudes, phases);
    return SweepMaximum(magnitudes.data(), counted);
}

CircuitFigureSet FiguresWith(const Circuit& circuit, const ToleranceGrid& grid,
                             const AngularGrid& angular) {
    return {{NaturalFrequencyHz(circuit), DampingOf(circuit), CubicCutoffHz(circuit),
             PeakMagnitude(circuit, angular, grid.frequencies, grid.countedSamples)}};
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
    return FiguresWith(circuit, grid, AngularGridOf(grid.frequencies));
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

// Samples of the grid a thread evaluates before it looks whether the analysis was cancelled:
// some 0.1 ms of work, so that a cancel stops the analysis within milliseconds however fine
// the grid.
constexpr std::size_t kSamplesBetweenChecks = 65536;

// Whether the analysis goes on: the runs done so far, the cancel, and the progress callback,
// which only the thread that called AnalyseTolerance asks. Any thread may look at the cancel.
class StopCheck {
public:
    StopCheck(const ToleranceProgress& progress, std::int64_t total)
        : m_progress(progress)
        , m_total(total)
        , m_caller(std::this_thread::get_id()) {}

    void Finished(std::int64_t runs) { m_done.fetch_add(runs, std::memory_order_relaxed); }

    // Whether the analysis is cancelled; on the calling thread the callback is asked first.
    bool Stopped() {
        if (m_progress && !Cancelled() && std::this_thread::get_id() == m_caller &&
            !m_progress(m_done.load(std::memory_order_relaxed), m_total)) {
            m_cancelled.store(true, std::memory_order_relaxed);
        }
        return Cancelled();
    }

    bool Cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // Once every run is done: whether the callback lets the analysis finish.
    bool Completed() {
        if (Cancelled() || (m_progress && !m_progress(m_total, m_total))) {
            m_cancelled.store(true, std::memory_order_relaxed);
            return false;
        }
        return true;
    }

private:
    const ToleranceProgress& m_progress;
    std::int64_t m_total;
    std::thread::id m_caller;
    std::atomic<std::int64_t> m_done{0};
    std::atomic<bool> m_cancelled{false};
};

// What a thread of the series works in. The extremes take the circuits with a cubic, the
// envelope those without one (allocated when the first comes); both take their extremes by
// rules that do not depend on the order of the values, so which thread evaluated which run
// does not show in their merge.
struct ThreadBuffers {
    CubicExtremes extremes;
    ResponseEnvelope direct;
    std::vector<double> magnitudes;
    std::vector<double> phases;
};

// Where a series is evaluated and what it gives: the grid, its angular frequencies, the
// columns of the figures and the threads' buffers.
struct SeriesContext {
    const ToleranceGrid& grid;
    const AngularGrid& angular;
    std::array<double*, kToleranceFigureCount> figures;
    StopCheck& stop;
};

// Takes the response of one circuit into the thread's buffers; its largest |Vo/Vi| over the
// counted samples, or nothing when the analysis was cancelled meanwhile.
std::optional<double> TakeCircuit(const Circuit& circuit, const SeriesContext& series,
                                  ThreadBuffers& own) {
    const std::size_t size = series.grid.frequencies.size();
    const std::size_t counted = std::min(series.grid.countedSamples, size);
    if (!HasFigures(circuit)) {
        if (own.direct.minMagnitude.empty()) {
            own.direct = EmptyEnvelope(size);
            own.magnitudes.resize(size);
            own.phases.resize(size);
        }
        ComputeResponses(circuit, series.grid.frequencies, own.magnitudes, own.phases);
        TakeResponse(own.direct, own.magnitudes, own.phases);
        return counted > 0 ? SweepMaximum(own.magnitudes.data(), counted) : kNaN;
    }
    const Denominator d = DenominatorOf(circuit);
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t begin = 0; begin < size; begin += kSamplesBetweenChecks) {
        const std::size_t end = std::min(size, begin + kSamplesBetweenChecks);
        least = std::min(least,
                         TakeCubicResponse(d, series.angular, begin, end, counted, own.extremes));
        if (end < size && series.stop.Stopped()) {
            return std::nullopt;
        }
    }
    return counted > 0 ? MagnitudeOfSquare(least) : kNaN;
}

// The envelope of the threads' buffers: the direct envelopes merged, then the extremes of the
// cubic converted to modulus and phase and taken in.
ResponseEnvelope MergedEnvelope(const tbb::enumerable_thread_specific<ThreadBuffers>& buffers,
                                std::size_t size) {
    ResponseEnvelope envelope = EmptyEnvelope(size);
    CubicExtremes extremes(size);
    for (const ThreadBuffers& part : buffers) {
        extremes.Merge(part.extremes);
        if (!part.direct.minMagnitude.empty()) {
            MergeEnvelope(envelope, part.direct);
        }
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (extremes.lowestSquare[i] <= extremes.highestSquare[i]) {
            TakeLower(envelope.minMagnitude[i], MagnitudeOfSquare(extremes.highestSquare[i]));
            TakeHigher(envelope.maxMagnitude[i], MagnitudeOfSquare(extremes.lowestSquare[i]));
        }
        if (extremes.lowestTangent[i] <= extremes.highestTangent[i]) {
            TakeLower(envelope.minPhase[i], PhaseOfTangent(extremes.lowestTangent[i]));
            TakeHigher(envelope.maxPhase[i], PhaseOfTangent(extremes.highestTangent[i]));
        }
    }
    return envelope;
}

// The threads for a series: no more than tasks, and on a very fine grid fewer, so that their
// buffers (ten doubles a sample each at most) stay within kThreadBufferBytes together.
int SeriesThreads(int threads, std::int64_t tasks, std::size_t size) {
    threads = static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(threads, tasks)));
    const std::size_t perThread = std::max<std::size_t>(1, 10 * sizeof(double) * size);
    return std::max(1, std::min(threads, static_cast<int>(std::min<std::size_t>(
                                             kThreadBufferBytes / perThread, 1 << 16))));
}

// Runs per task of the series: a power of two up to a block's kRunsPerBlock, as many as take
// about kSamplesBetweenChecks samples, so that every task lies within one block and no thread
// holds a cancelled analysis up for longer than a task.
std::int64_t RunsPerTask(std::size_t size) {
    std::int64_t runs = kRunsPerBlock;
    while (runs > 1 && static_cast<std::size_t>(runs) * size > kSamplesBetweenChecks) {
        runs /= 2;
    }
    return runs;
}

// Evaluates circuits 0 .. count - 1 (circuitOf(i)) over the grid, spread over the threads in
// tasks of a few runs: each one's figures into figures[f][i], the responses into the
// envelope. The calling thread asks progress after each of its tasks and between the parts of
// a fine grid. Returns false when cancelled.
template <typename CircuitOfIndex>
bool EvaluateSeries(std::int64_t count, const CircuitOfIndex& circuitOf,
                    const SeriesContext& series, int threads, ResponseEnvelope& envelope) {
    const std::size_t size = series.grid.frequencies.size();
    const std::int64_t perTask = RunsPerTask(size);
    const std::int64_t tasks = (count + perTask - 1) / perTask;
    threads = SeriesThreads(threads, tasks, size);
    tbb::enumerable_thread_specific<ThreadBuffers> buffers([size] {
        return ThreadBuffers{CubicExtremes(size), {}, {}, {}};
    });
    const auto evaluateTask = [&](std::int64_t task) {
        if (series.stop.Cancelled()) {
            return;
        }
        ThreadBuffers& own = buffers.local();
        const std::int64_t begin = task * perTask;
        const std::int64_t end = std::min(begin + perTask, count);
        for (std::int64_t i = begin; i < end; ++i) {
            const Circuit circuit = circuitOf(i);
            const std::optional<double> peak = TakeCircuit(circuit, series, own);
            if (!peak) {
                return;
            }
            const double values[kToleranceFigureCount] = {
                NaturalFrequencyHz(circuit), DampingOf(circuit), CubicCutoffHz(circuit), *peak};
            for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
                series.figures[f][i] = values[f];
            }
        }
        series.stop.Finished(end - begin);
        series.stop.Stopped();
    };
    if (threads <= 1) {
        for (std::int64_t task = 0; task < tasks; ++task) {
            evaluateTask(task);
        }
    } else {
        // Each task is one of its own, which an idle thread takes as it becomes free; the arena
        // holds no more threads than asked for, and its idle workers sleep.
        const auto evaluateRange = [&](const tbb::blocked_range<std::int64_t>& range) {
            for (std::int64_t task = range.begin(); task != range.end(); ++task) {
                evaluateTask(task);
            }
        };
        InArena(threads, [&] {
            tbb::parallel_for(tbb::blocked_range<std::int64_t>(0, tasks, 1), evaluateRange,
                              tbb::simple_partitioner());
        });
    }
    if (!series.stop.Completed()) {
        return false;
    }
    envelope = MergedEnvelope(buffers, size);
    return true;
}

// The moments of each block of kRunsPerBlock runs, each taken in run order: the blocks (and
// not the threads) fix the order of every sum.
std::vector<std::array<RunningMoments, kToleranceFigureCount>>
BlockMoments(const std::array<std::vector<double>, kToleranceFigureCount>& figures, int threads) {
    const std::int64_t count = static_cast<std::int64_t>(figures[0].size());
    const auto blocks = static_cast<std::size_t>((count + kRunsPerBlock - 1) / kRunsPerBlock);
    std::vector<std::array<RunningMoments, kToleranceFigureCount>> moments(blocks);
    ForEachIndex(blocks, blocks > 256 ? threads : 1, [&](std::size_t block) {
        const std::int64_t begin = static_cast<std::int64_t>(block) * kRunsPerBlock;
        const std::int64_t end = std::min(begin + kRunsPerBlock, count);
        for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
            for (std::int64_t i = begin; i < end; ++i) {
                moments[block][f].Take(figures[f][static_cast<std::size_t>(i)]);
            }
        }
    });
    return moments;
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
// The calling thread asks the progress callback every few hundred samples it takes; a cancel
// leaves the rest of the envelope unset.
ResponseEnvelope CornerEnvelope(const std::vector<ToleranceCorner>& corners,
                                const ToleranceGrid& grid, int threads, StopCheck& stop) {
    const std::size_t size = grid.frequencies.size();
    ResponseEnvelope envelope = EmptyEnvelope(size);
    const auto sample = [&](std::size_t i) {
        if ((i % 256 == 0 && stop.Stopped()) || stop.Cancelled()) {
            return;
        }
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

// The nominal circuit's response and figures, and the targets they fill in.
ToleranceResult NominalPart(const Circuit& nominal, const ToleranceSettings& settings,
                            const ToleranceGrid& grid, const AngularGrid& angular) {
    ToleranceResult result;
    result.settings = settings;
    result.nominal = nominal;
    result.grid = grid;
    const std::size_t size = grid.frequencies.size();
    result.nominalMagnitudes.resize(size);
    result.nominalPhases.resize(size);
    ComputeResponses(nominal, grid.frequencies, result.nominalMagnitudes, result.nominalPhases);
    result.nominalFigures = FiguresWith(nominal, grid, angular);
    const auto& values = result.nominalFigures.values;
    if (std::isnan(result.settings.targetFtHz)) {
        result.settings.targetFtHz = values[static_cast<std::size_t>(ToleranceFigure::Cutoff)];
    }
    if (std::isnan(result.settings.targetDamping)) {
        result.settings.targetDamping = values[static_cast<std::size_t>(ToleranceFigure::Damping)];
    }
    return result;
}

// The corners of the toleranced values with their figures, and their envelope. Returns false
// when cancelled.
bool EvaluateCorners(ToleranceResult& result, const AngularGrid& angular, int threads,
                     StopCheck& stop) {
    const ToleranceSettings& settings = result.settings;
    std::vector<std::size_t> toleranced;
    for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
        if (settings.tolerancePercent[value] > 0) {
            toleranced.push_back(value);
        }
    }
    const std::size_t cornerCount = std::size_t{1} << toleranced.size();
    result.corners.resize(cornerCount);
    for (std::size_t c = 0; c < cornerCount; ++c) {
        Circuit corner = result.nominal;
        for (std::size_t j = 0; j < toleranced.size(); ++j) {
            const std::size_t value = toleranced[j];
            const double side = (c >> j) & 1 ? 1.0 : -1.0;
            SetValue(
                corner, value,
                Scaled(ValueOf(result.nominal, value), settings.tolerancePercent[value], side));
        }
        result.corners[c].circuit = corner;
    }
    ForEachIndex(cornerCount, cornerCount > 1 ? threads : 1, [&](std::size_t c) {
        if (!stop.Stopped()) {
            result.corners[c].figures =
                FiguresWith(result.corners[c].circuit, result.grid, angular);
        }
    });
    if (stop.Stopped()) {
        return false;
    }
    result.cornerEnvelope = CornerEnvelope(result.corners, result.grid, threads, stop);
    double lowestDamping =
        result.nominalFigures.values[static_cast<std::size_t>(ToleranceFigure::Damping)];
    for (const ToleranceCorner& corner : result.corners) {
        TakeLower(lowestDamping,
                  corner.figures.values[static_cast<std::size_t>(ToleranceFigure::Damping)]);
    }
    result.lowDamping = lowestDamping < kCornerDampingLimit;
    return !stop.Stopped();
}

// The statistics of every figure: the moments merged in block order, the percentiles and the
// corners' extremes.
void FillStatistics(ToleranceResult& result,
                    const std::vector<std::array<RunningMoments, kToleranceFigureCount>>& blocks) {
    std::vector<double> scratch;
    for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
        RunningMoments moments;
        for (const auto& block : blocks) {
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
        for (const ToleranceCorner& corner : result.corners) {
            TakeLower(s.cornerMinimum, corner.figures.values[f]);
            TakeHigher(s.cornerMaximum, corner.figures.values[f]);
        }
    }
}

// The sensitivities of the nominal circuit and the yield of the runs against the targets.
void FillSensitivitiesAndYield(ToleranceResult& result) {
    for (std::size_t f = 0; f < 3; ++f) {
        for (std::size_t value = 0; value < kTolerancedValueCount; ++value) {
            result.sensitivities[f][value] = LogSensitivity(result.nominal, f, value);
        }
    }
    const ToleranceSettings& settings = result.settings;
    const double ftTarget = settings.targetFtHz;
    const double ftWidth = std::abs(ftTarget) * settings.ftTolerancePercent / 100;
    const double dampingTarget = settings.targetDamping;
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
    result.yield = static_cast<double>(passed) / static_cast<double>(settings.runs);
    const WilsonInterval interval = Wilson95(passed, settings.runs);
    result.yieldLow = interval.low;
    result.yieldHigh = interval.high;
}

} // namespace

std::optional<ToleranceResult> AnalyseTolerance(const Circuit& nominal,
                                                const ToleranceSettings& settings,
                                                const ToleranceGrid& grid,
                                                const ToleranceProgress& progress) {
    if (!ValidToleranceSettings(settings)) {
        return std::nullopt;
    }
    const AngularGrid angular = AngularGridOf(grid.frequencies);
    ToleranceResult result = NominalPart(nominal, settings, grid, angular);
    const int threads = ThreadCount(settings.threads);
    StopCheck stop(progress, settings.runs);

    // Monte Carlo.
    SeriesContext series{grid, angular, {}, stop};
    for (std::size_t f = 0; f < kToleranceFigureCount; ++f) {
        result.runFigures[f].resize(static_cast<std::size_t>(settings.runs));
        series.figures[f] = result.runFigures[f].data();
    }
    const auto sampled = [&nominal, &settings](std::int64_t run) {
        return SampledCircuit(nominal, settings, run);
    };
    if (!EvaluateSeries(settings.runs, sampled, series, threads, result.monteCarloEnvelope) ||
        !EvaluateCorners(result, angular, threads, stop)) {
        return std::nullopt;
    }
    FillStatistics(result, BlockMoments(result.runFigures, threads));
    FillSensitivitiesAndYield(result);
    return result;
}
